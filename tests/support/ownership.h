#pragma once
// A file's mode bits and group as one text, "0640:4242", so that a failed
// comparison shows both. POSIX only.
#include <sys/types.h>

#include <string>

namespace kv::test {

std::string ModeAndGroup(mode_t mode, gid_t group);

// What `path` has (without the set-group-ID bit a folder inherits), not
// following a link; "missing <path>" when there is nothing.
std::string Ownership(const std::string& path);

}  // namespace kv::test
