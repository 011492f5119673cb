// The shipped main program's device and line lists, its Title bar, Taskbar and
// On top options, the Bell button, and what it answers to other instances,
// driven from outside as a user does.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "mixer/VolarixMixer.h"
#include "resources/volarix/dialogs/PopupsIds.h"
#include "resources/volarix/main_window/MainWindowIds.h"
#include "tests/end_to_end/MainProgramRun.h"
#include "tests/end_to_end/WindowWatch.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/WideText.h"

namespace {

std::vector<std::wstring> ComboItems(HWND combo) {
    std::vector<std::wstring> items;
    const auto count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::wstring item(static_cast<size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
        item.resize(
            static_cast<size_t>(SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
        items.push_back(item);
    }
    return items;
}

// Picks an entry of one of the window's lists as the user does: the list tells
// its window.
void Choose(HWND window, int comboId, int item) {
    const HWND combo = GetDlgItem(window, comboId);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(comboId, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo));
}

int HeightOf(HWND window) {
    return SizeOf(WindowRectOf(window)).cy;
}

void SetHeight(HWND window, int height) {
    SetWindowPos(window, nullptr, 0, 0, SizeOf(WindowRectOf(window)).cx, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool HasStoredHeight(const std::wstring& placement, int height) {
    const auto stored = ReadPlacement(placement);
    return stored && stored->height == height;
}

// The text of the hover popup of the program that shows; empty when none does.
std::wstring ShownPopupText(DWORD processId) {
    wchar_t text[256] = {};
    if (const HWND popup = ShownWindowWith(processId, IDC_INFO_TEXT))
        GetDlgItemTextW(popup, IDC_INFO_TEXT, text, 256);
    return text;
}

DWORD WindowProcess(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process;
}

// Resting the pointer on the list shows `whole` in the popup, and dropping the list down hides it.
void CheckWholeEntryShows(HWND window, int comboId, const std::wstring& whole) {
    const DWORD process = WindowProcess(window);
    const HWND list = GetDlgItem(window, comboId);
    REQUIRE(IsWindowVisible(list));
    const RECT place = WindowRectOf(list);
    MoveMouseTo({(place.left + place.right) / 2, (place.top + place.bottom) / 2});
    CHECK(WaitUntil([&] { return ShownPopupText(process) == whole; }));
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(comboId, CBN_DROPDOWN), reinterpret_cast<LPARAM>(list));
    CHECK(WaitUntil([&] { return ShownPopupText(process).empty(); }));
}

} // namespace

TEST_CASE("a device chosen in the list shows with its own lines, is stored, "
          "and each device keeps its own size") {
    const StartedProgram started;
    const HWND window = started.window;
    REQUIRE(window);
    const RECT start = WindowRectOf(window);
    const int onboard = SizeOf(start).cy - 16;
    SetHeight(window, onboard);
    REQUIRE(WaitUntil([&] { return HasStoredHeight(L"Onboard HD Audio DL0 AM0 F0", onboard); }));

    Choose(window, IDC_DEVICE_COMBO, 1);
    REQUIRE(WaitUntil([&] { return Settings(ReadStoredDword(L"VX")).DeviceIndex() == 1; }));
    CHECK(WaitUntil([&] {
        return ComboItems(started.run.Control(IDC_LINE_COMBO)) ==
               std::vector<std::wstring>{L"Speaker", L"Microphone"};
    }));
    CHECK(WaitUntil([&] { return ReadPlacement(L"USB Audio Headset DL0 AM0 F0").has_value(); }));
    // The window keeps its place while it takes the other device's height.
    CHECK(WindowRectOf(window).left == start.left);
    CHECK(WindowRectOf(window).top == start.top);
    const int headset = HeightOf(window);
    CHECK(headset != onboard);

    Choose(window, IDC_DEVICE_COMBO, 0);
    CHECK(WaitUntil([&] { return HeightOf(window) == onboard; }));
    CHECK(Settings(ReadStoredDword(L"VX")).DeviceIndex() == 0);
    Choose(window, IDC_DEVICE_COMBO, 1);
    CHECK(WaitUntil([&] { return HeightOf(window) == headset; }));
}

TEST_CASE("in the view with the line list a chosen line is stored with the "
          "device and has a size of its own") {
    const StartedProgram started(
        With(kQuietSettings, [](Settings& s) { s.SetViewMode(VolarixMixer::Minimal1Lines); }));
    const HWND window = started.window;
    REQUIRE(window);
    CHECK(IsWindowVisible(started.run.Control(IDC_LINE_COMBO)));
    const int master = HeightOf(window) - 12;
    SetHeight(window, master);
    REQUIRE(WaitUntil([&] { return HasStoredHeight(L"Onboard HD Audio DL0 AM3 F0", master); }));

    Choose(window, IDC_LINE_COMBO, 1);
    CHECK(WaitUntil([&] { return ReadStoredDword(L"AD0F") == 1; }));
    CHECK(WaitUntil([&] { return ReadPlacement(L"Onboard HD Audio DL1 AM3 F0").has_value(); }));
    Choose(window, IDC_LINE_COMBO, 0);
    CHECK(WaitUntil([&] { return HeightOf(window) == master; }));
}

TEST_CASE("Title bar, Taskbar and On top change the window's style and are "
          "stored; the client area stays put") {
    struct Option {
        const char* name;
        int box;
        bool (Settings::*stored)() const noexcept;
        bool (*shows)(HWND window);
    };
    const Option options[] = {
        {"Title bar", IDC_TITLE_BAR, &Settings::TitleBar,
         [](HWND w) { return (GetWindowLongW(w, GWL_STYLE) & WS_CAPTION) == WS_CAPTION; }},
        {"Taskbar", IDC_TASKBAR, &Settings::Taskbar,
         [](HWND w) {
             return (GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0 &&
                    IsWindowEnabled(GetDlgItem(w, IDC_CAPTION_MINIMIZE));
         }},
        {"On top", IDC_ON_TOP, &Settings::OnTop,
         [](HWND w) { return (GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }},
    };
    const StartedProgram started;
    const HWND window = started.window;
    REQUIRE(window);
    for (const Option& option : options) {
        CAPTURE(option.name);
        const bool before = option.shows(window);
        CHECK(before == (kQuietSettings.*option.stored)());
        for (const bool after : {!before, before}) {
            const POINT origin = ClientOrigin(window);
            ClickButton(window, option.box);
            CHECK(WaitUntil([&] { return option.shows(window) == after && IsWindowVisible(window); }));
            CHECK(WaitUntil([&] { return (Settings(ReadStoredDword(L"VX")).*option.stored)() == after; }));
            const POINT now = ClientOrigin(window);
            CHECK(now.x == origin.x);
            CHECK(now.y == origin.y);
        }
    }
}

TEST_CASE("without a title bar the drawn caption shows, a caption that would leave the screen is pushed "
          "onto it, and a window flush with the screen's right edge stays where it is") {
    const StartedProgram started(With(kQuietSettings, [](Settings& s) { s.SetTitleBar(false); }));
    const HWND window = started.window;
    REQUIRE(window);
    CHECK(IsWindowVisible(started.run.Control(IDC_ACTIVE_WINDOW)));
    SetWindowPos(window, nullptr, 200, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    REQUIRE(WaitUntil([&] { return WindowRectOf(window).top == 0; }));

    ClickButton(window, IDC_TITLE_BAR);
    REQUIRE(WaitUntil([&] { return (GetWindowLongW(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION; }));
    CHECK(WaitUntil([&] { return !IsWindowVisible(started.run.Control(IDC_ACTIVE_WINDOW)); }));
    const RECT rect = WindowRectOf(window);
    CHECK(rect.top == 0);
    CHECK(rect.left == 200);
    CHECK(ClientOrigin(window).y > GetSystemMetrics(SM_CYCAPTION));

    // Its last column on the screen, its bottom below it: both top corners lie on the screen.
    const SIZE size = SizeOf(rect);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    SetWindowPos(window, nullptr, screenWidth - size.cx, screenHeight - size.cy / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    REQUIRE(WaitUntil([&] { return WindowRectOf(window).right == screenWidth; }));
    const POINT origin = ClientOrigin(window);
    ClickButton(window, IDC_TITLE_BAR);
    REQUIRE(WaitUntil([&] { return (GetWindowLongW(window, GWL_STYLE) & WS_CAPTION) == 0; }));
    CHECK(WaitUntil([&] { return IsWindowVisible(window) != FALSE; }));
    const POINT now = ClientOrigin(window);
    CHECK(now.x == origin.x);
    CHECK(now.y == origin.y);
}

TEST_CASE("over a device name the list cuts off, the whole name shows beside it until the list drops down") {
    // The driver's names have at most 31 characters; these are too wide for the list.
    const std::wstring name = L"WIDE MIXING CONSOLE WM-2000 PRO";
    const StoredSettings settings(kQuietSettings);
    MainProgramRun run;
    run.Card().RemoveEveryDevice();
    run.Card().AddDevice(L"device \"" + name +
                         L"\"\n"
                         L"  destination out \"Speakers\" type=speakers\n"
                         L"    volume = 40000\n"
                         L"    source wave \"Wave\" type=waveout\n"
                         L"      volume = 30000\n");
    run.Start();
    const HWND window = run.WaitForWindow();
    REQUIRE(window);
    CheckWholeEntryShows(window, IDC_DEVICE_COMBO, name);
}

TEST_CASE("over a line name the list cuts off, the line's own name shows beside it, though its label "
          "shortens it to a text the list could hold") {
    // One short word and one too wide for the list: the label keeps only the short one. Twins
    // are numbered in the list; the popup shows the name as the line's own label popup does.
    const std::wstring name = L"Out WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    const StoredSettings settings(
        With(kQuietSettings, [](Settings& s) { s.SetViewMode(VolarixMixer::Minimal1Lines); }));
    MainProgramRun run;
    run.Card().RemoveEveryDevice();
    run.Card().AddDevice(L"device \"Twin Outputs\"\n"
                         L"  destination out \"" +
                         name +
                         L"\" type=speakers\n"
                         L"    volume = 40000\n"
                         L"  destination out2 \"" +
                         name +
                         L"\" type=headphones\n"
                         L"    volume = 30000\n");
    run.Start();
    const HWND window = run.WaitForWindow();
    REQUIRE(window);
    REQUIRE(WaitUntil([&] {
        return ComboItems(run.Control(IDC_LINE_COMBO)) ==
               std::vector<std::wstring>{name + L"-1", name + L"-2"};
    }));
    CheckWholeEntryShows(window, IDC_LINE_COMBO, name);
}

TEST_CASE("the Bell button names the sounds it plays: each twice, in a fixed "
          "order, then from the start") {
    const StartedProgram started;
    const HWND window = started.window;
    REQUIRE(window);
    const DWORD process = WindowProcess(window);
    const wchar_t* const sounds[] = {L"Simple beep", L"Default", L"Asterisk",
                                     L"Exclamation", L"Hand",    L"Question"};
    for (int click = 0; click < 13; ++click) {
        CAPTURE(click);
        // Each caption shows for a moment; the next click comes once it has gone.
        REQUIRE(WaitUntil([&] { return ShownPopupText(process).empty(); }));
        ClickButton(window, IDC_BELL);
        const std::wstring expected = std::wstring(L"System Sound: ") + sounds[(click / 2) % 6];
        CHECK(WaitUntil([&] { return ShownPopupText(process) == expected; }));
    }
}

TEST_CASE("another instance's requests: only identification is known, and a "
          "message without its argument is "
          "refused") {
    const StartedProgram started(std::nullopt);
    const HWND window = started.window;
    REQUIRE(window);
    wchar_t user[256] = {};
    DWORD length = 256;
    GetUserNameW(user, &length);
    const UINT communication = RegisterWindowMessageW(
        (std::wstring(L"VX4{53ED824F-4B1F-448F-852C-2710CB75B2B8}CommunicationUse") + user).c_str());
    REQUIRE(communication != 0);

    for (const WPARAM command : {WPARAM{1}, WPARAM{7}, WPARAM{0x10000}})
        CHECK(SendMessageW(window, communication, command, 0x12345) == 1);
    // The answer to identification depends on the numbers asked with, and is none
    // of the plain ones.
    const LRESULT first = SendMessageW(window, communication, 0, MAKELPARAM(11, 22));
    const LRESULT second = SendMessageW(window, communication, 0, MAKELPARAM(11, 23));
    CHECK(first != second);
    for (const LRESULT answer : {first, second}) {
        CHECK(answer != 0);
        CHECK(answer != 1);
    }

    const auto copyData = [&](ULONG_PTR command, DWORD bytes) {
        DWORD argument = MAKELONG(11, 22);
        COPYDATASTRUCT data{command, bytes, &argument};
        return SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    };
    CHECK(copyData(7, 4) == TRUE);
    CHECK(copyData(7, 2) == FALSE);
    CHECK(copyData(0, 4) == FALSE);
}
