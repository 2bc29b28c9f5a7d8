#include "cli/code_page_conversion.h"

#include <windows.h>

#include <vector>

#include "base/wipe_memory.h"

namespace kv::cli {

namespace {

// Text in code page `from` as UTF-16; nothing when a byte sequence is invalid.
std::optional<std::wstring> Widen(const std::string& text, UINT from) {
    if (text.empty()) return std::wstring();
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
    return wide;
}

// UTF-16 in code page `to`; nothing when a character has no place in it
// (no best-fit look-alikes: a passphrase must hash as typed).
std::optional<std::string> Narrow(const std::wstring& wide, UINT to) {
    if (wide.empty()) return std::string();
    const int size = static_cast<int>(wide.size());
    const bool utf8 = to == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL lossy = FALSE;
    const int length = ::WideCharToMultiByte(to, flags, wide.data(), size, nullptr, 0, nullptr, utf8 ? nullptr : &lossy);
    if (length <= 0 || lossy) return std::nullopt;
    std::string text(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(to, flags, wide.data(), size, text.data(), length, nullptr, utf8 ? nullptr : &lossy);
    return text;
}

std::optional<std::string> Convert(const std::string& text, UINT from, UINT to) {
    std::optional<std::wstring> wide = Widen(text, from);
    if (!wide) return std::nullopt;
    std::optional<std::string> result = Narrow(*wide, to);
    // The wide copy may hold a secret (the passphrase).
    WipeMemory(wide->data(), wide->size() * sizeof(wchar_t), 0);
    return result;
}

}  // namespace

bool CodePageAvailable(int codePage) { return codePage == 0 || ::IsValidCodePage(static_cast<UINT>(codePage)) != 0; }

std::optional<std::string> Utf8ToCodePage(const std::string& text, int codePage) {
    return Convert(text, CP_UTF8, static_cast<UINT>(codePage));
}

std::optional<std::string> CodePageToFileNameEncoding(const std::string& text, int codePage) {
    return Convert(text, static_cast<UINT>(codePage), CP_ACP);
}

}  // namespace kv::cli
