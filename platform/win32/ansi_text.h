#pragma once
// Text between the system's UTF-16 and the ANSI code page that paths take
// here, for the Windows side only.
#include <string>

namespace kv {

// `wide` in the ANSI code page, character for character: true when every
// character has an exact form there. The A-suffixed calls and a plain
// WideCharToMultiByte give a look-alike instead ("best fit"), which names
// another file: a full-width '"', '\' or ':' becomes the plain one and splits
// or redirects a path, "\u0101.kve" becomes "a.kve". When false, `ansi` holds
// the text with '?' (which no Windows name holds) for each character that
// has no form. Under a UTF-8 code page only a lone surrogate half has none.
bool WideToAnsiExact(const std::wstring& wide, std::string& ansi);

}  // namespace kv
