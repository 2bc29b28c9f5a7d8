#pragma once
// The user-visible texts in English and Spanish (resources/strings.def) and
// the language they are shown in. The language is chosen once at start-up;
// texts are UTF-8 here (the Windows resources are generated from the same file).
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

enum TextId : int {
#define KV_TEXT(id, symbol, english, spanish) symbol = id,
#include "resources/strings.def"
#undef KV_TEXT
};

enum class TLanguage { English, Spanish };

void SetUiLanguage(TLanguage language);
TLanguage UiLanguage();

// The text in the current language. An id that is not in the table raises
// CLogicError (a programming error).
const std::string& UiText(TextId id);
// The text of `id` in `language`, whatever the current language is.
const std::string& UiText(TextId id, TLanguage language);

// `format` with each "%s" replaced by the next argument, in order; extra
// "%s" are left as they are, extra arguments are ignored.
std::string FormatText(const std::string& format, const std::vector<std::string>& arguments);
inline std::string FormatUiText(TextId id, const std::string& argument) { return FormatText(UiText(id), {argument}); }
// A text that counts, with `count` filled in: `one` (its _ONE singular) when
// the count is 1, else `many`.
std::string FormatCountText(TextId many, TextId one, std::uint64_t count);

// A button caption without its '&' access-key mark, and the access key
// itself (lower case; 0 when there is none).
std::string WithoutAccessMark(const std::string& caption);
char AccessKey(const std::string& caption);

}  // namespace kv
