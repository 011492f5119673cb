#include "mixer/FaderMath.h"

#include <doctest/doctest.h>

#include <cmath>
#include <vector>

using namespace FaderMath;

namespace {

constexpr FaderBounds k16Bit{0, 65535};
constexpr FaderBounds kFull{0, 0xFFFFFFFF};
constexpr DWORD kCentre = 20;

} // namespace

TEST_CASE("the position is the louder channel's share of the range, halves rounded up") {
    struct Case {
        FaderBounds bounds;
        DWORD louder;
        DWORD position;
    };
    const Case cases[] = {
        {k16Bit, 32768, 50},
        {k16Bit, 0, 0},
        {k16Bit, 65535, 100},
        {k16Bit, 327, 0},
        {k16Bit, 328, 1},
        {{1000, 2000}, 999, 0},
        {{1000, 2000}, 2500, 100},
        {{1000, 2000}, 1500, 50},
        {{5, 5}, 5, 0},
        {{5, 5}, 9, 0},
        {kFull, 0xFFFFFFFF, 100},
        {kFull, 0x80000000, 50},
        {{0xFFFFFFF0, 0xFFFFFFFF}, 0xFFFFFFF8, 53},
    };
    for (const Case& c : cases) {
        CAPTURE(c.louder);
        CHECK(FaderPosition(c.bounds, c.louder) == c.position);
    }
}

TEST_CASE("a position's level lies within the bounds and shows that position again") {
    CHECK(LevelForPosition(k16Bit, 50) == 32768);
    CHECK(LevelForPosition(k16Bit, 0) == 0);
    CHECK(LevelForPosition(k16Bit, 100) == 65535);
    CHECK(LevelForPosition({1000, 2000}, 0) == 1000);
    CHECK(LevelForPosition({1000, 2000}, 130) == 2000);
    CHECK(LevelForPosition({7, 7}, 60) == 7);
    CHECK(LevelForPosition(kFull, 100) == 0xFFFFFFFF);
    for (const FaderBounds bounds : {k16Bit, kFull, FaderBounds{1000, 2000}, FaderBounds{3, 0xFFFFFFFE}})
        for (DWORD p = 0; p <= 100; ++p) CHECK(FaderPosition(bounds, LevelForPosition(bounds, p)) == p);
}

TEST_CASE("the balance marker follows the channel values") {
    struct Case {
        DWORD first, second, marker;
    };
    const Case cases[] = {
        {32768, 0, 0},
        {32768, 16384, 10},
        {16384, 32768, 30},
        {0, 32768, 40},
        {500, 500, 20},
        {0, 0, 20},
        {0, 1, 41},
        {1, 65535, 39},
        {65535, 1, 1},
        {0xFFFFFFFF, 0, 0},
        {0, 0xFFFFFFFF, 40},
        {0xFFFFFFFF, 0x7FFFFFFF, 10},
        {0x7FFFFFFF, 0xFFFFFFFF, 30},
    };
    for (const Case& c : cases) {
        CAPTURE(c.first);
        CAPTURE(c.second);
        CHECK(BalanceMarker(c.first, c.second, kCentre) == c.marker);
    }
}

TEST_CASE("changing the volume keeps the balance") {
    // The louder channel takes the level, the quieter keeps its proportion.
    const DWORD marker = BalanceMarker(32768, 16384, kCentre);
    CHECK(ValuesForPosition(50, k16Bit, 2, marker, kCentre) == std::vector<DWORD>{32768, 16384});
    CHECK(ValuesForPosition(50, k16Bit, 2, 30, kCentre) == std::vector<DWORD>{16384, 32768});
    CHECK(ValuesForPosition(50, k16Bit, 2, kCentre, kCentre) == std::vector<DWORD>{32768, 32768});
    CHECK(ValuesForPosition(50, k16Bit, 1, 3, kCentre) == std::vector<DWORD>{32768});
    CHECK(ValuesForPosition(100, k16Bit, 6, 30, kCentre) ==
          std::vector<DWORD>{32767, 65535, 32767, 65535, 32767, 65535});
    CHECK(ValuesForPosition(100, kFull, 2, 10, kCentre) == std::vector<DWORD>{0xFFFFFFFF, 0x7FFFFFFF});
}

