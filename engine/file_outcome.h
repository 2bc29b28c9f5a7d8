#pragma once
// What became of one encrypted file of a run, as the session hands it to the
// front end once the file is done with (its output in place or removed).
#include <cstdint>
#include <string>

namespace kv {

enum class TFileResult {
    Decrypted,   // the output is verified and in place (and the container deleted when asked)
    WrongKey,    // the passphrase failed or the data is damaged, and the user skipped the file
    Skipped,     // the user passed the file over (a question answered Skip or No)
    Failed,      // refused: the header, the output's name, the file's identity ...; Message says why
    NotDeleted,  // the output is in place, but the container could not be deleted
    Done,        // its complete output existed already (SkipDone): passed over, the container kept
};

// Why a file was not decrypted, for logs that sort failures: the first cause
// the session met while it worked on the file.
enum class TFileReason {
    None,
    Done,             // the complete output exists already
    WrongKey,         // the passphrase is wrong or the data is damaged
    NotAContainer,    // no valid container header
    NewerVersion,     // written by a newer version, and not decrypted
    ObsoleteVersion,  // written by an obsolete version; the run stops there
    OutputExists,     // the output exists and was not replaced
    UnsafeName,       // the stored name is not a plain file name
    OutputConflict,   // the output would replace the container, another container or an output of this run
    FileReplaced,     // another file took the container's place after it was listed
    NoTemporaryName,  // no free temporary name in the output folder
    SystemError,      // a system call failed (SystemCode says which error)
    NotDeleted,       // decrypted, but the container could not be deleted
};

struct TFileOutcome {
    TFileResult Result = TFileResult::Skipped;
    std::string Output;   // the output's final name when it has one (Decrypted, NotDeleted)
    std::string Message;  // the first message the session showed about the file; empty: none
    TFileReason Reason = TFileReason::None;
    int SystemCode = 0;          // the system's error number when Reason is SystemError
    std::string RepairFile;      // the "Repair_" file kept of a damaged file; empty: none
    std::uint64_t Bytes = 0;     // the content length of a decoded (or done) file
};

}  // namespace kv
