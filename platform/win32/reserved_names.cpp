/*
 * Tells whether a file name would reach a Windows device or lose its last character. The name is
 * widened, cut at its first dot, stripped of trailing spaces and compared with the device names
 * regardless of case.
 */
#include "platform/reserved_names.h"

#include <windows.h>

#include <cwctype>

namespace kv {

namespace {

// The name read in the ANSI code page: the superscript digits have
// different bytes in each.
std::wstring Wide(const std::string& name) {
    const int size = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    // An empty name ends here too, because MultiByteToWideChar fails on a zero length.
    if (size <= 0) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), size);
    return wide;
}

bool IsPortDigit(wchar_t c) { return (c >= L'0' && c <= L'9') || c == L'\u00B9' || c == L'\u00B2' || c == L'\u00B3'; }

bool IsDeviceName(std::wstring base) {
    for (wchar_t& c : base) c = static_cast<wchar_t>(std::towupper(c));
    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL" || base == L"CONIN$" || base == L"CONOUT$")
        return true;
    // "com1" matches once in upper case; "COM10" has five characters and is an ordinary name.
    return base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0) && IsPortDigit(base[3]);
}

}  // namespace

bool IsReservedFileName(const std::string& name) {
    // Windows drops a trailing dot or space, so such a name would open another file.
    if (!name.empty() && (name.back() == '.' || name.back() == ' ')) return true;
    const std::wstring wide = Wide(name);
    // "nul .tar.gz" gives "nul " here and "nul" after the loop, hence reserved.
    std::wstring base = wide.substr(0, wide.find(L'.'));
    while (!base.empty() && base.back() == L' ') base.pop_back();
    return IsDeviceName(base);
}

}  // namespace kv
