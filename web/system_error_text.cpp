// The system's error texts in the module: its C library has neither the
// GNU nor the error-name calls, and its own numbering; each code the browser
// file system returns has a sentence there.
#include "platform/system_error.h"

#include <cstring>

namespace kv {

std::string SystemMessageText(int code) {
    const char* text = std::strerror(code);
    if (text == nullptr || std::strncmp(text, "Unknown error", 13) == 0) return {};
    return std::string(text) + "\r\n";
}

std::string SystemErrorText(int code) { return SystemMessageText(code) + " Win32 Error Code: " + std::to_string(code); }

}  // namespace kv
