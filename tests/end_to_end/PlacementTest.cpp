// Where the shipped main program's window stands and how large it is: the
// placement it stores and restores, a second instance beside the first, stored
// values that make no sense, the start at the cursor, sizing and Flip-Flop, and
// dragging the window by its body.
#include <doctest/doctest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "mixer/VolarixMixer.h"
#include "tests/end_to_end/MainProgramRun.h"
#include "tests/end_to_end/WindowWatch.h"
#include "tests/support/Installation.h"
#include "tests/support/MessageBoxes.h"

namespace {

// The first device of the card's built-in devices, in the Standard view without
// options.
const std::wstring kStandardPlacement = L"Onboard HD Audio DL0 AM0 F0";

std::uint32_t Handle(HWND window) {
    return static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(window));
}

bool operator==(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != FALSE;
}

int HeightOf(HWND window) {
    return SizeOf(WindowRectOf(window)).cy;
}

// Closes the window as its close box does and waits for the program's end.
bool CloseLikeUser(MainProgramRun& run) {
    PostMessageW(run.Window(), WM_CLOSE, 0, 0);
    return run.WaitForEnd();
}

void FlipFlop(HWND window) {
    PostMessageW(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
}

} // namespace

namespace doctest {
template <>
struct StringMaker<RECT> {
    static String convert(const RECT& r) {
        return ("{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
                ", " + std::to_string(r.bottom) + "}")
            .c_str();
    }
};
} // namespace doctest

