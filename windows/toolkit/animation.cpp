/*
 * Draws a looping picture of a search or a copy with plain GDI calls. Open chooses the clip and
 * rewinds it, Play starts a timer, and each tick advances frame_ and invalidates the window;
 * OnPaint then works out every position from frame_ and the client size. Nothing but the frame
 * number is carried from one picture to the next.
 */
#include "windows/toolkit/animation.h"

namespace kv::win {

namespace {

constexpr UINT_PTR kFrameTimer = 1;
constexpr UINT kFrameMs = 90;
// One loop takes 24 frames of 90 ms, about 2.2 seconds.
constexpr int kFrames = 24;

}  // namespace

TAnimation::TAnimation(TTBForm& form, int x, int y, int width, int height) {
    // The far edges are scaled as sums, not as a separately scaled width and height, so they round
    // like neighbouring positions on the form.
    RECT frame{form.Scale(x), form.Scale(y), form.Scale(x + width), form.Scale(y + height)};
    CreateHandle(0, WS_CHILD | WS_VISIBLE, L"", form.Handle(), frame);
}

void TAnimation::Open(TAnimationClip clip) {
    clip_ = clip;
    frame_ = 0;
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TAnimation::Play() {
    playing_ = true;
    SetTimer(Handle(), kFrameTimer, kFrameMs, nullptr);
}

// frame_ is kept, so the last picture stays and a later Play goes on from it.
void TAnimation::Stop() {
    playing_ = false;
    KillTimer(Handle(), kFrameTimer);
}

void TAnimation::OnTimer(UINT_PTR) {
    frame_ = (frame_ + 1) % kFrames;
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TAnimation::DrawFolder(HDC dc, int x, int y, int size) const {
    HBRUSH brush = CreateSolidBrush(RGB(240, 200, 80));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, x, y + size / 5, x + size, y + size);
    Rectangle(dc, x, y + size / 10, x + size / 2, y + size / 5 + 1);
    // The old objects go back first, since a brush must not be deleted while a device context
    // still has it selected.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

void TAnimation::DrawSheet(HDC dc, int x, int y, int size) const {
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, x, y, x + size * 3 / 4, y + size);
    for (int line = 1; line < 4; ++line) {
        MoveToEx(dc, x + 2, y + line * size / 4, nullptr);
        LineTo(dc, x + size * 3 / 4 - 2, y + line * size / 4);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

void TAnimation::OnPaint(HDC dc, const RECT& client) {
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    const int height = client.bottom - client.top;
    const int size = height * 3 / 5;
    const int top = client.top + height - size - 4;
    if (clip_ == TAnimationClip::FindFolder) {
        const int left = client.left + 20;
        DrawFolder(dc, left, top, size);
        // The magnifier circles over the folder.
        const int step = frame_ % kFrames;
        // The offset grows for half the loop and shrinks for the other half. With size 48, frames
        // 6 and 18 both give 12 pixels and frame 12 gives the largest, 24.
        const int cx = left + size / 2 + (step < kFrames / 2 ? step : kFrames - step) * size / kFrames;
        const int cy = top + size / 2;
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        HPEN pen = CreatePen(PS_SOLID, 3, RGB(40, 40, 40));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        Ellipse(dc, cx - size / 4, cy - size / 4, cx + size / 4, cy + size / 4);
        MoveToEx(dc, cx + size / 6, cy + size / 6, nullptr);
        LineTo(dc, cx + size / 3, cy + size / 3);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        return;
    }
    const int from = client.left + 10;
    const int to = client.right - size - 10;
    DrawFolder(dc, from, top, size);
    DrawFolder(dc, to, top, size);
    // The sheet flies in an arc from the left folder to the right one.
    const int sheets = clip_ == TAnimationClip::CopyFiles ? 2 : 1;
    for (int i = 0; i < sheets; ++i) {
        // The second sheet runs half a loop ahead: at frame 0 it is at step 12, midway.
        const int step = (frame_ + i * kFrames / 2) % kFrames;
        const int x = from + (to - from) * step / kFrames;
        // A parabola that is 0 at step 0 and height / 2 at step 12. With height 80, step 6 gives
        // 108 * 40 / 144 = 30.
        const int arc = (step * (kFrames - step)) * (height / 2) / (kFrames * kFrames / 4);
        DrawSheet(dc, x + size / 4, top - arc + size / 4, size / 2);
    }
}

}  // namespace kv::win
