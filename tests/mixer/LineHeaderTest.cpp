// The arithmetic of a line's header: the shortened name, the wave of the chosen line, the idle bar
// and the sort arrows.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "mixer/DestinationLine.h"

namespace {

// Ten pixels a character, so that widths read as character counts.
int TenPerCharacter(const MStringEx<wchar_t>& text) {
    return static_cast<int>(text.Length()) * 10;
}

std::wstring Shortened(const wchar_t* name, int available) {
    return std::wstring(LineHeader::ShortenToWidth(name, available, TenPerCharacter).View());
}

int Channel(COLORREF colour, int channel) {
    return channel == 0 ? GetRValue(colour) : channel == 1 ? GetGValue(colour) : GetBValue(colour);
}

// The largest distance of any column's channel from the base, over two periods of the wave.
int LargestSwing(COLORREF base, double phase, int channel) {
    const LineHeader::Wave wave(base, phase, 100);
    int largest = 0;
    for (int d = 0; d < 100; ++d)
        largest = std::max(largest, std::abs(Channel(wave.At(d), channel) - Channel(base, channel)));
    return largest;
}

} // namespace

TEST_CASE("a name too wide for its label loses its last words, one ellipsis at the end") {
    const std::wstring ellipsis(1, LineHeader::kEllipsis);
    CHECK(Shortened(L"Front Mic Volume", 160) == L"Front Mic Volume");
    CHECK(Shortened(L"Front Mic Volume", 150) == L"Front Mic" + ellipsis);
    CHECK(Shortened(L"Front Mic Volume", 90) == L"Front" + ellipsis);
    // Without a blank left the text stays as it is, and the label cuts it.
    CHECK(Shortened(L"Front Mic Volume", 30) == L"Front" + ellipsis);
    CHECK(Shortened(L"Microphone", 30) == L"Microphone");
}

TEST_CASE("the wave swings each channel around the button face by at most 40, and less near 0 or 255") {
    constexpr double kFullSwing = 12.5; // sin(φ π / 25) = 1
    const COLORREF face = RGB(212, 208, 0);
    CHECK(LargestSwing(face, kFullSwing, 0) == 40);
    CHECK(LargestSwing(face, kFullSwing, 1) == 40);
    CHECK(LargestSwing(face, kFullSwing, 2) == 0);
    CHECK(LargestSwing(RGB(250, 20, 128), kFullSwing, 0) == 5);
    CHECK(LargestSwing(RGB(250, 20, 128), kFullSwing, 1) == 20);
    CHECK(LargestSwing(RGB(255, 255, 255), kFullSwing, 0) == 0);
    // The swing starts at nothing, and is back to nearly nothing when the animation stops.
    CHECK(LargestSwing(face, 0.0, 0) == 0);
    CHECK(LargestSwing(face, 25.1327408, 0) <= 1);
}

TEST_CASE("the wave travels to the right as the phase grows") {
    const COLORREF face = RGB(200, 200, 200);
    const double step = 0.251327408;
    // Distances count from the right end. With a period of 50 pixels (reference width 100), four
    // steps of the animation bring what stood `shift` pixels further left to distance d.
    const double k = 6.2831852 / 50;
    const int shift = static_cast<int>(std::lround(4 * step / k));
    const LineHeader::Wave before(face, 10.0, 100);
    const LineHeader::Wave after(face, 10.0 + 4 * step, 100);
    int matching = 0;
    for (int d = 0; d < 50; ++d)
        if (std::abs(Channel(before.At(d + shift), 0) - Channel(after.At(d), 0)) <= 3) ++matching;
    CHECK(matching >= 45);
}

TEST_CASE("the idle bar fills over five seconds and stays full however long the user is away") {
    struct Case {
        DWORD idleMs;
        int width;
        int length;
    };
    const Case cases[] = {
        {0, 8, 0},
        {2500, 8, 4},
        {2600, 8, 4},
        {5000, 8, 8},
        {60000, 8, 8},
        {4000000000u, 8, 8},
        {0xFFFFFFFFu, 100, 100},
        {1000, 0, 0},
        {1000, -2, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.idleMs);
        CAPTURE(c.width);
        CHECK(LineHeader::IdleBarLength(c.idleMs, c.width) == c.length);
    }
}

TEST_CASE("the sort arrows are nine pixels pointing down from their wide row, or up to their tip") {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 10, 10);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const auto draw = [&](bool down) {
        const RECT all{0, 0, 10, 10};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        LineHeader::DrawSortArrow(dc, RGB(0, 0, 0), 2, 4, down);
        std::wstring rows;
        for (int y = 2; y <= 6; ++y) {
            for (int x = 2; x <= 6; ++x) rows += GetPixel(dc, x, y) == RGB(0, 0, 0) ? L'#' : L'.';
            rows += L'/';
        }
        return rows;
    };
    CHECK(draw(true) == L"...../...../#####/.###./..#../");
    CHECK(draw(false) == L"...../..#../.###./#####/...../");
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}