TEST_CASE("a closed window opens again where it stood and as high as it was, "
          "and names no window there") {
    const StoredSettings settings;
    SIZE size{};
    {
        MainProgramRun run;
        run.Start();
        const HWND window = run.WaitForWindow();
        REQUIRE(window);
        // Nothing stored yet: the middle of the primary screen.
        const RECT first = WindowRectOf(window);
        size = SizeOf(first);
        CHECK(first.left == (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2);
        CHECK(first.top == (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2);

        size.cy -= 24;
        SetWindowPos(window, nullptr, 120, 90, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        const PlacementRecord moved{120, 90, size.cx, size.cy, 0};
        CHECK(WaitUntil([&] { return ReadPlacement(kStandardPlacement) == moved; }));
        CHECK(ReadLastWindow() == Handle(window));

        REQUIRE(CloseLikeUser(run));
        CHECK(ReadLastWindow() == 0u);
    }
    MainProgramRun again;
    again.Start();
    const HWND window = again.WaitForWindow();
    REQUIRE(window);
    CHECK(WindowRectOf(window) == RECT{120, 90, 120 + size.cx, 90 + size.cy});
}

TEST_CASE("a second instance opened where the first one stands moves aside by "
          "half its caption and frame") {
    const StartedProgram started(std::nullopt);
    const HWND first = started.window;
    REQUIRE(first);

    const Program second(Installation::Path(L"Volarix.exe"));
    const HWND beside = WaitForMainWindowOf(second.Id());
    REQUIRE(beside);
    const RECT there = WindowRectOf(first);
    const RECT here = WindowRectOf(beside);
    RECT client{};
    GetClientRect(beside, &client);
    const LONG offset =
        std::max<LONG>(5, (GetSystemMetrics(SM_CYCAPTION) + SizeOf(here).cy - client.bottom) / 2);
    CHECK(here.left == there.left + offset);
    CHECK(here.top == there.top + offset);
    CHECK(SizeOf(here).cx == SizeOf(there).cx);
    CHECK(SizeOf(here).cy == SizeOf(there).cy);
    // The one that stored its place last is the one a third instance would look
    // for.
    CHECK(ReadLastWindow() == Handle(beside));
    PostMessageW(beside, WM_CLOSE, 0, 0);
    CHECK(second.WaitForEnd());
}

TEST_CASE("a window of another program at the stored place, even one that "
          "never answers, is no reason to "
          "move aside") {
    const StoredSettings settings;
    PlacementRecord stored;
    {
        MainProgramRun run;
        run.Start();
        REQUIRE(run.WaitForWindow());
        REQUIRE(CloseLikeUser(run));
        const auto placement = ReadPlacement(kStandardPlacement);
        REQUIRE(placement);
        stored = *placement;
    }
    // This thread handles no messages while the program starts: its window hangs.
    const HWND stranger =
        CreateWindowExW(0, L"STATIC", L"Volarix", WS_POPUP | WS_VISIBLE, stored.left, stored.top,
                        stored.width, stored.height, nullptr, nullptr, nullptr, nullptr);
    REQUIRE(stranger);
    const std::uint32_t named = Handle(stranger);
    WriteRawValue(L"LLDSID", REG_BINARY, &named, sizeof named);

    MainProgramRun run;
    run.Start();
    const HWND window = run.WaitForWindow();
    REQUIRE(window);
    CHECK(WindowRectOf(window) ==
          RECT{stored.left, stored.top, stored.left + stored.width, stored.top + stored.height});
    DestroyWindow(stranger);
}

TEST_CASE("whatever a stored placement holds, the window opens on the work "
          "area; one of another size is not read") {
    struct Case {
        const char* what;
        std::vector<std::int32_t> fields;
        bool centred;
    };
    const Case cases[] = {
        {"the least numbers", {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN}, false},
        {"the largest numbers", {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX}, false},
        {"far to the left and above", {-40000, -5000, 10, 300, 0}, false},
        {"beyond the right and lower edges", {3000, 4000, 400, 1, -7}, false},
        {"half off the bottom", {100, 800, 400, 600, 0}, false},
        {"a value of 19 bytes", {100, 100, 400, 300, 0}, true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        const StoredSettings settings;
        const DWORD size = c.centred ? 19 : 20;
        WriteRawValue(kStandardPlacement, REG_BINARY, c.fields.data(), size);
        MainProgramRun run;
        run.Start();
        const HWND window = run.WaitForWindow();
        REQUIRE(window);
        const RECT rect = WindowRectOf(window);
        CHECK(LiesInWorkArea(rect));
        if (c.centred) CHECK(rect.left == (GetSystemMetrics(SM_CXSCREEN) - SizeOf(rect).cx) / 2);
    }
}

TEST_CASE("a window opened at the cursor stands there and stores no placement") {
    const StoredSettings settings;
    MainProgramRun run;
    MoveMouseTo({300, 200});
    run.Start(L"\"*/O:Cursor*\"");
    const HWND window = run.WaitForWindow();
    REQUIRE(window);
    const RECT rect = WindowRectOf(window);
    CHECK(rect.left == 300);
    CHECK(rect.top == 200);
    SetWindowPos(window, nullptr, 150, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    REQUIRE(CloseLikeUser(run));
    CHECK_FALSE(ReadPlacement(kStandardPlacement));
    CHECK_FALSE(ReadLastWindow());
}

TEST_CASE("the frame changes the height only, within the pane's least and full "
          "height; Flip-Flop goes to the full "
          "height and back") {
    const StartedProgram started;
    const HWND window = started.window;
    REQUIRE(window);
    const RECT start = WindowRectOf(window);
    const int middle = (start.left + start.right) / 2;

    FlipFlop(window);
    REQUIRE(WaitUntil([&] { return HeightOf(window) > SizeOf(start).cy; }));
    const int full = HeightOf(window);
    CHECK(WindowRectOf(window) == RECT{start.left, start.top, start.right, start.top + full});
    FlipFlop(window);
    CHECK(WaitUntil([&] { return HeightOf(window) == SizeOf(start).cy; }));

    // Up as far as the pane lets it: its least height.
    REQUIRE(DragWithMouse(window, {middle, start.bottom - 2}, {middle, start.top + 10}));
    REQUIRE(WaitUntil([&] { return HeightOf(window) < SizeOf(start).cy; }));
    const int least = HeightOf(window);
    CHECK(least > GetSystemMetrics(SM_CYCAPTION));
    // Down past the full height: the system stops the pointer a pixel before the
    // limit.
    RECT now = WindowRectOf(window);
    REQUIRE(DragWithMouse(window, {middle, now.bottom - 2}, {middle, GetSystemMetrics(SM_CYSCREEN) - 1}));
    REQUIRE(WaitUntil([&] { return HeightOf(window) > least; }));
    CHECK(HeightOf(window) <= full);
    CHECK(HeightOf(window) >= full - 1);
    // A corner changes the height, never the width.
    now = WindowRectOf(window);
    REQUIRE(DragWithMouse(window, {now.right - 2, now.bottom - 2}, {now.right + 120, now.bottom - 60}));
    REQUIRE(WaitUntil([&] { return HeightOf(window) < SizeOf(now).cy; }));
    CHECK(SizeOf(WindowRectOf(window)).cx == SizeOf(start).cx);
    CHECK(WindowRectOf(window).left == start.left);

    // From the least height Flip-Flop goes to the full one, and back to where it
    // came from.
    now = WindowRectOf(window);
    REQUIRE(DragWithMouse(window, {middle, now.bottom - 2}, {middle, start.top + 10}));
    REQUIRE(WaitUntil([&] { return HeightOf(window) == least; }));
    FlipFlop(window);
    CHECK(WaitUntil([&] { return HeightOf(window) == full; }));
    FlipFlop(window);
    CHECK(WaitUntil([&] { return HeightOf(window) == least; }));
}

TEST_CASE("in the Minimal views without a title bar the window is dragged by "
          "its body, and stays in place when "
          "released") {
    const StartedProgram started(With(kQuietSettings, [](Settings& s) {
        s.SetTitleBar(false);
        s.SetViewMode(VolarixMixer::Minimal1);
        s.SetMinimalMargin(7);
    }));
    const HWND window = started.window;
    REQUIRE(window);
    CHECK((GetWindowLongW(window, GWL_STYLE) & WS_CAPTION) == 0);
    const RECT start = WindowRectOf(window);
    RECT client{};
    GetClientRect(window, &client);
    // The margin beside the pane is the window's own.
    const POINT grip = ScreenPoint(window, {2, client.bottom / 2});
    REQUIRE(DragWindowOnDisplay(window, grip, {grip.x - 90, grip.y + 50}));
    RECT expected = start;
    OffsetRect(&expected, -90, 50);
    CHECK(WaitUntil([&] { return WindowRectOf(window) == expected; }));
    CHECK(WaitUntil([&] {
        const auto stored = ReadPlacement(L"Onboard HD Audio DL0 AM2 F0");
        return stored && stored->left == expected.left && stored->top == expected.top;
    }));
}
