#include "platform/system_error.h"

#include <cstring>

namespace kv {

namespace {
// The C library's sentence for an errno value, or empty when the value is not
// one it knows (strerror would invent "Unknown error N" instead).
std::string KnownErrorSentence(int code) {
    if (code != 0 && strerrorname_np(code) == nullptr) return {};
    char buffer[256];
    const char* text = strerror_r(code, buffer, sizeof buffer);
    return std::string(text) + "\r\n";
}
}  // namespace

std::string SystemMessageText(int code) { return KnownErrorSentence(code); }

std::string SystemErrorText(int code) { return SystemMessageText(code) + " Win32 Error Code: " + std::to_string(code); }

}  // namespace kv
