#pragma once
// Paths the system hands the program (its command line, a drop, a paste, the
// open dialog) come as UTF-16; the engine works in the ANSI code page. Each
// is converted character for character: a path with a character that the
// code page lacks is refused, never replaced by a look-alike (a full-width
// '"', '\' or ':' would become the plain one and split or redirect the path;
// "\u0101.kve" would become "a.kve", another file).
#include <string>
#include <vector>

namespace kv::win {

struct TSystemPaths {
    std::vector<std::string> Taken;     // in the ANSI code page, in order
    std::vector<std::wstring> Refused;  // as the system gave them
};

TSystemPaths ConvertSystemPaths(const std::vector<std::wstring>& paths);

// An error message for each refused path, naming it; nothing else is done
// with it.
void ShowRefusedPaths(const std::vector<std::wstring>& refused);

}  // namespace kv::win
