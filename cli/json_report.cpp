/*
 * Turns what happened to each file of a run into one JSON record and adds up the totals. Started
 * opens a slot for the file in work and Message fills it; Finished and NotReached empty it through
 * TakeMessage, while Failed builds its record without it. These three hand the record to Write,
 * which raises the counters that WriteSummary prints, apart from done_, so the summary has to come
 * last.
 */
#include "cli/json_report.h"

#include "cli/code_page.h"
#include "cli/console_io.h"
#include "platform/path_strings.h"

namespace kv::cli {

std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (std::size_t i = 0; i < text.size();) {
        // The cast matters: where char is signed, a byte such as 0xC3 would be negative, miss the
        // test for 0x80 and be escaped as a control character.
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

std::string Base64(const std::string& bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Four digits for each group of three bytes begun: 5 bytes need (5 + 2) / 3 * 4 = 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Up to three bytes fill 24 bits from the top, and missing ones stay zero. "a" (0x61)
        // gives 0x610000, whose first two digits, 24 and 16, are Y and Q; the two places without a
        // byte behind them become padding: "YQ==".
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (left > 1) group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (left > 2) group |= static_cast<unsigned char>(bytes[i + 2]);
        text += kDigits[(group >> 18) & 63];
        text += kDigits[(group >> 12) & 63];
        text += left > 1 ? kDigits[(group >> 6) & 63] : '=';
        text += left > 2 ? kDigits[group & 63] : '=';
    }
    return text;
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

// None and a value outside the enum both give "", which Finished takes in its default case as the
// sign to choose a word itself.
const char* ReasonName(TFileReason reason) {
    switch (reason) {
        case TFileReason::None: return "";
        case TFileReason::Done: return "done";
        case TFileReason::WrongKey: return "wrong_passphrase";
        case TFileReason::NotAContainer: return "not_a_container";
        case TFileReason::NewerVersion: return "newer_version";
        case TFileReason::ObsoleteVersion: return "obsolete_version";
        case TFileReason::OutputExists: return "output_exists";
        case TFileReason::UnsafeName: return "unsafe_name";
        case TFileReason::OutputConflict: return "output_conflict";
        case TFileReason::FileReplaced: return "file_replaced";
        case TFileReason::NoTemporaryName: return "no_temporary_name";
        case TFileReason::SystemError: return "file_system";
        case TFileReason::NotDeleted: return "not_deleted";
    }
    return "";
}

void WriteFileReport(std::FILE* out, const TFileReport& report) {
    // JsonString adds its own quotes, so its values stand bare in the format; status words and
    // base64 hold nothing to escape and are quoted there. The temporary strings live until fprintf
    // returns, which keeps each c_str() valid.
    std::fprintf(out,
                 "{\"source\":%s,\"output\":%s,\"status\":\"%s\",\"message\":%s,\"bytes\":%llu,\"dot_name\":%s,"
                 "\"reason\":%s,\"errno\":%s,\"repair\":%s,\"source_base64\":\"%s\",\"output_base64\":\"%s\"}\n",
                 JsonString(report.Source).c_str(), JsonString(report.Output).c_str(), StatusName(report.Status),
                 JsonString(report.Message).c_str(), static_cast<unsigned long long>(report.Bytes),
                 report.DotName ? "true" : "false", JsonString(report.Reason).c_str(),
                 JsonString(report.ErrorName).c_str(), JsonString(report.RepairFile).c_str(),
                 Base64(report.Source).c_str(), Base64(report.Output).c_str());
}

bool HasDotName(const std::string& path) {
    const std::string name = ExtractNamePart(path);
    return !name.empty() && name[0] == '.';
}

void CRunReport::Started(const std::string& source) {
    current_.emplace();
    current_->Source = source;
}

void CRunReport::Message(const std::string& item, const std::string& text) {
    if (current_ && current_->Source == item && current_->Message.empty()) current_->Message = text;  // the first one says why
}

std::string CRunReport::TakeMessage(const std::string& source) {
    std::string message;
    if (current_ && current_->Source == source) message = current_->Message;
    // Emptied even when `source` is not the file in work, so that a message cannot turn up later
    // under another name. A second call gives "".
    current_.reset();
    return message;
}

void CRunReport::Failed(const std::string& source, const std::string& message, const std::string& reason,
                        const std::string& errorName) {
    TFileReport report;
    report.Source = source;
    report.Status = TFileStatus::Failed;
    report.Message = message;
    report.Reason = reason;
    report.ErrorName = errorName;
    Write(report);
}

void CRunReport::Finished(const std::string& source, const TFileOutcome& outcome) {
    TFileReport report;
    report.Source = source;
    // What was said during the work wins over the outcome's own message. Both are settled before
    // the switch, because its default case tests whether there is a message.
    report.Message = TakeMessage(source);
    if (report.Message.empty()) report.Message = outcome.Message;
    report.Reason = ReasonName(outcome.Reason);
    report.RepairFile = outcome.RepairFile;
    // SystemCode is read for this reason alone, so "errno" stays empty for other causes. A name
    // that is too long gets a narrower word than "file_system".
    if (outcome.Reason == TFileReason::SystemError) {
        report.ErrorName = ErrorNumberName(outcome.SystemCode);
        if (IsNameTooLongError(outcome.SystemCode)) report.Reason = "name_too_long";
    }
    const bool placed = outcome.Result == TFileResult::Decrypted || outcome.Result == TFileResult::NotDeleted ||
                        outcome.Result == TFileResult::Done;
    // A Done file gives its output and size too, so its bytes enter the run's total although it
    // counts as skipped.
    if (placed) {
        report.Output = outcome.Output;
        report.Bytes = outcome.Bytes;
        report.DotName = HasDotName(outcome.Output);
    }
    switch (outcome.Result) {
        case TFileResult::Decrypted:
            report.Status = verifyOnly_ ? TFileStatus::Verified : TFileStatus::Decrypted;
            report.Message.clear();
            report.Reason.clear();
            break;
        case TFileResult::NotDeleted: report.Status = TFileStatus::NotDeleted; break;
        case TFileResult::Done:
            report.Status = TFileStatus::Skipped;
            report.Reason = "done";
            // Counted beside the status, not in place of it: Write also counts this file as
            // skipped, so "done" is a part of "skipped".
            ++done_;
            break;
        default: {
            // Passed over on purpose (an answer No, or --yes not given) is
            // skipped; anything else failed.
            const bool passedOver = outcome.Reason == TFileReason::OutputExists ||
                                    outcome.Reason == TFileReason::NewerVersion ||
                                    (outcome.Reason == TFileReason::None && report.Message.empty());
            // OutputExists and NewerVersion are skipped even with a message; for None the message
            // decides, and WrongKey, for one, has failed.
            report.Status = passedOver ? TFileStatus::Skipped : TFileStatus::Failed;
            // Reached with an empty word when the reason is None: with a message the record says
            // failed and "other", without one skipped and "skipped".
            if (report.Reason.empty()) report.Reason = passedOver ? "skipped" : "other";
        }
    }
    Write(report);
}

void CRunReport::NotReached(const std::string& source) {
    TFileReport report;
    report.Source = source;
    report.Message = TakeMessage(source);
    report.Reason = "not_reached";
    Write(report);
}

void CRunReport::Write(const TFileReport& report) {
    // The enum's value is the index, so its order must fit the fixed positions WriteSummary reads:
    // Failed is 2, NotDeleted is 4.
    ++counts_[static_cast<int>(report.Status)];
    ++files_;
    bytes_ += report.Bytes;
    WriteFileReport(out_, report);
    std::fflush(out_);  // a reader (or the log of a killed run) has it at once
}

void CRunReport::WriteSummary(int exitStatus, const std::string& stopped) {
    // "files" is the sum of the five status counts, since Write raises files_ and one of them
    // together.
    std::fprintf(out_,
                 "{\"summary\":true,\"files\":%llu,\"decrypted\":%llu,\"verified\":%llu,\"failed\":%llu,"
                 "\"skipped\":%llu,\"not_deleted\":%llu,\"done\":%llu,\"bytes\":%llu,\"stopped\":%s,"
                 "\"exit_status\":%d}\n",
                 static_cast<unsigned long long>(files_), static_cast<unsigned long long>(counts_[0]),
                 static_cast<unsigned long long>(counts_[1]), static_cast<unsigned long long>(counts_[2]),
                 static_cast<unsigned long long>(counts_[3]), static_cast<unsigned long long>(counts_[4]),
                 static_cast<unsigned long long>(done_), static_cast<unsigned long long>(bytes_),
                 JsonString(stopped).c_str(), exitStatus);
    std::fflush(out_);
}

}  // namespace kv::cli
