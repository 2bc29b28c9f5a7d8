/*
 * Turns off core dumps for the process and blanks the switch's passphrase in argv.
 */
#include "cli/process_guard.h"

#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>

#include "shell/passphrase_switch.h"
#include "base/wipe_memory.h"

namespace kv::cli {

bool ForbidCoreDumps() {
    const rlimit none{0, 0};
    const bool limited = ::setrlimit(RLIMIT_CORE, &none) == 0;
    // Attempted even when the limit could not be set, so one measure can hold without the other.
    const bool undumpable = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    return limited && undumpable;
}

void HideSwitchPassphrase(int argc, char** argv) {
    if (argc < 2 || argv[1] == nullptr || !IsPassphraseSwitch(argv[1])) return;
    // Relies on IsPassphraseSwitch accepting only text with a colon.
    char* secret = std::strchr(argv[1], ':') + 1;
    WipeMemory(secret, std::strlen(secret), 0);
}

}  // namespace kv::cli
