#pragma once
// Whether a control's text fits its rectangle, measured in the control's own
// font the way the control draws it. Every form answers the registered
// message TextFitMessage() (wParam: one of its controls) with TextFit(), so
// that a layout check from outside the program (the window tour) measures
// with the program's real fonts.
#include <windows.h>

namespace kv::win {

enum TTextFit : int { kTextFitNotApplicable = 0, kTextFits = 1, kTextDoesNotFit = 2 };

UINT TextFitMessage();
// Labels (without an intended ellipsis), push buttons, check boxes, group
// captions and read-only memos without a scroll bar; anything else is not
// applicable.
TTextFit TextFit(HWND control);

}  // namespace kv::win
