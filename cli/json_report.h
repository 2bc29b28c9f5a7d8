#pragma once
// --json: what a run did, for scripts. One JSON object per line (JSON Lines):
// one per encrypted file, in the order they were processed, then a summary.
//   {"source":"a.txt.kve","output":"a.txt","status":"decrypted","message":"","bytes":5}
//   {"summary":true,"files":2,"decrypted":1,"verified":0,"failed":1,"skipped":0,"bytes":5,
//    "exit_status":1}
// Strings are the bytes the program has (UTF-8 on POSIX), escaped as JSON
// requires; a byte that is not valid UTF-8 becomes U+FFFD.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace kv::cli {

enum class TFileStatus { Decrypted, Verified, Failed, Skipped };  // the summary counts them in this order

struct TFileReport {
    std::string Source;
    std::string Output;       // empty when nothing was written
    TFileStatus Status = TFileStatus::Skipped;
    std::string Message;      // why it failed or was skipped; empty on success
    std::uint64_t Bytes = 0;  // bytes of the output (of the content verified, with --test)
};

// `text` as a JSON string literal, quotes included.
std::string JsonString(const std::string& text);

const char* StatusName(TFileStatus status);

void WriteFileReport(std::FILE* out, const TFileReport& report);
void WriteSummary(std::FILE* out, const std::vector<TFileReport>& reports, int exitStatus);

// Collects what happened to each encrypted file during a run. A file that was
// not decrypted is "failed" with the first message written while it was
// processed, or "skipped" when nothing was said about it (the run ended first).
class CRunReport {
public:
    explicit CRunReport(bool verifyOnly) : verifyOnly_(verifyOnly) {}
    void Message(const std::string& item, const std::string& text);
    void Decrypted(const std::string& source, const std::string& output, std::uint64_t bytes);
    // One line per file of `sources` (the run's encrypted files, in order), then the summary.
    void Write(std::FILE* out, const std::vector<std::string>& sources, int exitStatus) const;

private:
    bool verifyOnly_;
    std::map<std::string, std::string> messages_;
    std::map<std::string, TFileReport> decrypted_;
};

}  // namespace kv::cli
