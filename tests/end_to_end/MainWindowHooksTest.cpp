// How the main window gets out of the pointer's way, in the shipped program driven with real
// mouse moves and keys: the Agile modes move away unless Ctrl is held, the Fixed modes only while
// it is, and an away window comes back once the pointer has left its place.
#include <doctest/doctest.h>

#include "tests/end_to_end/MainProgramRun.h"
#include "tests/end_to_end/WindowWatch.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Processes.h"

namespace {

constexpr DWORD kDefaultSettings = 0x180FE000;
// The note that the Agile modes show at their start would hold the window in place.
constexpr DWORD kAgileNote = 1u << 13;
constexpr DWORD kAgile = 0x1800; // "VX" bits 10 to 12

bool IsAway(const MainProgramRun& run) {
    return !run.IsVisible() && run.Opacity() == 0;
}
bool IsBack(const MainProgramRun& run) {
    return run.IsVisible() && run.Opacity() == 255;
}

// Long enough for a fade-out of 180 ms to have run several times over.
constexpr DWORD kStaysMs = 1000;

constexpr int kArrangeButton = 1025; // of a device's first line

bool IsMenuOpen() {
    const HWND menu = FindWindowW(L"#32768", nullptr);
    return menu && IsWindowVisible(menu);
}

} // namespace

TEST_CASE("in Agile mode the window fades away under the pointer unless Ctrl is held") {
    const StoredSettings settings;
    settings.SetDword(L"VX", (kDefaultSettings & ~kAgileNote) | kAgile);
    MainProgramRun run;
    run.Start();
    const HWND window = run.WaitForWindow();
    REQUIRE(window);
    const POINT over = CentreOf(window);
    MoveMouseTo(over);
    CHECK(WaitUntil([&] { return IsAway(run); }));
    // Still over the place it left, it stays away; Ctrl brings it back there, and releasing
    // Ctrl sends it away again.
    MoveMouseTo({over.x + 3, over.y + 3});
    CHECK_FALSE(WaitUntil([&] { return run.IsVisible(); }, kStaysMs));
    HoldControl();
    CHECK(WaitUntil([&] { return IsBack(run); }));
    PauseAsAUserDoes();
    ReleaseControl();
    CHECK(WaitUntil([&] { return IsAway(run); }));
    // Once the pointer has left, it comes back.
    MoveMouseTo(AwayPoint());
    CHECK(WaitUntil([&] { return IsBack(run); }));

    // Moved onto with Ctrl held, it stays.
    HoldControl();
    PauseAsAUserDoes();
    MoveMouseTo(over);
    CHECK_FALSE(WaitUntil([&] { return !run.IsVisible(); }, kStaysMs));
    ReleaseControl();
}

TEST_CASE("in Fixed mode the window stays under the pointer until Ctrl sends it away") {
    const StoredSettings settings;
    MainProgramRun run;
    run.Start();
    const HWND window = run.WaitForWindow();
    REQUIRE(window);
    MoveMouseTo(CentreOf(window));
    CHECK_FALSE(WaitUntil([&] { return !run.IsVisible(); }, kStaysMs));
    ClickAt(BackgroundPoint(window)); // the keys go to the window that was clicked
    PauseAsAUserDoes();
    HoldControl();
    CHECK(WaitUntil([&] { return IsAway(run); }));
    // Released over the place the window left, Ctrl brings it back there.
    ReleaseControl();
    CHECK(WaitUntil([&] { return IsBack(run); }));
}

TEST_CASE("with auto-exit the window never moves away, whatever its operation mode") {
    const StoredSettings settings;
    settings.SetDword(L"VX", (kDefaultSettings & ~kAgileNote) | kAgile);
    MainProgramRun run;
    run.Start(L" \"*/E:Auto*\"\"*/D:9*\"");
    const HWND window = run.WaitForWindow();
    REQUIRE(window);
    MoveMouseTo(CentreOf(window));
    MoveMouseTo(BackgroundPoint(window));
    CHECK_FALSE(WaitUntil([&] { return run.Opacity() < 255 || !run.IsVisible(); }, kStaysMs));
}

TEST_CASE(
    "while a menu is open the countdown stays stopped, whatever keys it gets; closed, it starts again") {
    const StoredSettings settings;
    MainProgramRun run;
    run.Start(L" \"*/E:Auto*\"\"*/D:9*\"");
    const HWND window = run.WaitForWindow();
    REQUIRE(window);
    const HWND arrange = ShownDescendant(window, kArrangeButton);
    REQUIRE(arrange);
    REQUIRE(WaitUntil([&] { return run.IndicatorValue() > 0; }));
    ClickAt(CentreOf(arrange));
    REQUIRE(WaitUntil(IsMenuOpen));
    CHECK(WaitUntil([&] { return run.IndicatorValue() == 0; }));
    PressKey(VK_DOWN);
    PressKey(VK_DOWN);
    CHECK_FALSE(WaitUntil([&] { return run.IndicatorValue() > 0; }, kStaysMs));
    PressKey(VK_ESCAPE);
    CHECK(WaitUntil([] { return !IsMenuOpen(); }));
    CHECK(WaitUntil([&] { return run.IndicatorValue() > 0; }));
}
