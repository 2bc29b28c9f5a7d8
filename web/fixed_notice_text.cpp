/*
 * Puts a translated sentence in front of a notice whose English wording is fixed. The notice's
 * format, less its code, is looked up in a small table; a hit fills that row's sentence, and the
 * ordinary text follows on the next line. Notices with an Id, an English page and unknown wordings
 * get the ordinary text alone.
 */
#include "web/fixed_notice_text.h"

#include <optional>

namespace kv::web {

namespace {

struct TFixedWording {
    const char* Format;  // the fixed wording after its "[E:code] ", if it has one
    bool HasCode;
    TextId Sentence;     // filled with the code (when there is one), then the pieces
};

// Format is compared whole, with its %s and line break, so it must equal the engine's string
// exactly. HasCode tells apart rows with the same wording.
constexpr TFixedWording kFixedWordings[] = {
    {"Error in file \"%s\".\r\nFile header not found.", true, IDS_WEB_FIXED_HEADER_NOT_FOUND},
    {"Invalid file %s", true, IDS_WEB_FIXED_INVALID_CODE},
    {"Invalid file %s", false, IDS_WEB_FIXED_INVALID},
    {"Invalid file \"%s\", or encrypted by an incompatible version", false, IDS_WEB_FIXED_INCOMPATIBLE},
};

// "[E:16668] rest" -> code "16668" and "rest".
std::optional<std::string> SplitCode(const std::string& format, std::string& rest) {
    if (format.rfind("[E:", 0) != 0) return std::nullopt;
    const std::size_t close = format.find("] ");
    if (close == std::string::npos) return std::nullopt;
    rest = format.substr(close + 2);
    // In "[E:16668] rest" the bracket is at 8, so the code is the 5 characters from 3 and the rest
    // starts at 10.
    return format.substr(3, close - 3);
}

std::optional<std::string> TableSentence(const TNotice& notice) {
    std::string rest = notice.Format;
    const std::optional<std::string> code = SplitCode(notice.Format, rest);
    for (const TFixedWording& wording : kFixedWordings) {
        if (wording.HasCode != code.has_value() || rest != wording.Format) continue;
        std::vector<std::string> pieces;
        if (code) pieces.push_back(*code);
        pieces.insert(pieces.end(), notice.Pieces.begin(), notice.Pieces.end());
        return FormatText(UiText(wording.Sentence), pieces);
    }
    return std::nullopt;
}

}  // namespace

std::string PageNoticeText(const TNotice& notice) {
    const std::string text = NoticeText(notice);
    if (notice.Id || UiLanguage() == TLanguage::English) return text;
    const std::optional<std::string> sentence = TableSentence(notice);
    return sentence ? *sentence + "\n" + text : text;
}

}  // namespace kv::web
