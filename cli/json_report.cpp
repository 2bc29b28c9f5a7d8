#include "cli/json_report.h"

#include <deque>
#include <map>

#include "cli/code_page.h"
#include "platform/path_strings.h"

namespace kv::cli {

std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            const std::size_t length = Utf8SequenceLength(text, i);
            if (length == 0) {
                // The lone surrogate U+DC00 + byte: no valid UTF-8 text
                // escapes to it, so it reads back as exactly this byte.
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\udc%02x", byte);
                json += escaped;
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
        case TFileStatus::NotDeleted: return "not_deleted";
        case TFileStatus::Skipped: break;
    }
    return "skipped";
}

void WriteFileReport(std::FILE* out, const TFileReport& report) {
    std::fprintf(out, "{\"source\":%s,\"output\":%s,\"status\":\"%s\",\"message\":%s,\"bytes\":%llu,\"dot_name\":%s}\n",
                 JsonString(report.Source).c_str(), JsonString(report.Output).c_str(), StatusName(report.Status),
                 JsonString(report.Message).c_str(), static_cast<unsigned long long>(report.Bytes),
                 report.DotName ? "true" : "false");
}

void WriteSummary(std::FILE* out, const std::vector<TFileReport>& reports, int exitStatus) {
    unsigned long long counts[5] = {}, bytes = 0;
    for (const TFileReport& report : reports) {
        ++counts[static_cast<int>(report.Status)];
        bytes += report.Bytes;
    }
    std::fprintf(out,
                 "{\"summary\":true,\"files\":%llu,\"decrypted\":%llu,\"verified\":%llu,\"failed\":%llu,"
                 "\"skipped\":%llu,\"not_deleted\":%llu,\"bytes\":%llu,\"exit_status\":%d}\n",
                 static_cast<unsigned long long>(reports.size()), counts[0], counts[1], counts[2], counts[3], counts[4],
                 bytes, exitStatus);
    std::fflush(out);
}

bool HasDotName(const std::string& path) {
    const std::string name = ExtractNamePart(path);
    return !name.empty() && name[0] == '.';
}

void CRunReport::Started(const std::string& source) {
    TFileReport report;
    report.Source = source;
    processed_.push_back(report);
}

TFileReport* CRunReport::Current(const std::string& source) {
    return !processed_.empty() && processed_.back().Source == source ? &processed_.back() : nullptr;
}

void CRunReport::Message(const std::string& item, const std::string& text) {
    TFileReport* report = Current(item);
    if (report != nullptr && report->Message.empty() && report->Status != TFileStatus::Decrypted &&
        report->Status != TFileStatus::Verified)
        report->Message = text;  // the first one says why
}

void CRunReport::Failed(const std::string& source, const std::string& message) {
    Started(source);
    processed_.back().Status = TFileStatus::Failed;
    processed_.back().Message = message;
}

void CRunReport::Decrypted(const std::string& source, const std::string& output, std::uint64_t bytes) {
    TFileReport* report = Current(source);
    if (report == nullptr) {
        Started(source);
        report = &processed_.back();
    }
    report->Output = verifyOnly_ ? "" : output;
    report->Status = verifyOnly_ ? TFileStatus::Verified : TFileStatus::Decrypted;
    report->Message.clear();
    report->Bytes = bytes;
    report->DotName = HasDotName(output);
}

void CRunReport::OutputPlaced(const std::string& source, const std::string& output, std::uint64_t bytes) {
    TFileReport* report = Current(source);
    if (report == nullptr || report->Status != TFileStatus::Skipped) return;  // decided already
    report->Output = output;
    report->Status = TFileStatus::NotDeleted;
    report->Bytes = bytes;
    report->DotName = HasDotName(output);
}

void CRunReport::Outcome(const std::string& source, const TFileOutcome& outcome, std::uint64_t bytes) {
    if (outcome.Result == TFileResult::Decrypted) Decrypted(source, outcome.Output, bytes);
    if (outcome.Result == TFileResult::NotDeleted) OutputPlaced(source, outcome.Output, bytes);
}

void CRunReport::Write(std::FILE* out, const std::vector<std::string>& sources, int exitStatus) const {
    // A source's records in the order they were started; a source listed
    // twice takes them one after the other.
    std::map<std::string, std::deque<const TFileReport*>> bySource;
    for (const TFileReport& record : processed_) bySource[record.Source].push_back(&record);
    std::vector<TFileReport> reports;
    for (const std::string& source : sources) {
        TFileReport report;
        report.Source = source;
        std::deque<const TFileReport*>& records = bySource[source];
        if (!records.empty()) {
            report = *records.front();
            records.pop_front();
            if (report.Status == TFileStatus::Skipped && !report.Message.empty()) report.Status = TFileStatus::Failed;
        }
        reports.push_back(report);
    }
    for (const TFileReport& report : reports) WriteFileReport(out, report);
    WriteSummary(out, reports, exitStatus);
}

}  // namespace kv::cli
