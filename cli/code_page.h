#pragma once
// The Windows ANSI code page that containers were written with, against the
// encodings of this system: passphrases are hashed as code-page bytes, and
// names stored in containers are code-page bytes too. Code page 0 means raw:
// bytes pass unchanged both ways.
#include <optional>
#include <string>

#include "cli/code_page_conversion.h"

namespace kv::cli {

bool IsValidUtf8(const std::string& text);
// Length of the valid UTF-8 sequence that starts at `at` (1 for ASCII), or 0.
std::size_t Utf8SequenceLength(const std::string& text, std::size_t at);

// The passphrase bytes to hash: text that is valid UTF-8 converted to the code
// page; anything else (or raw) as it is. Nothing when a character has no
// place in the code page.
std::optional<std::string> PassphraseBytes(const std::string& typed, int codePage);

// A stored name for this system's file names (code page to UTF-8 on POSIX,
// to the ANSI code page on Windows); a name that does not convert (or raw) is
// kept as it is.
std::string StoredNameToFileName(const std::string& stored, int codePage);

}  // namespace kv::cli
