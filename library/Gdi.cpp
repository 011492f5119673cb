#include "library/Gdi.h"

#include <algorithm>

template <class Change>
bool MFontShell::Derive(Change change) noexcept {
    LOGFONTW font{};
    if (GetObjectW(handle_, sizeof font, &font) != sizeof font) return false;
    change(font);
    const HFONT derived = CreateFontIndirectW(&font);
    if (!derived) return false;
    handle_ = derived;
    return true;
}

bool MFontShell::WithWeight(LONG weight) noexcept {
    return Derive([weight](LOGFONTW& font) {
        if (weight != 0) font.lfWeight = std::clamp(weight, LONG{0}, LONG{1000});
    });
}

bool MFontShell::Enlarged(LONG amount) noexcept {
    return Derive([amount](LOGFONTW& font) { font.lfHeight -= amount; });
}

void DrawFrame3D(HDC dc, const RECT& rect, HBRUSH light, bool sunken, HBRUSH dark, HBRUSH face) noexcept {
    const HBRUSH first = sunken ? dark : light;
    const HBRUSH second = sunken ? light : dark;
    const auto [left, top, right, bottom] = rect;
    FillRect(dc, &rect, face);
    const RECT leftEdge{left, top, left + 1, bottom}, topEdge{left, top, right, top + 1};
    const RECT rightEdge{right - 1, top + 1, right, bottom}, bottomEdge{left + 1, bottom - 1, right, bottom};
    FillRect(dc, &leftEdge, first);
    FillRect(dc, &topEdge, first);
    FillRect(dc, &rightEdge, second);
    FillRect(dc, &bottomEdge, second);
}

RECT& MoveRectIntoWorkArea(RECT& rect) noexcept {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor)) return rect;
    const RECT& work = monitor.rcWork;
    const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
    rect.left = std::max(work.left, std::min(work.right - width, rect.left));
    rect.right = rect.left + width;
    rect.top = std::max(work.top, std::min(work.bottom - height, rect.top));
    rect.bottom = rect.top + height;
    return rect;
}
