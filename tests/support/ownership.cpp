/*
 * Joins a path's permission bits and group number into one comparable text on systems other than
 * Windows.
 */
#ifndef _WIN32
#include "tests/support/ownership.h"

#include <sys/stat.h>

#include <cstdio>

namespace kv::test {

std::string ModeAndGroup(mode_t mode, gid_t group) {
    char text[32];
    std::snprintf(text, sizeof text, "%04o:%u", static_cast<unsigned>(mode), static_cast<unsigned>(group));
    return text;
}

std::string Ownership(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return "missing " + path;
    // The mask drops the file type and special bits: 0102640 gives 0640.
    return ModeAndGroup(info.st_mode & 0777, info.st_gid);
}

}  // namespace kv::test
#endif
