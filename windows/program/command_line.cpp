/*
 * Splits the command line into parameters and masks the passphrase switch in the process's own
 * copies. Templates serve the ANSI and wide forms alike. CommandLineParameters has to run before
 * WipeSwitchInProcessCommandLine, because parameters read afterwards would contain asterisks in
 * place of the passphrase.
 */
#include "windows/program/command_line.h"

#include <windows.h>

#include "base/wipe_memory.h"
#include "command/passphrase_switch.h"

namespace kv::win {

namespace {

// A blank or a control character: separates parameters (unquoted).
bool IsSeparating(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool IsSeparating(wchar_t c) { return c <= L' '; }

// The first parameter at or after `at`; `at` moves past it.
template <typename Text>
bool NextParameter(const Text& line, std::size_t& at, Text& parameter) {
    parameter.clear();
    while (at < line.size() && IsSeparating(line[at])) ++at;
    // False means that only separators were left. An empty pair of quotes still counts as a
    // parameter, with empty text.
    if (at >= line.size()) return false;
    // Quotes may open and close inside a parameter: a"b c"d gives the single parameter ab cd. An
    // unclosed quote runs to the end of the line.
    bool quoted = false;
    for (; at < line.size(); ++at) {
        const auto c = line[at];
        if (c == '"') quoted = !quoted;
        else if (IsSeparating(c) && !quoted) break;
        else parameter += c;
    }
    return true;
}

// Overwrites the whole buffer of a wide string (it may hold the switch's
// passphrase), then empties it.
void WipeText(std::wstring& text) {
    WipeMemory(text.data(), text.capacity() * sizeof(wchar_t), 0);
    text.clear();
}
void WipeText(std::string& text) { WipeString(text); }

template <typename Text>
std::vector<Text> Split(const Text& commandLine) {
    std::vector<Text> parameters;
    std::size_t at = 0;
    Text parameter;
    if (!NextParameter(commandLine, at, parameter)) return parameters;  // the program's name
    while (NextParameter(commandLine, at, parameter)) parameters.push_back(parameter);
    // Clearing a string leaves its old characters in the buffer, so the reused one is wiped before
    // it is released.
    WipeText(parameter);
    return parameters;
}

template <typename Char>
void HideSwitch(Char* line, const Char* marker, std::size_t markerLength) {
    if (!line) return;
    for (Char* at = line; *at; ++at) {
        bool match = true;
        // Stops at the first difference. The line's terminating zero is one, so the comparison
        // does not read past the end.
        for (std::size_t i = 0; i < markerLength && match; ++i) match = at[i] == marker[i];
        if (!match) continue;
        bool quoted = false;
        // The marker, the quotes and the length stay as they are: with the marker /X: the text
        // /X:"a b" f becomes /X:"***" f.
        for (Char* c = at + markerLength; *c && (quoted || *c > ' '); ++c) {
            if (*c == '"') quoted = !quoted;
            else *c = '*';
        }
        return;
    }
}

}  // namespace

std::vector<std::string> SplitParameters(const std::string& commandLine) { return Split(commandLine); }
std::vector<std::wstring> SplitParameters(const std::wstring& commandLine) { return Split(commandLine); }

std::vector<std::wstring> CommandLineParameters() {
    std::wstring line = GetCommandLineW();
    std::vector<std::wstring> parameters = SplitParameters(line);
    // This copy of the line may hold the passphrase too, so it is wiped once the parameters are
    // taken from it.
    WipeText(line);
    return parameters;
}

void WipeSwitchInProcessCommandLine() {
    const std::string markerA = std::string(kPassphraseSwitch) + ':';
    const std::wstring markerW(markerA.begin(), markerA.end());  // the switch is plain ASCII
    // The system keeps the ANSI and wide lines in separate buffers, so each is changed in place.
    HideSwitch(GetCommandLineA(), markerA.c_str(), markerA.size());
    HideSwitch(GetCommandLineW(), markerW.c_str(), markerW.size());
}

}  // namespace kv::win
