#pragma once
// The operating system's text for an error number, followed by
// " Win32 Error Code: " and the number in signed decimal. The system's text is
// taken as the system gives it (on Windows normally ending in "\r\n"); where
// the system has no text for the number, that part is empty and the result
// begins with " Win32 Error Code: ". Never raises.
//
// Windows: FormatMessageA from the system's message table, default language.
// Elsewhere: the C library's text for the errno value followed by "\r\n",
// so that messages keep the same shape on every platform.
#include <cstdint>
#include <string>

#include "base/errors.h"

namespace kv {

std::string SystemErrorText(int code);
// The operating system's text alone, as SystemErrorText begins (empty where
// the system has none): for a window that shows the number on a line of its own.
std::string SystemMessageText(int code);

// A failed system call: SystemErrorText(code) + " (Win32)".
class CWin32Error : public CRuntimeError {
public:
    // `code` is a system error number (GetLastError on Windows, errno elsewhere).
    explicit CWin32Error(int code);
    int Win32Code;
};

// Raises CCOMError with SystemErrorText(hr) as its text; `hr` is an HRESULT,
// printed as a signed 32-bit number.
[[noreturn]] void ThrowCOMError(std::int32_t hr);

}  // namespace kv
