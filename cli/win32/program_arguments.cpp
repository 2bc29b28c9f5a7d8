/*
 * Turns the wide command line into the narrow strings the program works with. An argument that
 * WideToAnsiExact accepts goes to Values in that form; a first argument that is the passphrase
 * switch goes there as UTF-8. Any other leaves an empty entry in Values and its text in Refused.
 */
#include "cli/program_arguments.h"

#include <windows.h>

#include <optional>

#include "base/wipe_memory.h"
#include "command/passphrase_switch.h"
#include "platform/win32/ansi_text.h"

namespace kv::cli {

namespace {

// UTF-16 as UTF-8; nothing for a lone surrogate half.
std::optional<std::string> ToUtf8(const std::wstring& wide) {
    // WideCharToMultiByte fails for a length of 0, so an empty string needs its own exit.
    if (wide.empty()) return std::string();
    const int size = static_cast<int>(wide.size());
    // This call only measures. The length is passed explicitly, so no terminating NUL is counted.
    const int length = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return std::nullopt;
    std::string text(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

}  // namespace

TProgramArguments ProgramArguments(int argc, wchar_t** argv) {
    TProgramArguments arguments;
    arguments.CodePage = static_cast<int>(::GetACP());
    std::string ansi;
    for (int i = 1; i < argc; ++i) {
        const bool exact = WideToAnsiExact(argv[i], ansi);
        std::optional<std::string> utf8 = exact ? std::nullopt : ToUtf8(argv[i]);
        if (exact) {
            arguments.Values.push_back(ansi);
        } else if (i == 1 && utf8 && IsPassphraseSwitch(*utf8)) {
            arguments.Values.push_back(*utf8);  // not a path
        } else {
            // The empty entry keeps Values[i - 1] matched to argv[i].
            arguments.Values.emplace_back();
            arguments.Refused.push_back(utf8 ? *utf8 : ansi);
        }
        // The switch's passphrase may be in either.
        WipeString(ansi);
        if (utf8) WipeString(*utf8);
    }
    return arguments;
}

}  // namespace kv::cli
