#pragma once
// Conversions between a Windows code page and this system's own encodings,
// done by the system's converter (iconv on POSIX, the code-page API on
// Windows).
#include <optional>
#include <string>

namespace kv::cli {

// Whether this system can convert to and from Windows code page `codePage`.
bool CodePageAvailable(int codePage);

// UTF-8 text in code page `codePage`; nothing when a character has no place in it.
std::optional<std::string> Utf8ToCodePage(const std::string& text, int codePage);

// Code-page text in the encoding of this system's file names (UTF-8 on POSIX,
// the ANSI code page on Windows); nothing when it does not convert.
std::optional<std::string> CodePageToFileNameEncoding(const std::string& text, int codePage);

}  // namespace kv::cli
