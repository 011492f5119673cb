#pragma once
// What the main window draws itself: the drop-down arrow of its mode buttons, and the colours of
// the auto-exit and idle indicator, as functions of values.
#include <windows.h>

#include <cstdint>

// The drop-down arrow: rows 7, 5, 3 and 1 pixels wide from (x - 1, y - 1) down to (x + 2, y + 2).
void DrawGlyphLines(HDC dc, int x, int y, COLORREF colour);

namespace MainWindowDrawing {

// Each channel of `ink` moved `numerator`/`denominator` of the way toward `face`, rounded toward
// `ink`.
constexpr COLORREF Blend(COLORREF ink, COLORREF face, int numerator, int denominator) noexcept {
    const auto channel = [&](int shift) {
        const int from = static_cast<int>((ink >> shift) & 0xFF);
        const int to = static_cast<int>((face >> shift) & 0xFF);
        return static_cast<COLORREF>(from + numerator * (to - from) / denominator) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

// The bar of the indicator for the value `percent` in an indicator `width` pixels wide: nothing
// up to 21; from 22 to 28 a short bar that darkens from the lighter of the face and grey colours
// toward the darker one; above 28 a grey bar of that per cent of the width. Outside the auto-exit
// countdown the bar starts one pixel in.
struct IndicatorBar {
    int left = 0;
    int right = 0; // may lie beyond the indicator, which clips it
    COLORREF colour = 0;

    constexpr bool IsEmpty() const noexcept { return right <= left; }
    constexpr bool operator==(const IndicatorBar&) const = default;
};

constexpr IndicatorBar IndicatorBarFor(std::uint32_t percent, int width, bool autoExit, COLORREF face,
                                       COLORREF grey) noexcept {
    constexpr std::uint32_t kFirstVisible = 22;
    constexpr std::uint32_t kFullColour = 29;
    const int left = autoExit ? 0 : 1;
    if (percent < kFirstVisible) return {};
    if (percent >= kFullColour)
        return {left, static_cast<int>(static_cast<std::int64_t>(width) * percent / 100), grey};
    const auto channel = [&](int shift) {
        const int a = static_cast<int>((face >> shift) & 0xFF);
        const int b = static_cast<int>((grey >> shift) & 0xFF);
        const int lighter = a > b ? a : b;
        const int distance = a > b ? a - b : b - a;
        return static_cast<COLORREF>(lighter - distance * static_cast<int>(percent - 21) / 7) << shift;
    };
    return {left, width * 28 / 100, channel(0) | channel(8) | channel(16)};
}

} // namespace MainWindowDrawing
