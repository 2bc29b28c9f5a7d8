#pragma once
// What became of one encrypted file of a run, as the session hands it to the
// front end once the file is done with (its output in place or removed).
#include <string>

namespace kv {

enum class TFileResult {
    Decrypted,   // the output is verified and in place (and the container deleted when asked)
    WrongKey,    // the passphrase failed or the data is damaged, and the user skipped the file
    Skipped,     // the user passed the file over (a question answered Skip or No)
    Failed,      // refused: the header, the output's name, the file's identity ...; Message says why
    NotDeleted,  // the output is in place, but the container could not be deleted
};

struct TFileOutcome {
    TFileResult Result = TFileResult::Skipped;
    std::string Output;   // the output's final name when it has one (Decrypted, NotDeleted)
    std::string Message;  // the first message the session showed about the file; empty: none
};

}  // namespace kv
