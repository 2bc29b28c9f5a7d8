#pragma once
// Path normalisation through the system's file layer. Paths of kPathLimit
// characters or more are refused: ExpandPath raises, the others fail softly.
#include <cstddef>
#include <string>

namespace kv {

class CFileSystem;

constexpr std::size_t kPathLimit = 10240;

// The absolute form of `path` (relative to the current folder). A failed
// system call raises CWin32Error with its code; a full path of kPathLimit
// characters or more raises CRuntimeError "Buffer too small: ExpandPath".
std::string ExpandPath(CFileSystem& files, const std::string& path);
// `path` without "." and ".." segments; "" stays ""; the input unchanged when
// the system cannot canonicalise it. Never raises.
std::string CanonicalizePath(CFileSystem& files, const std::string& path);
// The relative path from `from` to `to` into `result` (each taken as a folder
// when its flag is set); false with an empty result when there is none.
bool RelativePath(CFileSystem& files, const std::string& from, bool fromIsFolder, const std::string& to,
                  bool toIsFolder, std::string& result);

}  // namespace kv
