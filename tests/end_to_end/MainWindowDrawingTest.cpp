// What the main window draws itself, read off the screen: the indicator's bar, the drop-down
// arrows of its mode buttons, the drawn caption's Minimize glyph and the background.
#include <doctest/doctest.h>

#include "tests/end_to_end/MainProgramRun.h"
#include "tests/support/MessageBoxes.h"

namespace {

constexpr int kViewMode = 1008;
constexpr int kMinimize = 1000;
constexpr int kIndicator = 1217;
constexpr DWORD kDefaultSettings = 0x180FE000;
constexpr DWORD kTaskbar = 1u << 27;
constexpr DWORD kTitleBar = 1u << 28;
// The notes that a start without title bar or taskbar would show over the window.
constexpr DWORD kStartNotes = (1u << 15) | (1u << 17);

COLORREF ScreenPixel(POINT at) {
    const HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return colour;
}

RECT ScreenRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

bool Shows(POINT at, int colour) {
    return WaitUntil([&] { return ScreenPixel(at) == GetSysColor(colour); }, 5000);
}

} // namespace

TEST_CASE("the indicator fills from the left in grey as the countdown runs") {
    const StoredSettings settings;
    MainProgramRun run;
    run.Start(L" \"*/E:Auto*\"\"*/D:9*\"");
    REQUIRE(run.WaitForWindow());
    const RECT strip = ScreenRect(run.Control(kIndicator));
    REQUIRE(strip.right - strip.left > 20);
    CHECK(Shows({strip.left + 2, strip.top}, COLOR_BTNFACE));
    REQUIRE(WaitUntil([&] { return run.IndicatorValue() >= 40; }));
    CHECK(Shows({strip.left + 2, strip.top}, COLOR_GRAYTEXT));
    CHECK(Shows({strip.left + 2, strip.bottom - 1}, COLOR_GRAYTEXT));
    CHECK(Shows({strip.right - 2, strip.top}, COLOR_BTNFACE));
}

TEST_CASE("the view-mode button's drop-down arrow is a triangle of 7, 5, 3 and 1 pixels") {
    const StoredSettings settings;
    MainProgramRun run;
    run.Start();
    REQUIRE(run.WaitForWindow());
    const RECT button = ScreenRect(run.Control(kViewMode));
    const int boxLeft = button.right - 15;
    const int x = boxLeft + 15 / 2 - 2;
    const int y = button.top + (button.bottom - button.top) / 2 - 1;
    for (int row = 0; row < 4; ++row) {
        CAPTURE(row);
        CHECK(Shows({x - 1 + row, y - 1 + row}, COLOR_BTNTEXT));
        CHECK(Shows({x + 5 - row, y - 1 + row}, COLOR_BTNTEXT));
        CHECK(Shows({x - 2 + row, y - 1 + row}, COLOR_BTNFACE));
        CHECK(Shows({x + 6 - row, y - 1 + row}, COLOR_BTNFACE));
    }
    CHECK(Shows(BackgroundPoint(run.Window()), COLOR_BTNFACE));
}

TEST_CASE("the window without devices paints its background where the pane would stand") {
    const StoredSettings settings;
    MainProgramRun run;
    run.Card().RemoveEveryDevice();
    run.Start();
    const HWND window = run.WaitForWindow();
    REQUIRE(window);
    RECT client{};
    GetClientRect(window, &client);
    CHECK(Shows(ScreenPoint(window, {client.right / 2, client.bottom / 2}), COLOR_BTNFACE));
    CHECK(Shows(BackgroundPoint(window), COLOR_BTNFACE));
}

TEST_CASE("the drawn caption's Minimize glyph is grey while the window has no taskbar button") {
    for (const bool taskbar : {true, false}) {
        CAPTURE(taskbar);
        const StoredSettings settings;
        DWORD stored = kDefaultSettings & ~(kTitleBar | kStartNotes);
        stored = taskbar ? stored | kTaskbar : stored & ~kTaskbar;
        settings.SetDword(L"VX", stored);
        MainProgramRun run;
        run.Start();
        REQUIRE(run.WaitForWindow());
        const HWND minimize = run.Control(kMinimize);
        REQUIRE(IsWindowVisible(minimize));
        const RECT glyph = ScreenRect(minimize);
        CHECK(Shows({glyph.left + 4, glyph.bottom - 4}, taskbar ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        CHECK(Shows({glyph.left + 1, glyph.top + 1}, COLOR_BTNFACE));
    }
}
