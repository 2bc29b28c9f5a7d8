// Names stored in containers are Windows-1252 bytes (the ANSI code page the
// files were written under); the page's file names, links and texts are
// UTF-8. As on the command line, the conversion happens once, where the
// engine turns the stored name into a file name.
#pragma once

#include <string>

namespace kv::web {

// `stored` (Windows-1252 bytes) as UTF-8. The five bytes the code page leaves
// unassigned become the control characters of the same value, as Windows
// itself converts them: every stored name keeps a name, and a distinct one.
std::string Windows1252ToUtf8(const std::string& stored);

}  // namespace kv::web
