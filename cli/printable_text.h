#pragma once
// Text for the terminal: names come from disks and containers, and a control
// character in one (an escape sequence, a carriage return) could rewrite what
// the terminal shows. Every such character is shown escaped instead.
#include <string>

namespace kv::cli {

// `text` with the C0 controls, DEL and the C1 controls (U+0080..U+009F in
// UTF-8 and, on POSIX systems, a byte 0x80..0x9F that is not part of a valid
// UTF-8 sequence) written as \n, \r, \t or \xNN; everything else is kept as
// it is.
std::string Printable(const std::string& text);

}  // namespace kv::cli
