#include "cli/process_guard.h"

#include <cwchar>
#include <string>

#include "base/wipe_memory.h"
#include "command/passphrase_switch.h"

namespace kv::cli {

void HideSwitchPassphrase(int argc, wchar_t** argv) {
    if (argc < 2 || argv[1] == nullptr) return;
    wchar_t* colon = std::wcschr(argv[1], L':');
    if (colon == nullptr) return;
    // The rule reads the switch's ASCII prefix and counts what follows; any
    // other character stands in as '?'.
    std::string narrow;
    for (const wchar_t* c = argv[1]; *c; ++c) narrow += *c < 0x80 ? static_cast<char>(*c) : '?';
    const bool isSwitch = IsPassphraseSwitch(narrow);
    WipeString(narrow);
    if (isSwitch) WipeMemory(colon + 1, std::wcslen(colon + 1) * sizeof(wchar_t), 0);
}

}  // namespace kv::cli
