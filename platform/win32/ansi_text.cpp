#include "platform/win32/ansi_text.h"

#include <windows.h>

namespace kv {

bool WideToAnsiExact(const std::wstring& wide, std::string& ansi) {
    ansi.clear();
    if (wide.empty()) return true;
    const bool utf8 = GetACP() == CP_UTF8;
    // The UTF-8 converter takes neither best fit nor a default character.
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* replacement = utf8 ? nullptr : "?";
    BOOL usedDefault = FALSE;
    BOOL* lossy = utf8 ? nullptr : &usedDefault;
    const int length = static_cast<int>(wide.size());
    const int size = WideCharToMultiByte(CP_ACP, flags, wide.data(), length, nullptr, 0, replacement, lossy);
    if (size <= 0) return false;
    ansi.assign(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, flags, wide.data(), length, ansi.data(), size, replacement, lossy);
    if (usedDefault) return false;
    // The way back must give the same characters: a lone surrogate half, or
    // a code page that maps a character to bytes that read back as another.
    std::wstring back(ansi.size(), L'\0');
    const int backLength = MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, back.data(), static_cast<int>(back.size()));
    back.resize(static_cast<std::size_t>(backLength > 0 ? backLength : 0));
    return back == wide;
}

}  // namespace kv
