#include "cli/console_io.h"

#include <cstring>
#include <unistd.h>

namespace kv::cli {

void PrepareConsole() {}  // terminals here take UTF-8 and escape sequences as they are

bool StandardInputIsTerminal() { return ::isatty(STDIN_FILENO) != 0; }
bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }

int ReadStandardInputByte(char& byte) {
    const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
    return got < 0 ? -1 : static_cast<int>(got);
}

std::string ErrorNumberText(int code) { return std::strerror(code); }

}  // namespace kv::cli
