#pragma once
// One attempt on one file the user gave the page: a processing session over
// that file alone, writing into `destination`, with the answers the page has.
// The page calls it again for the same file after asking its user (another
// passphrase, or yes to a newer version).
#include <string>

#include "web/browser_file_system.h"
#include "web/page_user.h"

namespace kv::web {

enum class TAttemptResult {
    Decrypted,   // the output is complete under its final name (Output)
    WrongKey,    // wrong passphrase or damaged data: ask again or skip
    NewerVersion,  // written by a newer version: ask whether to try anyway
    Obsolete,    // an obsolete version: told, nothing written
    Failed,      // told through a message; nothing written
};

struct TAttemptOutcome {
    TAttemptResult Result = TAttemptResult::Failed;
    std::string Output;  // the final path of the output
};

// `passphrase` is wiped before the call returns, whatever happens.
TAttemptOutcome DecryptAttempt(CBrowserFileSystem& files, CPageEvents& events, const std::string& source,
                               const std::string& destination, std::string& passphrase, int answers);

}  // namespace kv::web
