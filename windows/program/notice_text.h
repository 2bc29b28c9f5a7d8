#pragma once
// A session's message as the windows show it: worded in the chosen language,
// its fixed parts from UTF-8 and each piece (a path, a name) from ANSI.
#include <string>

#include "engine/notice.h"
#include "windows/toolkit/win_text.h"

namespace kv::win {

inline std::wstring NoticeToWide(const TNotice& notice) { return FilledTextToWide(NoticeFormat(notice), notice.Pieces); }

}  // namespace kv::win
