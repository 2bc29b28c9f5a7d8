#pragma once
// One decryption run of kvdecrypt (also --test and --info): builds the
// command from the paths, obtains the passphrase, runs the engine's session
// and folds its result into the exit status.
#include "cli/cli_options.h"

namespace kv::cli {

// Returns the exit status (exit_status.h). The switch passphrase in
// `options` is wiped.
int RunDecrypt(TCliOptions& options);

}  // namespace kv::cli
