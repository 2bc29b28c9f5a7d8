#pragma once
// Where the output of a file found in a selected folder goes when the command
// names a destination folder: the selected folder's own name and the folders
// below it are recreated under the destination. A folder of that name that
// already exists there is merged into, or, where the front end asks for it
// (a desktop), left alone beside a new one ("B - Copy", "B - Copy (2)").
#include <string>

namespace kv {

class CFileSystem;

// The path of an item's folder relative to the parent of the selected folder
// `base`, so that the selected folder's own name comes first: base /A/B/ and
// the file /A/B/sub/x.kve give "./B/sub/" (Windows: ".\B\sub\"). A `base`
// holding '*' or '?' is cut before them; a `base` that is neither a pattern
// nor an existing folder gives "".
std::string RelativeDestination(CFileSystem& files, const std::string& base, const std::string& path, bool isFolder);

// folder + " - " + the word "Copy" of the user's language, or the first of
// "... (2)", "... (3)", ... that is not an existing folder (files do not
// count), with a trailing separator. After "(1999999)" the folder itself.
std::string MakeCopyFolderName(CFileSystem& files, const std::string& folder);

// `relative` with its first component after the leading one replaced by
// `name`: "./B/sub/" and "B - Copy" give "./B - Copy/sub/".
std::string ReplaceTopFolder(const std::string& relative, const std::string& name);

}  // namespace kv
