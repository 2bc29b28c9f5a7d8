#pragma once
// The text of the warning that lists running family programs: a header, one
// line per listed program in table order ("display name" (executable)), a
// blank line, the request to close them and, only when the main encryption
// program is listed, a note on how to close it. Header, request and note
// exist in English and Spanish; the program lines are the same in both.
#include <cstddef>

#include "installer_helper/family_programs.h"
#include "installer_helper/ui_language.h"

namespace kv::installer {

// The buffer the warning is built in. The longest warning (every program
// listed, in either language) fits; warning_text.cpp checks that at compile
// time.
inline constexpr std::size_t kWarningBufferSize = 1524;

// Writes the warning for the programs marked in `listed` into `buffer` of
// `size` bytes (size >= 1) and returns its length. Never writes past the
// buffer: a text that does not fit is cut off, NUL-terminated.
std::size_t ComposeWarningText(const bool (&listed)[kFamilyProgramCount], TextLanguage language,
                               char* buffer, std::size_t size);

}  // namespace kv::installer
