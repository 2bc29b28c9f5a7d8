#pragma once
// The page's wording of a notice. A few of the engine's messages have one
// fixed English wording; a Spanish page gives them a Spanish sentence from
// the text table first (with the message's code), then the fixed wording.
#include <string>

#include "engine/notice.h"

namespace kv::web {

std::string PageNoticeText(const TNotice& notice);

}  // namespace kv::web
