/*
 * Turns narrow text into the UTF-16 that windows show, and fetches texts from the program's string
 * table. The difficulty is that one message may mix two encodings: fixed wording in UTF-8 and
 * inserted paths in the ANSI code page. MessageToWide therefore matches a finished message against
 * the known formats to find the seams, while FilledTextToWide starts from a format and separate
 * pieces. The string-table half reads resources in the language held by a file-wide flag, so
 * SetResourceLanguage has to run before the first ResText whose language matters.
 */
#include "windows/toolkit/win_text.h"

#include <windows.h>

#include <vector>

#include "base/errors.h"
#include "platform/system_error.h"

namespace kv::win {

namespace {

bool spanishResources = false;

// Empty means either empty input or a failed conversion; MessageToWide relies on this to detect
// invalid UTF-8. The explicit length keeps a terminator out of the count and the result.
std::wstring ToWide(UINT codePage, DWORD flags, const std::string& text) {
    if (text.empty()) return std::wstring();
    const int size = MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0) return std::wstring();
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), result.data(), size);
    return result;
}

// The entry `id` of a string-table block in `language`; false when absent.
bool FindTableText(TextId id, WORD language, std::wstring& text) {
    HMODULE module = GetModuleHandleW(nullptr);
    const UINT number = static_cast<UINT>(id);
    // String resources are stored in blocks of 16, numbered from 1. Id 35 lies in block 35 / 16 +
    // 1 = 3, at position 35 % 16 = 3.
    HRSRC found = FindResourceExW(module, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(number / 16 + 1), language);
    if (!found) return false;
    HGLOBAL loaded = LoadResource(module, found);
    const WCHAR* entry = loaded ? static_cast<const WCHAR*>(LockResource(loaded)) : nullptr;
    if (!entry) return false;
    // An entry is a length word followed by that many characters, without a terminator, so the
    // loop hops over 1 + length units per entry. A zero length marks an unused slot.
    for (UINT i = 0; i < number % 16; ++i) entry += 1 + *entry;
    if (*entry == 0) return false;
    text.assign(entry + 1, *entry);
    return true;
}

// Generated from the definitions file, so a text added there also takes part in MessageToWide's
// matching, in file order.
constexpr TextId kTextIds[] = {
#define KV_TEXT(id, symbol, english, spanish) symbol,
#include "resources/strings.def"
#undef KV_TEXT
};

// The fixed parts of `format`, between and around its "%s" marks.
std::vector<std::string> FixedParts(const std::string& format) {
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format.compare(i, 2, "%s") == 0) {
            parts.emplace_back();
            ++i;
        } else {
            parts.back() += format[i];
        }
    }
    return parts;
}

// `text` read as `format` filled in: the fixed parts are the table's UTF-8,
// what fills each "%s" is a path or name in the ANSI code page. False when
// `text` is not `format` filled in.
bool FilledFormatToWide(const std::string& format, const std::string& text, std::wstring& wide) {
    const std::vector<std::string> parts = FixedParts(format);
    std::size_t fixedLength = 0;
    for (const std::string& part : parts) fixedLength += part.size();
    // A format without a mark has nothing to split, and one with no fixed wording would match
    // every text. The length test also keeps the first and last parts from overlapping in `text`.
    if (parts.size() < 2 || fixedLength == 0 || text.size() < fixedLength) return false;
    const std::string& first = parts.front();
    const std::string& last = parts.back();
    if (text.compare(0, first.size(), first) != 0 || text.compare(text.size() - last.size(), last.size(), last) != 0)
        return false;
    const std::size_t end = text.size() - last.size();
    std::size_t at = first.size();
    std::wstring result = Utf8ToWide(first);
    for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
        // With "Open %s: %s." and "Open a: b.", `at` starts at 5 and `end` is 9; ": " is found at
        // 6, giving "a", and the rest from 8 to 9 gives "b". The earliest occurrence ends a piece.
        const std::size_t found = text.find(parts[i], at);
        if (found == std::string::npos || found + parts[i].size() > end) return false;
        result += AnsiToWide(text.substr(at, found - at)) + Utf8ToWide(parts[i]);
        at = found + parts[i].size();
    }
    wide = result + AnsiToWide(text.substr(at, end - at)) + Utf8ToWide(last);
    return true;
}

}  // namespace

std::wstring AnsiToWide(const std::string& text) {
    if (text.empty()) return std::wstring();
    // The length with the terminator first, then the text into a zeroed buffer.
    const int size = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (size <= 0) throw CWin32Error(static_cast<int>(GetLastError()));
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    if (MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, result.data(), size) <= 0)
        throw CWin32Error(static_cast<int>(GetLastError()));
    // The size counted the terminator, so "abc" was converted into 4 units; this cuts it back to
    // 3.
    result.resize(result.find(L'\0'));
    return result;
}

std::wstring Utf8ToWide(const std::string& text) { return ToWide(CP_UTF8, 0, text); }

std::string WideToAnsi(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::string();
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr, nullptr);
    return result;
}

std::wstring MessageToWide(const std::string& text) {
    std::wstring pieces;
    for (TextId id : kTextIds)
        if (FilledFormatToWide(UiText(id), text, pieces)) return pieces;
    // The strict flag makes malformed UTF-8 fail instead of being replaced. A lone byte 0xE9
    // before an ASCII letter fails here, for example, and the text is then read as ANSI.
    std::wstring strict = ToWide(CP_UTF8, MB_ERR_INVALID_CHARS, text);
    if (!strict.empty() || text.empty()) return strict;
    return AnsiToWide(text);
}

std::wstring FilledTextToWide(const std::string& format, const std::vector<std::string>& pieces) {
    const std::vector<std::string> parts = FixedParts(format);
    std::wstring result = Utf8ToWide(parts.front());
    for (std::size_t i = 1; i < parts.size(); ++i) {
        // A "%s" without a piece stays as it is, as FormatText leaves it.
        result += i <= pieces.size() ? AnsiToWide(pieces[i - 1]) : std::wstring(L"%s");
        result += Utf8ToWide(parts[i]);
    }
    return result;
}

void SetResourceLanguage(bool spanish) { spanishResources = spanish; }

bool ResourceLanguageIsSpanish() { return spanishResources; }

std::wstring ResText(TextId id) {
    std::wstring text;
    if (spanishResources && FindTableText(id, MAKELANGID(LANG_SPANISH, SUBLANG_NEUTRAL), text)) return text;
    if (FindTableText(id, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), text)) return text;
    throw CLogicError("No string-table entry " + std::to_string(static_cast<int>(id)) + ".");
}

std::wstring FormatResText(TextId id, std::initializer_list<std::wstring> arguments) {
    const std::wstring format = ResText(id);
    std::wstring result;
    auto next = arguments.begin();
    // Inserted arguments are not scanned again, so a "%s" inside one stays literal. Marks beyond
    // the arguments stay too: "%s of %s" with just "3" gives "3 of %s".
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == L'%' && i + 1 < format.size() && format[i + 1] == L's' && next != arguments.end()) {
            result += *next++;
            ++i;
        } else {
            result += format[i];
        }
    }
    return result;
}

}  // namespace kv::win
