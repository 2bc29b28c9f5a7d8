#pragma once
// The files and folders named on the command line, each resolved by the file
// system before anything is done with it. A path that cannot be resolved, or
// does not exist, is reported under the name the user typed and counts as a
// failure; it is never replaced by another folder (as dropping "x/.." pairs
// as text would do for a missing or linked x).
#include <string>
#include <vector>

namespace kv {
class CFileSystem;
}

namespace kv::cli {

class CConsoleUser;

struct TNamedPathFailure {
    std::string Path;     // as the user typed it
    std::string Message;  // the line written about it
    int Code = 0;         // the system's error number; 0: not a system error
    std::string Reason;   // for logs, when it is not a system error ("" : unreadable)
};

struct TNamedPaths {
    std::vector<std::string> Resolved;  // absolute, in the order named
    std::vector<TNamedPathFailure> Failures;
};

// Each failure's message is written through `user` as it is met.
TNamedPaths ResolveNamedPaths(const std::vector<std::string>& paths, CFileSystem& files, CConsoleUser& user);

}  // namespace kv::cli
