#pragma once
// Text for the terminal: names come from disks and containers, and a control
// character in one (an escape sequence, a carriage return) could rewrite what
// the terminal shows, as a format character (a right-to-left override) could
// reorder it. Every such character is shown escaped instead.
#include <string>

namespace kv::cli {

// `text` with the C0 controls, DEL and the C1 controls (U+0080..U+009F in
// UTF-8 and, on POSIX systems, a byte 0x80..0x9F that is not part of a valid
// UTF-8 sequence) written as \n, \r, \t or \xNN, and the Unicode format
// characters (category Cf: U+202E, U+2066..U+2069, U+200B, U+FEFF, ...) as
// \uXXXX or \UXXXXXXXX; everything else is kept as it is.
std::string Printable(const std::string& text);

// The last characters of `text` (at most `characters` of them, "..." and
// the end when it is longer), cut between characters: between two valid
// UTF-8 sequences or next to a byte that is part of none. Shorten first,
// then make it Printable: escaping first could cut an escape in two and
// leave a raw control byte.
std::string ShortenedTail(const std::string& text, std::size_t characters);

}  // namespace kv::cli
