/*
 * Centres a window on a rectangle without changing its size, stacking order or activation.
 * HTCenterForm and CenterOnScreen only find the rectangle, a window's frame or a monitor's work
 * area, and leave the placing to HTCenterWindow.
 */
#include "shell/win32/window_placement.h"

#include "base/exception.h"

namespace kv::win {

namespace {

RECT WorkArea(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    // A monitor that cannot be queried is replaced by the primary monitor's work area.
    if (!GetMonitorInfoW(monitor, &info)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &info.rcWork, 0);
    return info.rcWork;
}

}  // namespace

void HTCenterWindow(HWND window, const RECT& area) {
    RECT frame;
    GetWindowRect(window, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    int left = area.left + ((area.right - area.left) - width) / 2;
    int top = area.top + ((area.bottom - area.top) - height) / 2;
    const RECT work = WorkArea(MonitorFromRect(&area, MONITOR_DEFAULTTONEAREST));
    if (left + width > work.right) left = work.right - width;
    if (top + height > work.bottom) top = work.bottom - height;
    // Left and top are corrected last, so a window larger than the work area keeps its top left
    // corner visible: 2000 wide on 0 to 1920 gives -80, then 0.
    if (left < work.left) left = work.left;
    if (top < work.top) top = work.top;
    SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void HTCenterForm(HWND window, HWND over) {
    RECT area;
    if (!window || !IsWindow(window) || !over || !IsWindow(over) || !GetWindowRect(over, &area))
        throw Exception("[E:66301] Internal error.");
    HTCenterWindow(window, area);
}

void CenterOnScreen(HWND window, HWND reference) {
    const POINT origin{0, 0};
    HMONITOR monitor = reference ? MonitorFromWindow(reference, MONITOR_DEFAULTTOPRIMARY)
                                 : MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY);
    HTCenterWindow(window, WorkArea(monitor));
}

}  // namespace kv::win
