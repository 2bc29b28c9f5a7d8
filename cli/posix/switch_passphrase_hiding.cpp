// Every local user can read a process's arguments (/proc/PID/cmdline). The
// switch's passphrase leaves them before main runs, as early as the process
// allows: every argument is copied to the heap and argv points at the
// copies; then the arguments' own area is rewritten as one line without the
// passphrase, padded with NUL bytes and ending in a byte that is not NUL. For
// such an area the system shows the text up to its first NUL only, so neither
// the passphrase nor its length can be read there.
#include <cstdlib>
#include <cstring>

#include "base/wipe_memory.h"
#include "cli/process_guard.h"
#include "command/passphrase_switch.h"

#ifdef __GLIBC__
#include <errno.h>  // program_invocation_name
#endif

namespace kv::cli {

namespace {

// Points argv at heap copies of the arguments; false (argv untouched) when
// memory runs out.
bool MoveArgumentsToHeap(int argc, char** argv) {
    char** copies = static_cast<char**>(std::calloc(static_cast<std::size_t>(argc), sizeof(char*)));
    if (copies == nullptr) return false;
    for (int i = 0; i < argc; ++i) {
        const std::size_t size = std::strlen(argv[i]) + 1;
        copies[i] = static_cast<char*>(std::malloc(size));
        if (copies[i] == nullptr) {
            for (int k = 0; k < i; ++k) {
                WipeMemory(copies[k], std::strlen(copies[k]), 0);
                std::free(copies[k]);
            }
            std::free(copies);
            return false;
        }
        std::memcpy(copies[i], argv[i], size);
    }
    char* const area = argv[0];
    for (int i = 0; i < argc; ++i) argv[i] = copies[i];
    std::free(copies);
#ifdef __GLIBC__
    // The C library's name of the program pointed into the area.
    if (program_invocation_name == area) {
        program_invocation_name = argv[0];
        const char* slash = std::strrchr(argv[0], '/');
        program_invocation_short_name = slash != nullptr ? const_cast<char*>(slash + 1) : argv[0];
    }
#else
    (void)area;
#endif
    return true;
}

// Writes `text` at `at`, never past `end`.
char* Put(char* at, char* end, const char* text, std::size_t length) {
    const std::size_t room = static_cast<std::size_t>(end - at);
    const std::size_t count = length < room ? length : room;
    std::memcpy(at, text, count);
    return at + count;
}

void TakeSwitchOutOfArguments(int argc, char** argv, char**) {
    if (argc < 2 || argv == nullptr || argv[0] == nullptr || argv[1] == nullptr || !IsPassphraseSwitch(argv[1])) return;
    ForbidCoreDumps();  // before the passphrase is copied anywhere
    // The area: the arguments one after the other, each ending in NUL, as
    // the system lays them out.
    char* const start = argv[0];
    char* end = start;
    bool contiguous = true;
    for (int i = 0; i < argc; ++i) {
        contiguous = contiguous && argv[i] == end;
        end += std::strlen(argv[i]) + 1;
    }
    char* const switchText = argv[1];
    const std::size_t switchLength = std::strlen(switchText);
    const std::size_t prefixLength = static_cast<std::size_t>(std::strchr(switchText, ':') + 1 - switchText);
    if (!MoveArgumentsToHeap(argc, argv) || !contiguous) {
        // main copies the arguments from argv; what is left in place is wiped.
        if (argv[1] != switchText) WipeMemory(switchText + prefixLength, switchLength - prefixLength, 0);
        return;
    }
    // The arguments' text is written from a copy, so the area can be
    // overwritten in one pass: everything, the passphrase included, is replaced.
    char* at = start;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) at = Put(at, end - 1, " ", 1);
        at = Put(at, end - 1, argv[i], i == 1 ? prefixLength : std::strlen(argv[i]));
    }
    WipeMemory(at, static_cast<std::size_t>(end - at), 0);
    end[-1] = ' ';
}

#if defined(__linux__)
// Runs before the initialisers of the libraries and of the program itself.
__attribute__((section(".preinit_array"), used)) void (*const kTakeSwitchOut)(int, char**, char**) =
    TakeSwitchOutOfArguments;
#else
__attribute__((constructor(101))) void TakeSwitchOutAtStart(int argc, char** argv, char** environment) {
    TakeSwitchOutOfArguments(argc, argv, environment);
}
#endif

}  // namespace

void HideSwitchPassphrase(int argc, char** argv) {
    if (argc < 2 || argv[1] == nullptr || !IsPassphraseSwitch(argv[1])) return;
    char* secret = std::strchr(argv[1], ':') + 1;
    WipeMemory(secret, std::strlen(secret), 0);
}

}  // namespace kv::cli
