#pragma once
// --info: what a container's header says, without a passphrase.
#include <string>

namespace kv {
class CFileSystem;
}

namespace kv::cli {

// Prints the header of the container at `path` on standard output; false
// (with a message on standard error) when it is not a valid container header.
bool PrintHeaderInfo(CFileSystem& files, const std::string& path);

// Whether the file at `path` starts with a valid container header.
bool IsContainer(CFileSystem& files, const std::string& path);

}  // namespace kv::cli
