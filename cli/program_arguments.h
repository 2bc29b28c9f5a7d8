#pragma once
// The program's arguments in the encoding of this system's file names: the
// bytes given on POSIX; on Windows the arguments as the system holds them
// (UTF-16, the program starts at wmain) in the ANSI code page, character for
// character. The C run time's own ANSI copy replaces a character that the
// code page lacks by a look-alike: a full-width '"', '\' or ':' becomes the
// plain one, "\u0101.kve" becomes "a.kve", and each names another file.
#include <string>
#include <vector>

namespace kv::cli {

struct TProgramArguments {
    std::vector<std::string> Values;  // argv[1..], in order
    // Windows: the arguments with no exact form in the ANSI code page
    // (UTF-8, to name them); nothing may be done with any argument then.
    // The passphrase switch is never one: without an exact form its
    // passphrase stays UTF-8, converted (or refused) as a typed one.
    std::vector<std::string> Refused;
    int CodePage = 0;  // Windows: the ANSI code page
};

#ifdef _WIN32
TProgramArguments ProgramArguments(int argc, wchar_t** argv);
#else
TProgramArguments ProgramArguments(int argc, char** argv);
#endif

}  // namespace kv::cli
