#include "windows/toolkit/window_placement.h"

#include "base/exception.h"

namespace kv::win {

namespace {

RECT WorkArea(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &info.rcWork, 0);
    return info.rcWork;
}

// The start of a span of `size` centred on [low, high), inside [workLow,
// workHigh); the low edge wins when the span is larger than the work area.
// Each end is halved on its own (truncating toward zero), so an odd size
// rounds the same way whatever the area's position.
int CenteredStart(LONG low, LONG high, int size, LONG workLow, LONG workHigh) {
    int start = (low + high) / 2 - size / 2;
    if (start + size > workHigh) start = workHigh - size;
    if (start < workLow) start = workLow;
    return start;
}

void MoveTo(HWND window, POINT position) {
    SetWindowPos(window, nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

POINT HTGetCenterWindowPosition(HWND window, const RECT& area, const RECT& workArea) {
    RECT frame{};
    GetWindowRect(window, &frame);
    return POINT{CenteredStart(area.left, area.right, frame.right - frame.left, workArea.left, workArea.right),
                 CenteredStart(area.top, area.bottom, frame.bottom - frame.top, workArea.top, workArea.bottom)};
}

POINT HTGetCenterWindowPosition(HWND window, HWND over) {
    RECT area{};
    GetWindowRect(over, &area);
    return HTGetCenterWindowPosition(window, area, WorkArea(MonitorFromWindow(over, MONITOR_DEFAULTTONEAREST)));
}

void HTCenterWindow(HWND window, const RECT& area) {
    HTCenterWindow(window, area, WorkArea(MonitorFromRect(&area, MONITOR_DEFAULTTONEAREST)));
}

void HTCenterWindow(HWND window, const RECT& area, const RECT& workArea) {
    MoveTo(window, HTGetCenterWindowPosition(window, area, workArea));
}

void HTCenterForm(HWND window, HWND over) {
    if (!window || !IsWindow(window) || !over || !IsWindow(over)) throw Exception("[E:66301] Internal error.");
    MoveTo(window, HTGetCenterWindowPosition(window, over));
}

void CenterOnScreen(HWND window, HWND reference) {
    const POINT origin{0, 0};
    HMONITOR monitor = reference ? MonitorFromWindow(reference, MONITOR_DEFAULTTOPRIMARY)
                                 : MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY);
    const RECT work = WorkArea(monitor);
    HTCenterWindow(window, work, work);
}

}  // namespace kv::win
