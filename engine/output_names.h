#pragma once
// How a decrypted file is named: from the encrypted file's name, from the name
// stored in the container, or, while it is written, a temporary name.
#include <string>

namespace kv {

class TRandom;

// The encrypted file's name without its 4-character ".kve" and without a
// copy suffix that a file manager added to the original extension:
// "report.doc - Copy" and "report.doc - Copy (2)" become "report.doc" (2 to 5
// characters between the dot and " - ", no blank in them); "a.b - Copy" stays.
std::string OutputNameFromEncrypted(const std::string& encryptedPath);

// A stored name decides where a file is written, so only a plain file name
// is taken: not empty, not "." or "..", no '\', '/', ':', DEL or character
// below 32, and on Windows no name the system reads as another
// (IsReservedFileName: a device name, a trailing dot or blank).
bool IsPlainStoredName(const std::string& name);

// Attempts at a free temporary name before the file is given up: the first
// 998000 draw "XX<1000..998999>.XXX", the next ones "XX<1000..9998999>.YYY".
constexpr int kTemporaryNameAttempts = 2 * 998000;
// The candidate of attempt `attempt` in `folder` (which ends in a separator).
std::string TemporaryNameCandidate(const std::string& folder, TRandom& random, int attempt);

// The same folder, "Repair_" before the file name.
std::string RepairName(const std::string& path);
// The name a repair keeps a damaged output under: "Repair_" before the name
// it was written to. An output whose final name `target` was free counts as
// written under that name ("Repair_report.doc", also when it went through a
// temporary name); one whose final name exists (or is not known yet) keeps
// its temporary name `output` ("Repair_XX123456.XXX"), beside the existing file.
std::string RepairName(const std::string& output, const std::string& target, bool targetExists);

}  // namespace kv
