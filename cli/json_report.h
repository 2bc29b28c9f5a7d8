#pragma once
// --json: what a run did, for scripts. One JSON object per line (JSON Lines),
// each written and flushed as soon as its file is done with, so that the log
// of a run that is killed holds every file finished before; then a summary:
//   {"source":"a.txt.kve","output":"a.txt","status":"decrypted","message":"","bytes":5,"dot_name":false,
//    "reason":"","errno":"","repair":"","source_base64":"YS50eHQua3Zl","output_base64":"YS50eHQ="}
//   {"summary":true,"files":2,"decrypted":1,"verified":0,"failed":1,"skipped":0,"not_deleted":0,
//    "done":0,"bytes":5,"stopped":"","exit_status":1}
// Strings are the bytes the program has (UTF-8 on POSIX), escaped as JSON
// requires; a byte that is not part of valid UTF-8 becomes the lone surrogate
// \udcNN (NN: the byte), so that two names never read the same. The
// "_base64" fields carry the names' bytes themselves, for tools that cannot
// keep such a surrogate. The reasons are the fixed words of ReasonName and
// of the calls below; the manual lists them.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/file_outcome.h"

namespace kv::cli {

// The summary counts them in this order. NotDeleted: the output is complete
// and in place, but its container could not be deleted (a failure of the run).
enum class TFileStatus { Decrypted, Verified, Failed, Skipped, NotDeleted };

struct TFileReport {
    std::string Source;
    std::string Output;       // empty when nothing was written (the name it would have, with --test)
    TFileStatus Status = TFileStatus::Skipped;
    std::string Reason;       // why it was not decrypted; empty when it was
    std::string ErrorName;    // the system's name of the error ("ENOSPC") with a system error's reason
    std::string Message;      // the first message about it; empty on success
    std::string RepairFile;   // the "Repair_" file kept of it
    std::uint64_t Bytes = 0;  // bytes of the output (of the content verified, with --test)
    bool DotName = false;     // the output's name starts with a dot: most listings hide it
};

// True when the file name part of `path` starts with a dot.
bool HasDotName(const std::string& path);

// `text` as a JSON string literal, quotes included.
std::string JsonString(const std::string& text);
// `bytes` in base64 (RFC 4648, with padding).
std::string Base64(const std::string& bytes);

const char* StatusName(TFileStatus status);
// The reason word of a cause the session met ("" for none).
const char* ReasonName(TFileReason reason);

void WriteFileReport(std::FILE* out, const TFileReport& report);

// Writes the record of each file of a run as it is done with, and the
// summary at the end. A file the run never finished (it ended first) is
// "skipped" with the reason "not_reached".
class CRunReport {
public:
    CRunReport(std::FILE* out, bool verifyOnly) : out_(out), verifyOnly_(verifyOnly) {}
    // The run begins to process `source`: what is said from now on is about it.
    void Started(const std::string& source);
    // A message written while `item` was in work (empty: before the first).
    void Message(const std::string& item, const std::string& text);
    // `source` failed before any of its work began (a path that could not be
    // resolved or read), for `reason` ("not_found", "unreadable", ...).
    void Failed(const std::string& source, const std::string& message, const std::string& reason,
                const std::string& errorName = std::string());
    // The session is done with `source`.
    void Finished(const std::string& source, const TFileOutcome& outcome);
    // The run ended before `source` was done with.
    void NotReached(const std::string& source);
    // `stopped`: why the run stopped early ("" when it did not).
    void WriteSummary(int exitStatus, const std::string& stopped);

private:
    void Write(const TFileReport& report);
    // The message said about `source` while it was in work, if it is the file in work.
    std::string TakeMessage(const std::string& source);

    std::FILE* out_;
    bool verifyOnly_;
    std::optional<TFileReport> current_;  // the file in work, with its first message
    std::uint64_t counts_[5] = {};
    std::uint64_t files_ = 0, done_ = 0, bytes_ = 0;
};

}  // namespace kv::cli
