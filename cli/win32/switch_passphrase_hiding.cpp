#include "cli/process_guard.h"

#include <cstring>

#include "base/wipe_memory.h"
#include "command/passphrase_switch.h"

namespace kv::cli {

void HideSwitchPassphrase(int argc, char** argv) {
    if (argc < 2 || argv[1] == nullptr || !IsPassphraseSwitch(argv[1])) return;
    char* secret = std::strchr(argv[1], ':') + 1;
    WipeMemory(secret, std::strlen(secret), 0);
}

}  // namespace kv::cli
