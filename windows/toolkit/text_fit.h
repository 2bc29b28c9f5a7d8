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
// applicable. The text of a label or memo must also stay inside the frame
// around it: a group box that holds it, or the frame its container draws.
TTextFit TextFit(HWND control);
// Tells TextFit that `container` draws a frame reaching `pixels` into its
// client area (0: none).
void SetFrameInset(HWND container, int pixels);

}  // namespace kv::win
