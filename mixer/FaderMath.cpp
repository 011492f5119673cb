#include "mixer/FaderMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace FaderMath {
namespace {

constexpr int kScaleTop = 217; // the brightest red and green of the level scale

DWORD Clamp(std::uint64_t value, FaderBounds bounds) {
    if (value < bounds.minimum) return bounds.minimum;
    if (value > bounds.maximum) return bounds.maximum;
    return static_cast<DWORD>(value);
}

BYTE ToByte(double channel) {
    if (!(channel > 0.0)) return 0; // also NaN
    if (channel >= 255.0) return 255;
    return static_cast<BYTE>(channel);
}

BYTE ToByte(int channel) {
    return static_cast<BYTE>(std::clamp(channel, 0, 255));
}

COLORREF Rgb(BYTE red, BYTE green, BYTE blue) {
    return RGB(red, green, blue);
}

} // namespace

DWORD FaderPosition(FaderBounds bounds, DWORD louder) {
    if (bounds.maximum <= bounds.minimum) return 0;
    const double step = 100.0 / static_cast<double>(bounds.maximum - bounds.minimum);
    const double x = static_cast<double>(louder) * step - static_cast<double>(bounds.minimum) * step + 0.5;
    if (!(x > 0.0)) return 0;
    if (x >= static_cast<double>(kMaxPosition)) return kMaxPosition;
    return static_cast<DWORD>(std::floor(x));
}

DWORD LevelForPosition(FaderBounds bounds, DWORD position) {
    if (bounds.maximum <= bounds.minimum) return bounds.minimum;
    const std::uint64_t range = bounds.maximum - bounds.minimum;
    const std::uint64_t share = (range * std::min(position, kMaxPosition) + 99) / 100;
    return Clamp(bounds.minimum + share, bounds);
}

DWORD BalanceMarker(DWORD first, DWORD second, DWORD centre) {
    const std::uint64_t a = first, b = second, c = centre;
    if (a == b) return centre;
    if (a > b) return static_cast<DWORD>((b * c + a - 1) / a);
    // The ceiling of (a * c + b - 1) / b, which leaves one step more at the right end than at
    // the left: (0, 1) gives 2c + 1.
    const std::uint64_t ceiling = (a * c + b - 1 + b - 1) / b;
    return static_cast<DWORD>(2 * c + 1 - ceiling);
}

ChannelPair ValuesForMarker(DWORD marker, DWORD level, DWORD centre, FaderBounds bounds) {
    const std::uint64_t c = centre, v = level;
    const std::uint64_t m = std::min<std::uint64_t>(marker, 2 * c);
    if (c == 0 || m == c) return {Clamp(v, bounds), Clamp(v, bounds)};
    if (m < c) return {Clamp(v, bounds), Clamp(m * v / c, bounds)};
    return {Clamp((2 * c - m) * v / c, bounds), Clamp(v, bounds)};
}

std::vector<DWORD> ValuesForPosition(DWORD position, FaderBounds bounds, DWORD channelCount, DWORD marker,
                                     DWORD centre) {
    const DWORD level = LevelForPosition(bounds, position);
    if (channelCount <= 1) return {level};
    const ChannelPair pair = ValuesForMarker(marker, level, centre, bounds);
    std::vector<DWORD> values(channelCount);
    for (DWORD k = 0; k < channelCount; ++k) values[k] = k % 2 == 0 ? pair.first : pair.second;
    return values;
}

double ChannelRatio(DWORD first, DWORD second) {
    const double a = first, b = second;
    return a < b ? a / b : b / a;
}

int LevelColumns(DWORD position, int width) {
    if (width <= 0) return 0;
    const std::int64_t p = std::min(position, kMaxPosition);
    return static_cast<int>((p * width + 99) / 100);
}

COLORREF ScaleColour(int x, int width) {
    if (width <= 1) return Rgb(0, kScaleTop, 0);
    const double share = x * (kScaleTop / static_cast<double>(width - 1));
    return Rgb(ToByte(share), ToByte(kScaleTop - share), 0);
}

COLORREF GreyForm(COLORREF colour) {
    const double luma = (0.299 * GetRValue(colour) * 255 + 0.587 * GetGValue(colour) * 255 +
                         0.114 * GetBValue(colour) * 255) /
                        255;
    const BYTE grey = ToByte(luma);
    return Rgb(grey, grey, grey);
}

COLORREF BalanceColumnColour(int x, int centre, COLORREF endColour) {
    if (centre <= 1) return endColour;
    const double share = static_cast<double>(x) / (centre - 1);
    const double red = GetRValue(endColour) * share;
    const double green = kScaleTop + (GetGValue(endColour) - kScaleTop) * share;
    return Rgb(ToByte(red), ToByte(green), 0);
}

BYTE FadeAlpha(DWORD quieter, DWORD louder, DWORD minimum) {
    if (louder <= minimum) return 255;
    const std::uint64_t heard = quieter > minimum ? quieter - minimum : 0;
    const std::uint64_t range = louder - minimum;
    return static_cast<BYTE>(std::min<std::uint64_t>(255 * heard / range, 255));
}

COLORREF FadedColour(COLORREF full, BYTE alpha, COLORREF background) {
    const auto mix = [alpha](BYTE ink, BYTE back) {
        return ToByte(ink * alpha / 255 + back * (255 - alpha) / 255);
    };
    return Rgb(mix(GetRValue(full), GetRValue(background)), mix(GetGValue(full), GetGValue(background)),
               mix(GetBValue(full), GetBValue(background)));
}

COLORREF WedgeColour(DWORD position) {
    const double share = 2.17 * std::min(position, kMaxPosition);
    return Rgb(ToByte(share), ToByte(kScaleTop - share), 0);
}

COLORREF SoftColour(COLORREF background, COLORREF full) {
    const auto mix = [](BYTE back, BYTE ink) { return ToByte(back * 182 / 255 + ink * 73 / 255); };
    return Rgb(mix(GetRValue(background), GetRValue(full)), mix(GetGValue(background), GetGValue(full)),
               mix(GetBValue(background), GetBValue(full)));
}

COLORREF HighlightTint(COLORREF window, COLORREF highlight) {
    const auto tint = [](BYTE w, BYTE h) { return ToByte(w + (h - w) / 10); };
    return Rgb(tint(GetRValue(window), GetRValue(highlight)), tint(GetGValue(window), GetGValue(highlight)),
               tint(GetBValue(window), GetBValue(highlight)));
}

} // namespace FaderMath
