/*
 * Fetches the system's text for an error number and appends the number itself; a number without a
 * text leaves only the appended part.
 */
#include "platform/system_error.h"

#include <windows.h>

namespace kv {

std::string SystemMessageText(int code) {
    char* buffer = nullptr;
    const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER this argument is the address of a pointer that the
    // system fills, hence the cast; the block must go back through LocalFree.
    const DWORD length = FormatMessageA(flags, nullptr, static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                        reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    std::string text;
    if (length != 0 && buffer != nullptr) text.assign(buffer, length);
    if (buffer != nullptr) LocalFree(buffer);
    return text;
}

std::string SystemErrorText(int code) { return SystemMessageText(code) + " Win32 Error Code: " + std::to_string(code); }

}  // namespace kv
