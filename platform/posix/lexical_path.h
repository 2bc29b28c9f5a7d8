#pragma once
// Path arithmetic on POSIX path strings ('/' separated) that never touches the
// disk: the counterparts of the Windows shell's canonical and relative paths.
#include <string>

namespace kv {

// Removes "." components and resolves ".." against the component before it.
// An absolute path never climbs above "/"; a relative one keeps the ".." it
// cannot resolve. A trailing '/' is kept; "" stays "".
std::string LexicalCanonicalPath(const std::string& path);

// The path from folder `from` to `to` ("./b/c" below it, "../x" beside it,
// "." for the same folder). Both must be absolute; false otherwise.
bool LexicalRelativePath(const std::string& fromFolder, const std::string& to, std::string& result);

}  // namespace kv
