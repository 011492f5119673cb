// The arithmetic of a device pane: its content heights per view, how it shares its height among
// its lines, and the numbers that tell twin names apart.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "mixer/AudioDevice.h"

using namespace VolarixMixer;

namespace {

std::vector<std::wstring> Numbered(std::vector<const wchar_t*> names) {
    std::vector<MStringEx<wchar_t>> strings(names.begin(), names.end());
    NumberTwins(strings);
    std::vector<std::wstring> result;
    for (const auto& s : strings) result.emplace_back(s.View());
    return result;
}

} // namespace

TEST_CASE("a tall line gets room in proportion to its full height, a short one at least its minimum") {
    const LineHeights lines[] = {{300, 0, 80, 0}, {100, 0, 80, 0}};
    // 214 - 2 × 7 = 200 to share: 150 and 50, but 50 is below 80, so the first gets 200 - 80.
    CHECK(DeviceLayout::ShareHeights(lines, 214) == std::vector<int>{120, 80});
    const auto spans = DeviceLayout::StackLines(lines, 214);
    REQUIRE(spans.size() == 2);
    CHECK(spans[0].top == 7);
    CHECK(spans[0].bottom == 127);
    CHECK(spans[1].top == 134);
    CHECK(spans[1].bottom == 214);
}

TEST_CASE("lines below the bottom of a window too low for their minimums are cut, never inverted") {
    const LineHeights lines[] = {{200, 0, 90, 0}, {200, 0, 90, 0}, {200, 0, 90, 0}};
    // Each keeps its minimum of 90 until the bottom: the second is cut there, and the third, which
    // starts below it, is left with nothing.
    const DeviceLayout::LineSpan expected[] = {{7, 97}, {104, 150}, {157, 157}};
    const auto spans = DeviceLayout::StackLines(lines, 150);
    REQUIRE(spans.size() == std::size(expected));
    for (size_t i = 0; i < spans.size(); ++i) {
        CAPTURE(i);
        CHECK(spans[i].top == expected[i].top);
        CHECK(spans[i].bottom == expected[i].bottom);
    }
}

TEST_CASE("shares of tall windows do not overflow") {
    // 100000 × 300000 does not fit 32 bits; the shares stay proportional.
    const LineHeights lines[] = {{100000, 0, 10, 0}, {200000, 0, 10, 0}};
    CHECK(DeviceLayout::ShareHeights(lines, 300014) == std::vector<int>{100000, 200000});
}

TEST_CASE("content heights follow the view: every line, the selected one, or its rows only") {
    const LineHeights lines[] = {{200, 150, 90, 40}, {120, 80, 70, 30}};
    struct Case {
        AppearanceMode view;
        int content;
        int minimum;
    };
    const Case cases[] = {
        {Standard, 200 + 120 + 14, 90 + 70 + 14},
        {Minimal2, 120 + 7, 70 + 7},
        {Minimal1, 80 + 7, 30 + 7},
        {Minimal1Lines, 80 + 7, 30 + 7},
        {Minimal1Mixers, 80 + 7, 30 + 7},
        {Minimal1Faders, 80 + 7, 30 + 7},
    };
    for (const Case& c : cases) {
        CAPTURE(static_cast<int>(c.view));
        CHECK(DeviceLayout::ContentHeight(c.view, lines, 1) == c.content);
        CHECK(DeviceLayout::MinimumContentHeight(c.view, lines, 1) == c.minimum);
    }
    CHECK(DeviceLayout::ContentHeight(Standard, {}, 0) == 0);
}

TEST_CASE("names that occur more than once are numbered in order; the others stay") {
    CHECK(Numbered({L"Master Volume", L"Master Volume"}) ==
          std::vector<std::wstring>{L"Master Volume-1", L"Master Volume-2"});
    CHECK(Numbered({L"Wave", L"Wave", L"Wave"}) ==
          std::vector<std::wstring>{L"Wave-1", L"Wave-2", L"Wave-3"});
    CHECK(Numbered({L"A", L"B", L"C", L"D", L"D"}) ==
          std::vector<std::wstring>{L"A", L"B", L"C", L"D-1", L"D-2"});
    // Names that differ only in case are different names.
    CHECK(Numbered({L"Mic", L"mic"}) == std::vector<std::wstring>{L"Mic", L"mic"});
}
