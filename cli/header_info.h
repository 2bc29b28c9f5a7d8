#pragma once
// --info: what a container's header says, without a passphrase.
#include <cstdint>
#include <string>

namespace kv {
class CFileSystem;
}

namespace kv::cli {

// Prints the header of the container at `path` on standard output; false
// (with a message on standard error) when it is not a valid container header.
bool PrintHeaderInfo(CFileSystem& files, const std::string& path);

// --info --json: the same as one JSON line (the fields of --json's records
// that apply, and the header's), false when it is not a valid container.
//   {"source":"a.kve","source_base64":"YS5rdmU=","status":"valid","reason":"","errno":"","message":"",
//    "version":"5.3","algorithms":["Blowfish"],"compressed":true,"name_stored":true,"content_length":5}
bool PrintHeaderJson(CFileSystem& files, const std::string& path);
// A path whose header could not be read at all, as such a line.
void WriteHeaderFailure(const std::string& path, const std::string& message, const std::string& reason,
                        const std::string& errorName);
// {"summary":true,"files":N,"valid":N,"failed":N,"exit_status":N}
void WriteHeaderSummary(std::uint64_t files, std::uint64_t failed, int exitStatus);
// Whether the file at `path` starts with a valid container header.
bool IsContainer(CFileSystem& files, const std::string& path);

}  // namespace kv::cli
