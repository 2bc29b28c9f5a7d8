#pragma once
// Where windows go: centred over a window, a rectangle or the screen, always
// pushed inside the work area of the monitor they land on.
#include <windows.h>

namespace kv::win {

// Centres `window` on `area` (screen pixels) within the work area of the
// monitor nearest to `area`.
void HTCenterWindow(HWND window, const RECT& area);
// Centres `window` on the window `over`; when either is no window, a plain
// Exception "[E:66301] Internal error." (a programming error).
void HTCenterForm(HWND window, HWND over);
// Centres `window` on the work area of the monitor of `reference` (the
// primary monitor when it is null).
void CenterOnScreen(HWND window, HWND reference);

}  // namespace kv::win
