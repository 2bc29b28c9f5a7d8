#pragma once
// --files-from: a list of containers (or folders) below one base folder, one
// entry a line (or NUL-separated, -0, for names that hold a line end). Each
// entry is a path relative to the base folder; the base folder's name and
// the structure down to each entry are kept below -t, as for a walk of the
// base folder.
#include <optional>
#include <string>
#include <vector>

namespace kv::cli {

// The entries of `path` ("-": standard input), empty ones dropped and, for
// lines, a "\r" before the line end; nothing when it cannot be read.
std::optional<std::vector<std::string>> ReadFileList(const std::string& path, bool nulSeparated);

// `entry` below `base`; nothing when it is absolute or climbs out of the
// base folder with "..", which the structure below -t could not show.
std::optional<std::string> EntryBelowBase(const std::string& base, const std::string& entry);

}  // namespace kv::cli
