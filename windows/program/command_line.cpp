#include "windows/program/command_line.h"

#include <windows.h>

#include "base/wipe_memory.h"
#include "command/passphrase_switch.h"

namespace kv::win {

namespace {

// The first parameter at or after `at`; `at` moves past it.
bool NextParameter(const std::string& line, std::size_t& at, std::string& parameter) {
    parameter.clear();
    while (at < line.size() && static_cast<unsigned char>(line[at]) <= ' ') ++at;
    if (at >= line.size()) return false;
    bool quoted = false;
    for (; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '"') quoted = !quoted;
        else if (static_cast<unsigned char>(c) <= ' ' && !quoted) break;
        else parameter += c;
    }
    return true;
}

template <typename Char>
void HideSwitch(Char* line, const Char* marker, std::size_t markerLength) {
    if (!line) return;
    for (Char* at = line; *at; ++at) {
        bool match = true;
        for (std::size_t i = 0; i < markerLength && match; ++i) match = at[i] == marker[i];
        if (!match) continue;
        bool quoted = false;
        for (Char* c = at + markerLength; *c && (quoted || *c > ' '); ++c) {
            if (*c == '"') quoted = !quoted;
            else *c = '*';
        }
        return;
    }
}

}  // namespace

std::vector<std::string> SplitParameters(const std::string& commandLine) {
    std::vector<std::string> parameters;
    std::size_t at = 0;
    std::string parameter;
    if (!NextParameter(commandLine, at, parameter)) return parameters;  // the program's name
    while (NextParameter(commandLine, at, parameter)) parameters.push_back(parameter);
    WipeString(parameter);
    return parameters;
}

std::vector<std::string> CommandLineParameters() {
    std::string line = GetCommandLineA();
    std::vector<std::string> parameters = SplitParameters(line);
    WipeString(line);
    return parameters;
}

void WipeSwitchInProcessCommandLine() {
    const std::string markerA = std::string(kPassphraseSwitch) + ':';
    const std::wstring markerW(markerA.begin(), markerA.end());  // the switch is plain ASCII
    HideSwitch(GetCommandLineA(), markerA.c_str(), markerA.size());
    HideSwitch(GetCommandLineW(), markerW.c_str(), markerW.size());
}

}  // namespace kv::win
