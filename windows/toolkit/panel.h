#pragma once
// A panel: a child window that holds controls of its own and hands their
// notifications and colour requests to the form, so the form handles them as
// if the controls were its own. It can draw a dotted rounded frame (the drop
// area's outline) below its controls.
#include <windows.h>

#include "windows/toolkit/form.h"
#include "windows/toolkit/window.h"

namespace kv::win {

enum class TPanelFrame { None, DottedRoundRect };

class TPanel : public TWindow {
public:
    // Placed in `form`'s 96-DPI client pixels; visible unless `visible` is false.
    TPanel(TTBForm& form, int id, int x, int y, int width, int height, TPanelFrame frame = TPanelFrame::None,
           bool visible = true);

    // Moves `control` (made on the form) into the panel at the same place on screen.
    void Adopt(HWND control);
    // True when `window` is the panel or one of its descendants.
    bool Contains(HWND window) const;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool PaintsItself() const override { return frame_ != TPanelFrame::None; }
    void OnDestroying() override;
    void OnPaint(HDC dc, const RECT& client) override;

private:
    TTBForm& form_;
    TPanelFrame frame_;
};

}  // namespace kv::win
