#include "cli/json_report.h"

#include "cli/code_page.h"

namespace kv::cli {

namespace {

// Length of the valid UTF-8 sequence at `at`, or 0.
std::size_t Utf8SequenceLength(const std::string& text, std::size_t at) {
    for (std::size_t length = 1; length <= 4 && at + length <= text.size(); ++length)
        if (IsValidUtf8(text.substr(at, length))) return length;
    return 0;
}

}  // namespace

std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            const std::size_t length = Utf8SequenceLength(text, i);
            if (length == 0) {
                json += "\\ufffd";
                ++i;
            } else {
                json.append(text, i, length);
                i += length;
            }
            continue;
        }
        switch (byte) {
            case '"': json += "\\\""; break;
            case '\\': json += "\\\\"; break;
            case '\n': json += "\\n"; break;
            case '\r': json += "\\r"; break;
            case '\t': json += "\\t"; break;
            default:
                if (byte < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                    json += escaped;
                } else {
                    json += static_cast<char>(byte);
                }
        }
        ++i;
    }
    return json + "\"";
}

const char* StatusName(TFileStatus status) {
    switch (status) {
        case TFileStatus::Decrypted: return "decrypted";
        case TFileStatus::Verified: return "verified";
        case TFileStatus::Failed: return "failed";
        case TFileStatus::Skipped: break;
    }
    return "skipped";
}

void WriteFileReport(std::FILE* out, const TFileReport& report) {
    std::fprintf(out, "{\"source\":%s,\"output\":%s,\"status\":\"%s\",\"message\":%s,\"bytes\":%llu}\n",
                 JsonString(report.Source).c_str(), JsonString(report.Output).c_str(), StatusName(report.Status),
                 JsonString(report.Message).c_str(), static_cast<unsigned long long>(report.Bytes));
}

void WriteSummary(std::FILE* out, const std::vector<TFileReport>& reports, int exitStatus) {
    unsigned long long counts[4] = {}, bytes = 0;
    for (const TFileReport& report : reports) {
        ++counts[static_cast<int>(report.Status)];
        bytes += report.Bytes;
    }
    std::fprintf(out,
                 "{\"summary\":true,\"files\":%llu,\"decrypted\":%llu,\"verified\":%llu,\"failed\":%llu,"
                 "\"skipped\":%llu,\"bytes\":%llu,\"exit_status\":%d}\n",
                 static_cast<unsigned long long>(reports.size()), counts[0], counts[1], counts[2], counts[3], bytes, exitStatus);
    std::fflush(out);
}

void CRunReport::Message(const std::string& item, const std::string& text) {
    if (!item.empty()) messages_.emplace(item, text);  // the first one says why
}

void CRunReport::Decrypted(const std::string& source, const std::string& output, std::uint64_t bytes) {
    TFileReport& report = decrypted_[source];
    report.Source = source;
    report.Output = verifyOnly_ ? "" : output;
    report.Status = verifyOnly_ ? TFileStatus::Verified : TFileStatus::Decrypted;
    report.Bytes = bytes;
}

void CRunReport::Write(std::FILE* out, const std::vector<std::string>& sources, int exitStatus) const {
    std::vector<TFileReport> reports;
    for (const std::string& source : sources) {
        if (const auto done = decrypted_.find(source); done != decrypted_.end()) {
            reports.push_back(done->second);
            continue;
        }
        TFileReport report;
        report.Source = source;
        if (const auto said = messages_.find(source); said != messages_.end()) {
            report.Status = TFileStatus::Failed;
            report.Message = said->second;
        }
        reports.push_back(report);
    }
    for (const TFileReport& report : reports) WriteFileReport(out, report);
    WriteSummary(out, reports, exitStatus);
}

}  // namespace kv::cli
