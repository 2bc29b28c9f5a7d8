#pragma once
// What a message of the session says, before any front end words it: a text
// of the two-language table and the pieces (paths, names, numbers) that fill
// its "%s" in order. A few messages have one fixed English wording; they
// carry it as Format instead of an id. Pieces are in the files' code page,
// the table's texts UTF-8, so a front end converts each part on its own.
#include <optional>
#include <string>
#include <vector>

#include "texts/ui_text.h"

namespace kv {

struct TNotice {
    std::optional<TextId> Id;
    std::string Format;  // the fixed wording when there is no Id
    std::vector<std::string> Pieces;
};

inline TNotice TableNotice(TextId id, std::vector<std::string> pieces) {
    return TNotice{id, std::string(), std::move(pieces)};
}
inline TNotice FixedNotice(std::string format, std::vector<std::string> pieces) {
    return TNotice{std::nullopt, std::move(format), std::move(pieces)};
}

// The wording with its "%s" still open: the table text in the current language, or Format.
const std::string& NoticeFormat(const TNotice& notice);
// The wording filled with the pieces.
std::string NoticeText(const TNotice& notice);

}  // namespace kv
