/*
 * Answers questions about the standard streams and errno values with plain system calls, keeping
 * no state.
 */
#include "cli/console_io.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

namespace kv::cli {

void PrepareConsole() {}  // terminals here take UTF-8 and escape sequences as they are

bool StandardInputIsTerminal() { return ::isatty(STDIN_FILENO) != 0; }
bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }

int ReadStandardInputByte(char& byte) {
    // Gives 1 for a byte, 0 at the end of input and -1 on an error, an interrupted read included.
    const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
    return got < 0 ? -1 : static_cast<int>(got);
}

std::string ErrorNumberText(int code) { return std::strerror(code); }

std::string ErrorNumberName(int code) {
    const char* name = ::strerrorname_np(code);
    // A number the library has no name for is given in digits.
    return name != nullptr ? name : std::to_string(code);
}

bool IsNameTooLongError(int code) { return code == ENAMETOOLONG; }

bool IsUnwritableDestinationError(int code) { return code == ENOSPC || code == EDQUOT || code == EROFS; }

}  // namespace kv::cli
