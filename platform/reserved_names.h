#pragma once
// File names that the system does not take as written.
#include <string>

namespace kv {

// Windows: a device name (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0-9 and
// LPT0-9, the digit also as a superscript 1, 2 or 3: the system's documented
// list of reserved names), also with an extension
// or blanks after it, which opens the device in any folder; or a name that
// ends in a dot or a blank, which the system drops, so that the name is
// another file's ("a.txt." is "a.txt"). `name` is in the ANSI code page.
// Never on POSIX, where only '/' and NUL are special.
bool IsReservedFileName(const std::string& name);

}  // namespace kv
