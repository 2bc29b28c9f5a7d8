/*
 * Cuts and joins paths by looking at single characters, without asking whether anything exists.
 * IsPathSeparator and EndsPathElement hold the platform difference for most of the code;
 * LastElementEnd builds on them and gives the one cut point that the directory and name parts
 * share, so the two parts joined always give back the input. The extension is then taken from the
 * name part.
 */
#include "platform/path_strings.h"

#include <cctype>

namespace kv {

bool IsPathSeparator(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

bool EndsPathElement(char c) {
#ifdef _WIN32
    return IsPathSeparator(c) || c == ':';
#else
    return IsPathSeparator(c);
#endif
}

namespace {

std::size_t LastElementEnd(const std::string& path) {
    // Counts from size() down to 1 and looks at i - 1, since an unsigned index cannot go below
    // zero. For "a/b" it stops at i = 2 and returns 1.
    for (std::size_t i = path.size(); i > 0; --i)
        if (EndsPathElement(path[i - 1])) return i - 1;
    return std::string::npos;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // The cast matters: tolower is undefined for negative values other than EOF, which a signed
    // char above 127 would give.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

std::string IncludeTrailingSeparator(const std::string& path) {
    if (path.empty() || IsPathSeparator(path.back())) return path;
    return path + kPathSeparator;
}

std::string JoinBelow(const std::string& folder, const std::string& relative) {
    std::size_t start = 0;
    while (start < relative.size() && IsPathSeparator(relative[start])) ++start;
    // With nothing left to append, the folder comes back as it was, without an added separator.
    if (start == relative.size()) return folder;
    return IncludeTrailingSeparator(folder) + relative.substr(start);
}

std::string ExcludeTrailingSeparators(const std::string& path) {
    std::size_t end = path.size();
    while (end > 0 && IsPathSeparator(path[end - 1])) --end;
    return path.substr(0, end);
}

std::string ExtractDirectoryPart(const std::string& path) {
    const std::size_t end = LastElementEnd(path);
    return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

std::string ExtractNamePart(const std::string& path) {
    const std::size_t end = LastElementEnd(path);
    return end == std::string::npos ? path : path.substr(end + 1);
}

std::string ExtractDrive(const std::string& path) {
#ifdef _WIN32
    if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        // In "\\srv\share\x" the server name ends at index 5 and the share at 11, so the first 11
        // characters are the drive part.
        const std::size_t shareStart = path.find('\\', 2);
        if (shareStart == std::string::npos) return path;
        const std::size_t shareEnd = path.find('\\', shareStart + 1);
        return shareEnd == std::string::npos ? path : path.substr(0, shareEnd);
    }
#else
    (void)path;
#endif
    return std::string();
}

std::string ExtractExtension(const std::string& path) {
    // Cutting the name out first keeps a dot in a folder from counting: "a.b/c" has no extension.
    // A name such as ".profile" is all extension.
    const std::string name = ExtractNamePart(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool HasExtension(const std::string& path, const std::string& extension) {
    return EqualIgnoringCase(ExtractExtension(path), extension);
}

bool IsShortcut(const std::string& path) { return HasExtension(path, ".lnk"); }

}  // namespace kv
