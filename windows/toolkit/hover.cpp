/*
 * Subclasses a control and reduces its stream of mouse messages to one call on entry and one on
 * leaving. The THover state lives on the heap, travels as the subclass's reference data and
 * belongs to HoverProc until the window is destroyed.
 */
#include "windows/toolkit/hover.h"

#include <commctrl.h>

namespace kv::win {

namespace {

struct THover {
    std::function<void(bool)> OnHover;
    bool Inside = false;
};

LRESULT CALLBACK HoverProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data) {
    auto* hover = reinterpret_cast<THover*>(data);
    switch (message) {
        case WM_MOUSEMOVE:
            if (!hover->Inside) {
                hover->Inside = true;
                // WM_MOUSELEAVE comes only on request, and one leave uses the request up, so each
                // entry asks again.
                TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, control, 0};
                TrackMouseEvent(&track);
                hover->OnHover(true);
            }
            break;
        case WM_MOUSELEAVE:
            hover->Inside = false;
            hover->OnHover(false);
            break;
        case WM_NCDESTROY:
            // This is the window's last message: the hook goes first, then the state it points to.
            RemoveWindowSubclass(control, &HoverProc, id);
            delete hover;
            return DefSubclassProc(control, message, wParam, lParam);
        default:
            break;
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace

void TrackHover(HWND control, std::function<void(bool inside)> onHover) {
    auto* hover = new THover{std::move(onHover)};
    // Without the subclass no WM_NCDESTROY would reach HoverProc, so the state is freed here.
    if (!SetWindowSubclass(control, &HoverProc, 1, reinterpret_cast<DWORD_PTR>(hover))) delete hover;
}

}  // namespace kv::win
