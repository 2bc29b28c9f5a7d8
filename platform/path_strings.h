#pragma once
// Path-string helpers: pure functions, no system calls.
//
// Separators follow the target system. On Windows a path element ends at '\',
// '/' or (after a drive letter) ':'; a separator that is added is '\'. On
// POSIX only '/' separates: '\' and ':' are ordinary characters of a file
// name there, and a separator that is added is '/'.
#include <string>

namespace kv {

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
constexpr bool kPathsIgnoreCase = true;
#else
constexpr char kPathSeparator = '/';
constexpr bool kPathsIgnoreCase = false;
#endif

// '\' or '/' on Windows; '/' elsewhere.
bool IsPathSeparator(char c);
// A separator, or on Windows also ':' (the end of a drive).
bool EndsPathElement(char c);

// The path unchanged when empty or ending in a separator; else with one
// kPathSeparator appended.
std::string IncludeTrailingSeparator(const std::string& path);
// The path without all its trailing separators ("" for separators only).
std::string ExcludeTrailingSeparators(const std::string& path);
// `folder` followed by `relative`, with one separator between them however
// many either side brings.
std::string JoinBelow(const std::string& folder, const std::string& relative);
// Everything up to and including the last element end; "" when there is none.
std::string ExtractDirectoryPart(const std::string& path);
// Everything after the last element end; the whole path when there is none.
std::string ExtractNamePart(const std::string& path);
// Windows: "C:" for a drive path, "\\server\share" for a UNC path; else "".
// Always "" on POSIX.
std::string ExtractDrive(const std::string& path);
// The extension of the last element: from its last '.', dot included; "" when
// it has no dot.
std::string ExtractExtension(const std::string& path);
// ExtractExtension(path) equals `extension` (dot included), ignoring ASCII case.
bool HasExtension(const std::string& path, const std::string& extension);
// A shell shortcut file (".lnk"). Only Windows resolves them; elsewhere they
// are ordinary files.
bool IsShortcut(const std::string& path);

}  // namespace kv
