/*
 * Creates a child window on a form, relays its controls' messages to that form and paints an
 * optional dotted outline. For the framed kind the constructor also records the corner size on the
 * window through SetFrameInset, where the text-fit check finds it, and OnDestroying takes it off
 * again.
 */
#include "windows/toolkit/panel.h"

#include "windows/toolkit/text_fit.h"

namespace kv::win {

namespace {

constexpr int kFrameCornerRadius = 6;

}  // namespace

TPanel::TPanel(TTBForm& form, int id, int x, int y, int width, int height, TPanelFrame frame, bool visible)
    : form_(form), frame_(frame) {
    // The far edges are scaled as sums, so two panels that meet at one coordinate still meet after
    // rounding.
    const RECT bounds{form.Scale(x), form.Scale(y), form.Scale(x + width), form.Scale(y + height)};
    CreateHandle(WS_EX_CONTROLPARENT, WS_CHILD | (visible ? WS_VISIBLE : 0u), L"", form.Handle(), bounds);
    SetWindowLongPtrW(Handle(), GWLP_ID, id);
    // The dotted frame's rounded corners reach this far in; texts keep clear of them.
    if (frame_ == TPanelFrame::DottedRoundRect) SetFrameInset(Handle(), form.Scale(kFrameCornerRadius));
}

// Window properties should be removed before their window is gone; without an inset this does
// nothing.
void TPanel::OnDestroying() { SetFrameInset(Handle(), 0); }

void TPanel::Adopt(HWND control) {
    RECT bounds;
    GetWindowRect(control, &bounds);
    // Screen to panel coordinates, as a child's position is relative to its parent: a control at
    // (130, 90) with the panel's client origin at (100, 50) lands at (30, 40).
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&bounds), 2);
    SetParent(control, Handle());
    SetWindowPos(control, nullptr, bounds.left, bounds.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TPanel::Contains(HWND window) const { return window && (window == Handle() || IsChild(Handle(), window)); }

LRESULT TPanel::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // The controls speak to the form.
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
            // The form's answer is returned, because a colour request's result is the brush the
            // control paints with.
            return SendMessageW(form_.Handle(), message, wParam, lParam);
        default:
            return TWindow::WndProc(message, wParam, lParam);
    }
}

void TPanel::OnPaint(HDC dc, const RECT& client) {
    if (frame_ != TPanelFrame::DottedRoundRect) return;
    HPEN pen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_WINDOWFRAME));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // RoundRect takes the corner ellipse's full width and height, so the radius of 6 is doubled to
    // 12 before scaling.
    const int round = form_.Scale(2 * kFrameCornerRadius);
    RoundRect(dc, client.left, client.top, client.right, client.bottom, round, round);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    // A pen can be deleted only once it is no longer selected, hence the restoring above.
    DeleteObject(pen);
}

}  // namespace kv::win