TEST_CASE("values for a marker stay within the bounds") {
    CHECK(ValuesForMarker(0, 65535, kCentre, k16Bit) == ChannelPair{65535, 0});
    CHECK(ValuesForMarker(40, 65535, kCentre, k16Bit) == ChannelPair{0, 65535});
    CHECK(ValuesForMarker(15, 40000, kCentre, k16Bit) == ChannelPair{40000, 30000});
    // The marker of (0, 1) counts as the right end rather than wrapping the first channel.
    CHECK(ValuesForMarker(41, 65535, kCentre, k16Bit) == ChannelPair{0, 65535});
    CHECK(ValuesForMarker(BalanceMarker(0, 1, kCentre), 1, kCentre, k16Bit) == ChannelPair{0, 1});
    // A raised minimum: the quieter channel stops at it, a level beyond the range is brought in.
    CHECK(ValuesForMarker(0, 2000, kCentre, {1000, 2000}) == ChannelPair{2000, 1000});
    CHECK(ValuesForMarker(30, 1800, kCentre, {1000, 2000}) == ChannelPair{1000, 1800});
    CHECK(ValuesForMarker(20, 70000, kCentre, k16Bit) == ChannelPair{65535, 65535});
    CHECK(ValuesForPosition(0, {1000, 2000}, 2, 5, kCentre) == std::vector<DWORD>{1000, 1000});
    CHECK(ValuesForMarker(5, 0xFFFFFFFF, kCentre, kFull) == ChannelPair{0xFFFFFFFF, 0x3FFFFFFF});
}

TEST_CASE("the channel ratio is 1 when centred and smaller further off") {
    CHECK(ChannelRatio(400, 400) == 1.0);
    CHECK(ChannelRatio(100, 400) == 0.25);
    CHECK(ChannelRatio(400, 100) == 0.25);
    CHECK(ChannelRatio(0xFFFFFFFF, 0) == 0.0);
    CHECK(std::isnan(ChannelRatio(0, 0)));
}

TEST_CASE("the level scale runs from green to red") {
    CHECK(LevelColumns(0, 101) == 0);
    CHECK(LevelColumns(1, 101) == 2);
    CHECK(LevelColumns(50, 101) == 51);
    CHECK(LevelColumns(100, 101) == 101);
    CHECK(ScaleColour(0, 101) == RGB(0, 217, 0));
    CHECK(ScaleColour(100, 101) == RGB(217, 0, 0));
    CHECK(ScaleColour(50, 101) == RGB(108, 108, 0));
    CHECK(ScaleColour(0, 1) == RGB(0, 217, 0));
    CHECK(WedgeColour(0) == RGB(0, 217, 0));
    CHECK(WedgeColour(50) == RGB(108, 108, 0));
    CHECK(WedgeColour(100) == RGB(217, 0, 0));
}

TEST_CASE("inactive entries are drawn in the luma of their colour") {
    CHECK(GreyForm(RGB(0, 217, 0)) == RGB(127, 127, 127));
    CHECK(GreyForm(RGB(217, 0, 0)) == RGB(64, 64, 64));
    CHECK(GreyForm(RGB(255, 255, 255)) == RGB(255, 255, 255));
    CHECK(GreyForm(0) == 0);
}

TEST_CASE("the quieter half of the balance fades into the background") {
    const COLORREF white = RGB(255, 255, 255);
    CHECK(FadeAlpha(0, 65535, 0) == 0);
    CHECK(FadeAlpha(32768, 65535, 0) == 127);
    CHECK(FadeAlpha(65535, 65535, 0) == 255);
    CHECK(FadeAlpha(0xFFFFFFFE, 0xFFFFFFFF, 0) == 254);
    CHECK(FadeAlpha(500, 2000, 1000) == 0);
    CHECK(FadeAlpha(1000, 1000, 1000) == 255);
    CHECK(FadedColour(RGB(200, 100, 0), 255, white) == RGB(200, 100, 0));
    CHECK(FadedColour(RGB(200, 100, 0), 0, white) == white);
    CHECK(FadedColour(RGB(200, 100, 0), 127, white) == RGB(227, 177, 128));
    CHECK(BalanceColumnColour(0, 20, RGB(108, 108, 0)) == RGB(0, 217, 0));
    CHECK(BalanceColumnColour(19, 20, RGB(108, 108, 0)) == RGB(108, 108, 0));
}

TEST_CASE("soft wedge pixels and the highlight tint lean toward the background") {
    CHECK(SoftColour(RGB(255, 255, 255), RGB(0, 217, 0)) == RGB(182, 244, 182));
    CHECK(HighlightTint(RGB(255, 255, 255), RGB(49, 106, 197)) == RGB(235, 241, 250));
    CHECK(HighlightTint(RGB(0, 0, 0), RGB(255, 255, 255)) == RGB(25, 25, 25));
}
