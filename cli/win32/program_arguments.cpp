#include "cli/program_arguments.h"

#include <windows.h>

#include <optional>

#include "base/wipe_memory.h"
#include "cli/code_page_conversion.h"
#include "command/passphrase_switch.h"

namespace kv::cli {

namespace {

// UTF-16 as UTF-8; nothing for a lone surrogate half.
std::optional<std::string> ToUtf8(const std::wstring& wide) {
    if (wide.empty()) return std::string();
    const int size = static_cast<int>(wide.size());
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
    for (int i = 1; i < argc; ++i) {
        std::optional<std::string> utf8 = ToUtf8(argv[i]);
        // Exact or nothing: the converter takes no best fit.
        std::optional<std::string> ansi = utf8 ? Utf8ToCodePage(*utf8, arguments.CodePage) : std::nullopt;
        if (!ansi && i == 1 && utf8 && IsPassphraseSwitch(*utf8)) ansi = *utf8;  // not a path
        else if (!ansi) arguments.Refused.push_back(utf8 ? *utf8 : std::string("?"));
        arguments.Values.push_back(ansi ? *ansi : std::string());
        // The switch's passphrase may be in any of them.
        if (utf8) WipeString(*utf8);
        if (ansi) WipeString(*ansi);
    }
    return arguments;
}

}  // namespace kv::cli
