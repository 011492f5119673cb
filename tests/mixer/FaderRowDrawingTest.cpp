// What a fader row shows, read back from the screen: the level scale, grey for an entry that is
// not heard, the two balance halves, the highlight tint and the spin's wedges.
#include "tests/mixer/FaderRowTestFixture.h"

#include <doctest/doctest.h>

#include <uxtheme.h>

#include "mixer/FaderMath.h"

using namespace faderrow;
using namespace VolarixMixer;

namespace {

constexpr int kBandRow = 5;        // a row of pixels inside the level band of the bar and the balance
constexpr int kBalanceColumn = 10; // a column of the first channel's half, clear of the centre marker
constexpr int kMirrorColumn = 30;  // the same column of the second channel's half

Entry Stereo(unsigned long first, unsigned long second) {
    Entry entry;
    entry.values = {first, second};
    return entry;
}

COLORREF Window() {
    return GetSysColor(COLOR_WINDOW);
}

// The colour of balance column x at full level (the volume bar's last colour is red).
COLORREF FullBalance(int x) {
    return FaderMath::BalanceColumnColour(x, 20, FaderMath::ScaleColour(100, 101));
}

int CountColour(const WindowPixels& pixels, int y, COLORREF colour) {
    int count = 0;
    for (int x = 0; x < pixels.width; ++x) count += pixels.At(x, y) == colour;
    return count;
}

} // namespace

TEST_CASE("the volume bar colours one column per position, from green to red") {
    SUBCASE("at 100 every column") {
        RowFixture fixture(Stereo(65535, 65535));
        const WindowPixels bar = CapturePixels(fixture.Bar());
        REQUIRE(bar.width == 101);
        for (int x = 0; x < 101; ++x) CHECK(bar.At(x, kBandRow) == FaderMath::ScaleColour(x, 101));
    }
    SUBCASE("at 0 none") {
        RowFixture fixture(Stereo(0, 0));
        const WindowPixels bar = CapturePixels(fixture.Bar());
        CHECK(CountColour(bar, kBandRow, Window()) == 101);
    }
    SUBCASE("at 50 the first 51") {
        RowFixture fixture(Stereo(32768, 32768));
        const WindowPixels bar = CapturePixels(fixture.Bar());
        CHECK(bar.At(50, kBandRow) == FaderMath::ScaleColour(50, 101));
        CHECK(bar.At(51, kBandRow) == Window());
    }
    SUBCASE("a muted entry in grey, in colour again once it is heard") {
        RowFixture fixture(Stereo(65535, 65535));
        fixture.owner.active = false;
        fixture.Redraw();
        CHECK(CapturePixels(fixture.Bar()).At(0, kBandRow) == FaderMath::GreyForm(RGB(0, 217, 0)));
        CHECK(CapturePixels(fixture.Balance()).At(kBalanceColumn, kBandRow) ==
              FaderMath::GreyForm(FullBalance(10)));
        fixture.owner.active = true;
        fixture.Redraw();
        CHECK(CapturePixels(fixture.Bar()).At(0, kBandRow) == RGB(0, 217, 0));
    }
}

TEST_CASE("the quieter channel's half of the balance fades into the background") {
    struct Case {
        const char* values;
        Entry entry;
        COLORREF first;  // a column of the first channel's half
        COLORREF second; // its mirror in the second channel's half
    };
    const Case cases[] = {
        {"first channel only", Stereo(65535, 0), FullBalance(kBalanceColumn), Window()},
        {"second channel only", Stereo(0, 65535), Window(), FullBalance(kBalanceColumn)},
        {"equal", Stereo(65535, 65535), FullBalance(kBalanceColumn), FullBalance(kBalanceColumn)},
        {"second at half", Stereo(65535, 32768), FullBalance(kBalanceColumn),
         FaderMath::FadedColour(FullBalance(kBalanceColumn), 127, Window())},
    };
    for (const Case& c : cases) {
        CAPTURE(c.values);
        RowFixture fixture(c.entry);
        const WindowPixels balance = CapturePixels(fixture.Balance());
        REQUIRE(balance.width == 41);
        CHECK(balance.At(kBalanceColumn, kBandRow) == c.first);
        CHECK(balance.At(kMirrorColumn, kBandRow) == c.second);
    }
}

TEST_CASE("the marker's yellow stem stands where the balance is") {
    const COLORREF yellow = RGB(255, 255, 0);
    struct Case {
        Entry entry;
        int column;
    };
    const Case cases[] = {{Stereo(40000, 40000), 20}, {Stereo(40000, 20000), 10}, {Stereo(20000, 40000), 30}};
    for (const Case& c : cases) {
        RowFixture fixture(c.entry);
        const WindowPixels balance = CapturePixels(fixture.Balance());
        int found = -1;
        for (int x = 0; x < balance.width; ++x)
            if (balance.At(x, 6) == yellow) found = x;
        CHECK(found == c.column);
    }
}

TEST_CASE("a highlighted row takes the tint, its switch glyph and value box included") {
    RowFixture fixture;
    const COLORREF tint = FaderMath::HighlightTint(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_HIGHLIGHT));
    fixture.row->Highlight(60000);
    fixture.Redraw();
    const WindowPixels toggle = CapturePixels(fixture.Switch());
    CHECK(toggle.At(toggle.width / 2, toggle.height / 2) == tint);
    const WindowPixels edit = CapturePixels(fixture.Edit());
    CHECK(edit.At(1, edit.height - 2) == tint);
    CHECK(CapturePixels(fixture.row->GetSafeHwnd()).At(2, 2) == tint);

    SUBCASE("and loses it when its time is up") {
        fixture.row->Highlight(50);
        CHECK(PumpUntil([&] { return CapturePixels(fixture.row->GetSafeHwnd()).At(2, 2) == Window(); }));
        CHECK(CapturePixels(fixture.Switch()).At(toggle.width / 2, toggle.height / 2) == Window());
    }
}

TEST_CASE("in the Faders view a stereo row shows nothing where its balance was") {
    RowFixture fixture(Stereo(65535, 0));
    fixture.row->PlaceInRow(Minimal1Faders);
    fixture.Redraw();
    // The row now starts 161 pixels left of the line, so read the line.
    const WindowPixels line = CapturePixels(fixture.owner.GetSafeHwnd());
    for (const int x : {fixture.balanceLeft + kBalanceColumn, fixture.balanceLeft + 20})
        CHECK(line.At(x - 161, kBandRow) == Window());
}

TEST_CASE("without visual styles the spin's wedge shrinks to a line at the end the position reached") {
    struct Case {
        unsigned long level;
        int upRows;   // rows of the wedge colour in the up button
        int downRows; // and in the down button
    };
    const Case cases[] = {{0, 3, 1}, {32768, 3, 3}, {65535, 1, 3}};
    for (const Case& c : cases) {
        RowFixture fixture(Stereo(c.level, c.level), false);
        const HWND spin = fixture.Control(IDC_ROW_SPIN);
        SetWindowTheme(spin, L" ", L" "); // as the system draws it without styles
        fixture.Redraw();
        const WindowPixels pixels = CapturePixels(spin);
        const COLORREF wedge = FaderMath::WedgeColour(FaderMath::FaderPosition({0, 65535}, c.level));
        int up = 0, down = 0;
        for (int y = 0; y < pixels.height; ++y)
            if (CountColour(pixels, y, wedge) > 0) (y < pixels.height / 2 ? up : down) += 1;
        CHECK(up == c.upRows);
        CHECK(down == c.downRows);
    }
}
