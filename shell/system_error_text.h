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
#include <string>

namespace kv {

std::string SystemErrorText(int code);

}  // namespace kv
