/*
 * Works out the relative paths under which a walked folder's output lands in the destination. A
 * walk probes its target through RelativeDestination, picks a free name once with
 * MakeCopyFolderName, then runs each item's path through ReplaceTopFolder, so the whole tree
 * shares one copy.
 */
#include "engine/destination_folders.h"

#include "platform/file_system.h"
#include "platform/path_service.h"
#include "platform/path_strings.h"
#include "texts/ui_text.h"

namespace kv {

namespace {

constexpr int kLastCopyNumber = 1999999;

std::size_t FindElementEnd(const std::string& text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i)
        if (EndsPathElement(text[i])) return i;
    return std::string::npos;
}

}  // namespace

std::string RelativeDestination(CFileSystem& files, const std::string& base, const std::string& path, bool isFolder) {
    std::string from;
    const std::size_t wildcard = base.find_first_of("*?");
    if (wildcard != std::string::npos)
        from = ExtractDirectoryPart(ExcludeTrailingSeparators(base.substr(0, wildcard)));
    else if (files.FolderExists(base))
        from = ExtractDirectoryPart(ExcludeTrailingSeparators(base));
    else
        return std::string();
    // A file is represented by its folder, since both ends are compared as folders.
    const std::string target = isFolder ? path : ExtractDirectoryPart(path);
    std::string relative;
    if (!RelativePath(files, from, true, target, true, relative)) return std::string();
    return IncludeTrailingSeparator(relative);
}

std::string MakeCopyFolderName(CFileSystem& files, const std::string& folder) {
    const std::string copy = ExcludeTrailingSeparators(folder) + " - " + UiText(IDS_COPY);
    if (!files.FolderExists(copy)) return IncludeTrailingSeparator(copy);
    // The unnumbered name counts as the first copy.
    for (int n = 2; n <= kLastCopyNumber; ++n) {
        const std::string numbered = copy + " (" + std::to_string(n) + ")";
        if (!files.FolderExists(numbered)) return IncludeTrailingSeparator(numbered);
    }
    return IncludeTrailingSeparator(folder);
}

std::string ReplaceTopFolder(const std::string& relative, const std::string& name) {
    // In "./B/sub/" `first` is 1 and `second` 3, so only "B" is exchanged.
    const std::size_t first = FindElementEnd(relative, 0);
    if (first == std::string::npos) return name;
    const std::size_t second = FindElementEnd(relative, first + 1);
    // An unclosed component, as in "./B", stays without a trailing separator.
    if (second == std::string::npos) return relative.substr(0, first + 1) + name;
    return relative.substr(0, first + 1) + name + relative.substr(second);
}

}  // namespace kv
