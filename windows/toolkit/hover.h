#pragma once
// Tells when the mouse enters and leaves a control (a link's underline on
// hover). The control must take mouse input: a static needs SS_NOTIFY.
#include <windows.h>

#include <functional>

namespace kv::win {

// `onHover(true)` when the mouse enters `control`, `onHover(false)` when it
// leaves; lasts as long as the control.
void TrackHover(HWND control, std::function<void(bool inside)> onHover);

}  // namespace kv::win
