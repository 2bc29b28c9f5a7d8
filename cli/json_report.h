#pragma once
// --json: what a run did, for scripts. One JSON object per line (JSON Lines):
// one per encrypted file, in the order they were processed, then a summary.
//   {"source":"a.txt.kve","output":"a.txt","status":"decrypted","message":"","bytes":5,"dot_name":false}
//   {"summary":true,"files":2,"decrypted":1,"verified":0,"failed":1,"skipped":0,"not_deleted":0,
//    "bytes":5,"exit_status":1}
// Strings are the bytes the program has (UTF-8 on POSIX), escaped as JSON
// requires; a byte that is not part of valid UTF-8 becomes the lone surrogate
// \udcNN (NN: the byte), so that two names never read the same.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/file_outcome.h"

namespace kv::cli {

// The summary counts them in this order. NotDeleted: the output is complete
// and in place, but its container could not be deleted (a failure of the run).
enum class TFileStatus { Decrypted, Verified, Failed, Skipped, NotDeleted };

struct TFileReport {
    std::string Source;
    std::string Output;       // empty when nothing was written
    TFileStatus Status = TFileStatus::Skipped;
    std::string Message;      // why it failed or was skipped; empty on success
    std::uint64_t Bytes = 0;  // bytes of the output (of the content verified, with --test)
    bool DotName = false;     // the output's name starts with a dot: most listings hide it
};

// True when the file name part of `path` starts with a dot.
bool HasDotName(const std::string& path);

// `text` as a JSON string literal, quotes included.
std::string JsonString(const std::string& text);

const char* StatusName(TFileStatus status);

void WriteFileReport(std::FILE* out, const TFileReport& report);
void WriteSummary(std::FILE* out, const std::vector<TFileReport>& reports, int exitStatus);

// Collects what happened to each encrypted file during a run, one record per
// file processed (a path named twice is two files). A file that was not
// decrypted is "failed" with the first message written while it was
// processed, or "skipped" when nothing was said about it (the run ended first).
class CRunReport {
public:
    explicit CRunReport(bool verifyOnly) : verifyOnly_(verifyOnly) {}
    // The run begins to process `source`: what is said from now on is about it.
    void Started(const std::string& source);
    // A message written while `item` was in work (empty: before the first).
    void Message(const std::string& item, const std::string& text);
    // `source` failed before any of its work began (a path that could not be
    // resolved or read), for the reason `message`.
    void Failed(const std::string& source, const std::string& message);
    void Decrypted(const std::string& source, const std::string& output, std::uint64_t bytes);
    // The output of `source` has its final name, but the file is not done:
    // its container could not be deleted.
    void OutputPlaced(const std::string& source, const std::string& output, std::uint64_t bytes);
    // What the session said of `source` once it was done with (`bytes`: the
    // output's size): a decrypted file, or an output in place whose container
    // stays. Other outcomes leave the record to the messages written about it.
    void Outcome(const std::string& source, const TFileOutcome& outcome, std::uint64_t bytes);
    // One line per file of `sources` (the run's encrypted files, in order), then the summary.
    void Write(std::FILE* out, const std::vector<std::string>& sources, int exitStatus) const;

private:
    // The record of the file in work when it is `source`; else null.
    TFileReport* Current(const std::string& source);

    bool verifyOnly_;
    std::vector<TFileReport> processed_;  // in the order the files were started
};

}  // namespace kv::cli
