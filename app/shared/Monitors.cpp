#include "app/shared/Monitors.h"

#include <cstdint>

#include "library/Gdi.h"

bool IsRectOnMonitors(const RECT& rect) noexcept {
    // The centre in 64 bits: a rectangle read from storage may hold any four numbers.
    const auto middle = [](LONG a, LONG b) { return static_cast<LONG>((std::int64_t{a} + b) / 2); };
    const POINT points[] = {{rect.left, rect.top},
                            {rect.right, rect.top},
                            {rect.right, rect.bottom},
                            {rect.left, rect.bottom},
                            {middle(rect.left, rect.right), middle(rect.top, rect.bottom)}};
    for (const POINT& point : points) {
        const HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONULL);
        if (!monitor) return false;
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (!GetMonitorInfoW(monitor, &info) || !PtInRect(&info.rcWork, point)) return false;
    }
    return true;
}

int GetWorkAreaHeight(const RECT& rect, int fallback) noexcept {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    const HMONITOR monitor = MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST);
    if (!monitor || !GetMonitorInfoW(monitor, &info)) return fallback;
    return info.rcWork.bottom - info.rcWork.top;
}

bool BringWindowOntoMonitors(HWND window) noexcept {
    RECT rect{};
    if (!GetWindowRect(window, &rect) || IsRectOnMonitors(rect)) return false;
    MoveRectIntoWorkArea(rect);
    SetWindowPos(window, nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    return true;
}
