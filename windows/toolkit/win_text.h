#pragma once
// Text for the windows: conversions between the system's ANSI code page (the
// engine's paths and strings), UTF-8 (the portable texts) and the wide strings
// windows show, and the string-table texts of the chosen language.
#include <initializer_list>
#include <string>
#include <vector>

#include "texts/ui_text.h"

namespace kv::win {

// ANSI (system code page) to UTF-16, up to the first NUL; a failed
// conversion raises CWin32Error with the system's error.
std::wstring AnsiToWide(const std::string& text);
// UTF-16 to ANSI as the system's own A-suffixed calls convert: a character
// the code page lacks becomes a look-alike ("best fit") or '?'. For texts
// shown or typed, never for a path the program will open.
std::string WideToAnsi(const std::wstring& text);
// A path from the system goes through WideToAnsiExact (platform/win32/ansi_text.h).
std::wstring Utf8ToWide(const std::string& text);
// The engine's messages join UTF-8 texts with ANSI paths. A text of the table
// (in the chosen language) with its "%s" filled in is converted piece by piece,
// each from its own encoding; any other text is taken as UTF-8 when it is all
// valid UTF-8, else as ANSI.
std::wstring MessageToWide(const std::string& text);
// A text whose fixed parts are UTF-8 (`format`, a table text or a fixed
// wording) with each "%s" filled by the next piece, an ANSI text.
std::wstring FilledTextToWide(const std::string& format, const std::vector<std::string>& pieces);

// The language the string tables are read in (chosen once at start-up).
void SetResourceLanguage(bool spanish);
bool ResourceLanguageIsSpanish();
// The text of `id` from the program's string table in the chosen language;
// the English entry when that language lacks it. A missing id raises
// CLogicError (a programming error).
std::wstring ResText(TextId id);
// ResText(id) with each "%s" replaced by the next argument.
std::wstring FormatResText(TextId id, std::initializer_list<std::wstring> arguments);

}  // namespace kv::win
