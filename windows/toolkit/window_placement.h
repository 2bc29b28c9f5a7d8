#pragma once
// Where windows go: centred over a window, a rectangle or the screen, always
// pushed inside a work area (the left and top edges win when the window is
// larger than it).
#include <windows.h>

namespace kv::win {

// The top-left corner that centres `window` (its current size) on `area`,
// kept inside `workArea` (all in screen pixels).
POINT HTGetCenterWindowPosition(HWND window, const RECT& area, const RECT& workArea);
// The same over the window `over`, inside the work area of the monitor
// nearest to `over`.
POINT HTGetCenterWindowPosition(HWND window, HWND over);
// Centres `window` on `area` within the work area of the monitor nearest to
// `area`.
void HTCenterWindow(HWND window, const RECT& area);
// Centres `window` on `area` within `workArea`.
void HTCenterWindow(HWND window, const RECT& area, const RECT& workArea);
// Centres `window` on the window `over`; when either is no window, a plain
// Exception "[E:66301] Internal error." (a programming error).
void HTCenterForm(HWND window, HWND over);
// Centres `window` on the work area of the monitor of `reference` (the
// primary monitor when it is null).
void CenterOnScreen(HWND window, HWND reference);

}  // namespace kv::win
