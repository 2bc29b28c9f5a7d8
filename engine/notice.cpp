/*
 * Takes a notice's wording from the text table or its own Format, then fills it.
 */
#include "engine/notice.h"

namespace kv {

const std::string& NoticeFormat(const TNotice& notice) { return notice.Id ? UiText(*notice.Id) : notice.Format; }

std::string NoticeText(const TNotice& notice) { return FormatText(NoticeFormat(notice), notice.Pieces); }

}  // namespace kv
