// What the main window does by the clock, in the shipped program driven with real input: the
// auto-exit countdown with its indicator and the Stop auto-exit box, the idle Fade and Hide modes,
// and the device watch of a program that runs without the server.
#include <doctest/doctest.h>

#include <algorithm>

#include "tests/end_to_end/MainProgramRun.h"
#include "tests/end_to_end/WindowWatch.h"
#include "tests/support/MessageBoxes.h"

namespace {

constexpr int kStopAutoExit = 1216;
constexpr DWORD kDefaultSettings = 0x180FE000;
// Operation modes as "VX" bits 10 to 12 store them.
constexpr DWORD kFixedFade = 0x1000;
constexpr DWORD kFixedHide = 0x0800;

const std::wstring kAutoExit = L" \"*/E:Auto*\"";

std::wstring Delay(int seconds) {
    return L"\"*/D:" + std::to_wstring(seconds) + L"*\"";
}

const wchar_t* const kSecondDevice = L"device \"USB Speaker\"\n"
                                     L"  destination out \"Speakers\" type=speakers\n"
                                     L"    volume = 40000\n";

} // namespace

TEST_CASE("with auto-exit the window fills its indicator over the delay, fades out and ends the program") {
    const StoredSettings settings;
    MainProgramRun run;
    run.Start(kAutoExit + Delay(1));
    REQUIRE(run.WaitForWindow());
    CHECK(IsWindowVisible(run.Control(kStopAutoExit)));
    CHECK(WaitUntil([&] { return run.IndicatorValue() >= 50; }));
    CHECK(WaitUntil([&] { return run.Opacity() < 255; }));
    CHECK(run.WaitForEnd());
    CHECK(run.ExitCode() == 0);
}

TEST_CASE("a click, a wheel turn and a key restart the countdown; moving the mouse does not") {
    const StoredSettings settings;
    MainProgramRun run;
    run.Start(kAutoExit + Delay(2));
    const HWND window = run.WaitForWindow();
    REQUIRE(window);
    const struct {
        const char* input;
        void (*give)(HWND window);
    } kInputs[] = {
        {"a click", [](HWND w) { ClickAt(BackgroundPoint(w)); }},
        {"a wheel turn", [](HWND w) { TurnWheelAt(BackgroundPoint(w)); }},
        {"a key", [](HWND) { PressKey(VK_SHIFT); }},
    };
    for (const auto& [input, give] : kInputs) {
        CAPTURE(input);
        REQUIRE(WaitUntil([&] { return run.IndicatorValue() >= 30; }));
        give(window);
        CHECK(WaitUntil([&] { return run.IndicatorValue() < 30; }));
    }

    // The pointer passes over the window and away again while the indicator keeps rising.
    REQUIRE(WaitUntil([&] { return run.IndicatorValue() >= 20; }));
    LONG_PTR lowest = run.IndicatorValue();
    MoveMouseTo(BackgroundPoint(window));
    MoveMouseTo(CentreOf(window));
    MoveMouseTo(AwayPoint());
    bool fell = false;
    CHECK(WaitUntil([&] {
        const LONG_PTR value = run.IndicatorValue();
        fell = fell || value < lowest;
        lowest = std::max(lowest, value);
        return value >= 60;
    }));
    CHECK_FALSE(fell);
    CHECK(run.WaitForEnd());
}

TEST_CASE("Stop auto-exit makes the fading window opaque and holds it; unchecked it counts the delay again") {
    const StoredSettings settings;
    MainProgramRun run;
    run.Start(kAutoExit + Delay(1));
    REQUIRE(run.WaitForWindow());
    const HWND stop = run.Control(kStopAutoExit);
    REQUIRE(WaitUntil([&] { return run.Opacity() < 255; }));
    ClickAt(CentreOf(stop));
    CHECK(WaitUntil([&] { return SendMessageW(stop, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
    CHECK(run.Opacity() == 255);
    CHECK(run.IndicatorValue() == 0);
    // Far longer than the delay and the fade together.
    CHECK_FALSE(run.WaitForEnd(4000));
    CHECK(run.IndicatorValue() == 0);

    ClickAt(CentreOf(stop));
    CHECK(WaitUntil([&] { return run.IndicatorValue() > 0; }));
    CHECK(run.WaitForEnd());
}

TEST_CASE("after five seconds without input Fixed-Hide hides the window; input shows it again") {
    const StoredSettings settings;
    settings.SetDword(L"VX", kDefaultSettings | kFixedHide);
    MainProgramRun run;
    run.Start();
    REQUIRE(run.WaitForWindow());
    CHECK(WaitUntil([&] { return !run.IsVisible(); }));
    CHECK(run.Opacity() == 255);
    MoveMouseTo({AwayPoint().x - 10, AwayPoint().y});
    CHECK(WaitUntil([&] { return run.IsVisible(); }));
}

TEST_CASE("Fixed-Fade fades the idle window out; input during the fade makes it opaque at once") {
    const StoredSettings settings;
    settings.SetDword(L"VX", kDefaultSettings | kFixedFade);
    MainProgramRun run;
    run.Start();
    REQUIRE(run.WaitForWindow());
    REQUIRE(WaitUntil([&] { return run.Opacity() < 200; }));
    CHECK(run.IsVisible());
    PressKey(VK_SHIFT);
    CHECK(WaitUntil([&] { return run.Opacity() == 255; }));
    CHECK(run.IsVisible());

    // Left alone again, it fades away completely and waits opaque, hidden, for the next input.
    // The tick that ends the fade hides the window and then makes it opaque again.
    CHECK(WaitUntil([&] { return !run.IsVisible(); }));
    CHECK(WaitUntil([&] { return run.Opacity() == 255; }));
    CHECK_FALSE(run.IsVisible());
    PressKey(VK_SHIFT);
    CHECK(WaitUntil([&] { return run.IsVisible(); }));
}

TEST_CASE("without the server a change in the number of devices closes the window; with it nothing happens") {
    const StoredSettings settings;
    MainProgramRun run;
    run.Start();
    REQUIRE(run.WaitForWindow());
    // The server watches the devices itself and restarts every main program.
    run.Card().AddDevice(kSecondDevice);
    CHECK_FALSE(run.WaitForEnd(2000));

    run.StopPretendingServer();
    run.Card().AddDevice(kSecondDevice);
    CHECK(run.WaitForEnd());
    CHECK(run.ExitCode() == 0);
}

TEST_CASE("the window without devices closes when a device comes, if no server runs") {
    const StoredSettings settings;
    MainProgramRun run;
    run.Card().RemoveEveryDevice();
    run.Start();
    const HWND window = run.WaitForWindow();
    REQUIRE(window);
    wchar_t title[128] = {};
    GetWindowTextW(window, title, 128);
    CHECK(std::wstring(title) == L"Volarix - No Audio Devices were Found");

    run.StopPretendingServer();
    run.Card().AddDevice(kSecondDevice);
    CHECK(run.WaitForEnd());
}
