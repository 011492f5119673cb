// The shipped main program's commands as its menus send them, seen from outside: the choices
// they store come back at the next start, the notes held back until the window shows come one
// after another and stay away once switched off, a device renamed in the name map keeps its
// name, Exit All ends the program while one of its dialogs is open, and System Sound starts the
// system's sounds applet.
#include <doctest/doctest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "library/Handle.h"
#include "tests/end_to_end/MainProgramRun.h"
#include "tests/end_to_end/WindowWatch.h"
#include "tests/support/MessageBoxes.h"

namespace {

constexpr DWORD kDefault = 0x180FE000;
constexpr DWORD kWithoutNotes = 0x18000000;
constexpr DWORD kOnTop = 1u << 21;
constexpr DWORD kTitleBar = 1u << 28;
constexpr DWORD kUseUserNames = 1u << 20;
constexpr DWORD kAgileCode = 0x1800;
constexpr DWORD kNoteAgile = 0x2000;
constexpr DWORD kNoteMinimalView = 0x10000;
constexpr DWORD kNoteNoTitleBar = 0x20000;

// Commands of the window.
constexpr WPARAM kAbout = 32;
constexpr WPARAM kMove = 307;
constexpr WPARAM kNoTitleBar = 326;
constexpr WPARAM kSpinSystem = 328;
constexpr WPARAM kMargin5 = 335;
constexpr WPARAM kMinimal2 = 312;
constexpr WPARAM kAgileFade = 321;
constexpr WPARAM kSystemSound = 352;

constexpr int kDeviceCombo = 1003;
constexpr int kOnTopBox = 1009;
constexpr int kTaskbarBox = 1011;
constexpr int kViewButton = 1008;
constexpr int kNameMapButton = 1013;
constexpr int kNoteDontShow = 1052;
constexpr int kNoteOk = 1054;
constexpr int kAboutOk = 1082;
constexpr int kNameMapList = 1092;
constexpr int kNameMapUseNames = 1096;
constexpr int kNameMapOk = 1098;

void Command(HWND window, WPARAM id) {
    DWORD_PTR result = 0;
    REQUIRE(SendMessageTimeoutW(window, WM_COMMAND, id, 0, SMTO_ABORTIFHUNG, 10000, &result));
}

// The Name Map button, as its click tells the window; it is there in every view.
void OpenNameMap(HWND window) {
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(kNameMapButton, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, kNameMapButton)));
}

std::wstring TextOf(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

std::wstring ItemText(HWND combo, LRESULT item) {
    if (item < 0) return L"(none)";
    std::wstring text(static_cast<size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, item, 0)) + 1, L'\0');
    text.resize(static_cast<size_t>(
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

std::wstring SelectedItem(HWND combo) {
    return ItemText(combo, SendMessageW(combo, CB_GETCURSEL, 0, 0));
}

// The shown top-level windows of the process that hold a control of that id.
int WindowsWith(DWORD process, int control) {
    const auto shownWithControl = [control](HWND window) {
        return IsWindowVisible(window) && GetDlgItem(window, control);
    };
    return static_cast<int>(WindowsOf(process, shownWithControl).size());
}

// Closes the note that shows, asking it first not to show again; true when it went.
bool CloseNoteForGood(HWND note) {
    PostMessageW(GetDlgItem(note, kNoteDontShow), BM_CLICK, 0, 0);
    WaitUntil(
        [&] { return SendMessageW(GetDlgItem(note, kNoteDontShow), BM_GETCHECK, 0, 0) == BST_CHECKED; });
    PostMessageW(GetDlgItem(note, kNoteOk), BM_CLICK, 0, 0);
    return WaitUntil([&] { return !IsWindow(note); });
}

} // namespace

TEST_CASE("the choices made by command are stored and come back at the next start") {
    const StoredSettings settings;
    settings.SetDword(L"VX", kWithoutNotes);
    constexpr DWORD chosen = (1u << 29) | (5u << 23) | (1u << 22) | kOnTop | 0x0400;
    {
        MainProgramRun run;
        run.Start();
        const HWND window = run.WaitForWindow();
        REQUIRE(window);
        for (const WPARAM command : {kMinimal2, kAgileFade, kSpinSystem, kMargin5, kNoTitleBar})
            Command(window, command);
        CHECK(ReadStoredDword(L"VX") == chosen);
        PostMessageW(window, WM_CLOSE, 0, 0);
        REQUIRE(run.WaitForEnd());
    }
    MainProgramRun again;
    again.Start();
    const HWND window = again.WaitForWindow();
    REQUIRE(window);
    CHECK(TextOf(again.Control(kViewButton)) == L"View: Minimal 2");
    CHECK((GetWindowLongW(window, GWL_STYLE) & WS_CAPTION) == 0);
    CHECK(SendMessageW(again.Control(kOnTopBox), BM_GETCHECK, 0, 0) == BST_CHECKED);
    // The Agile mode holds the boxes.
    CHECK_FALSE(IsWindowEnabled(again.Control(kOnTopBox)));
    CHECK_FALSE(IsWindowEnabled(again.Control(kTaskbarBox)));
    CHECK(ReadStoredDword(L"VX") == chosen);
}

TEST_CASE("the notes held back until the window shows come one after another, and stay away once switched "
          "off") {
    const StoredSettings settings;
    // Agile, without a title bar: two notes wait for the window.
    settings.SetDword(L"VX", (kDefault & ~kTitleBar) | kAgileCode);
    DWORD left = 0;
    {
        MainProgramRun run;
        run.Start();
        const HWND window = run.WaitForWindow();
        REQUIRE(window);
        const DWORD process = ProcessOf(window);
        // Each note says which one it is by the class that its box switches off.
        for (const DWORD note : {kNoteAgile, kNoteNoTitleBar}) {
            CAPTURE(note);
            HWND shown{};
            REQUIRE(WaitUntil([&] { return (shown = ShownWindowWith(process, kNoteOk)) != nullptr; }));
            CHECK(WindowsWith(process, kNoteOk) == 1);
            REQUIRE(CloseNoteForGood(shown));
            CHECK(WaitUntil([&] { return (ReadStoredDword(L"VX") & note) == 0; }));
        }
        left = ReadStoredDword(L"VX");
        CHECK((left & (kNoteAgile | kNoteNoTitleBar)) == 0);
        CHECK((left & kNoteMinimalView) != 0);
        PostMessageW(window, WM_CLOSE, 0, 0);
        REQUIRE(run.WaitForEnd());
    }
    // In a Minimal view one more note waits behind the two switched off; it is the one that shows.
    settings.SetDword(L"VX", left | (1u << 29));
    MainProgramRun again;
    again.Start();
    const HWND window = again.WaitForWindow();
    REQUIRE(window);
    HWND shown{};
    REQUIRE(WaitUntil([&] { return (shown = ShownWindowWith(ProcessOf(window), kNoteOk)) != nullptr; }));
    REQUIRE(CloseNoteForGood(shown));
    CHECK(WaitUntil([&] { return (ReadStoredDword(L"VX") & kNoteMinimalView) == 0; }));
}

TEST_CASE("a device renamed in the name map is listed and titled by its new name, also at the next start; "
          "one left unnamed is listed by its driver's name") {
    const StoredSettings settings;
    // Minimal 2, whose title names the device.
    settings.SetDword(L"VX", kWithoutNotes | (1u << 29));
    const std::wstring name = L"Living room";
    {
        MainProgramRun run;
        run.Start();
        const HWND window = run.WaitForWindow();
        REQUIRE(window);
        const DWORD process = ProcessOf(window);
        OpenNameMap(window);
        HWND map{};
        REQUIRE(WaitUntil([&] { return (map = ShownWindowWith(process, kNameMapList)) != nullptr; }));
        const HWND list = GetDlgItem(map, kNameMapList);
        const auto edit = reinterpret_cast<HWND>(SendMessageW(list, LVM_EDITLABEL, 0, 0));
        REQUIRE(edit);
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
        PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
        REQUIRE(WaitUntil([&] { return !IsWindow(edit); }));
        ClickButton(map, kNameMapUseNames);
        REQUIRE(WaitUntil(
            [&] { return SendMessageW(GetDlgItem(map, kNameMapUseNames), BM_GETCHECK, 0, 0) == 1; }));
        ClickButton(map, kNameMapOk);
        REQUIRE(WaitUntil([&] { return !IsWindow(map); }));

        CHECK(WaitUntil([&] { return SelectedItem(run.Control(kDeviceCombo)) == name; }));
        // The device left without a name of the user's is listed by the driver's, marked as such.
        CHECK(ItemText(run.Control(kDeviceCombo), 1) == L"OEM: USB Audio Headset");
        CHECK(TextOf(window) == L"Volarix  -  " + name);
        CHECK((ReadStoredDword(L"VX") & kUseUserNames) != 0);
        PostMessageW(window, WM_CLOSE, 0, 0);
        REQUIRE(run.WaitForEnd());
    }
    MainProgramRun again;
    again.Start();
    const HWND window = again.WaitForWindow();
    REQUIRE(window);
    CHECK(SelectedItem(again.Control(kDeviceCombo)) == name);
}

TEST_CASE("Exit All ends the program while its About box or its name map is open") {
    const struct {
        const char* dialog;
        int control;
        void (*open)(HWND window);
    } dialogs[] = {
        {"About", kAboutOk, [](HWND w) { PostMessageW(w, WM_COMMAND, kAbout, 0); }},
        {"About from the system menu", kAboutOk, [](HWND w) { PostMessageW(w, WM_SYSCOMMAND, kAbout, 0); }},
        {"name map", kNameMapList, &OpenNameMap},
    };
    for (const auto& dialog : dialogs) {
        CAPTURE(dialog.dialog);
        const StoredSettings settings;
        settings.SetDword(L"VX", kWithoutNotes);
        MainProgramRun run;
        run.Start();
        const HWND window = run.WaitForWindow();
        REQUIRE(window);
        dialog.open(window);
        REQUIRE(WaitUntil([&] { return ShownWindowWith(ProcessOf(window), dialog.control) != nullptr; }));
        if (dialog.control == kAboutOk) {
            // One box at a time: asked again, the window answers at once and opens none.
            Command(window, kAbout);
            CHECK(WindowsWith(ProcessOf(window), kAboutOk) == 1);
        }
        const EndRequest exitAll(SharedEvent::QuitAll);
        CHECK(run.WaitForEnd());
    }
}

TEST_CASE("without a title bar Move brings the window under the pointer and drags it from there") {
    const StoredSettings settings;
    settings.SetDword(L"VX", kWithoutNotes & ~kTitleBar);
    MainProgramRun run;
    run.Start();
    const HWND window = run.WaitForWindow();
    REQUIRE(window);
    const RECT before = WindowRectOf(window);
    const SIZE size = SizeOf(before);
    const POINT away{before.right + 150, before.bottom + 40};
    MoveMouseTo(away);
    REQUIRE(WaitUntil([&] {
        POINT at{};
        return GetCursorPos(&at) && at.x == away.x && at.y == away.y;
    }));

    Command(window, kMove);
    const RECT moved = WindowRectOf(window);
    CHECK(moved.left == away.x - size.cx / 2);
    CHECK(moved.top == away.y - std::min<LONG>(size.cy / 10, 10));
    CHECK(SizeOf(moved).cx == size.cx);
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    const DWORD gui = GetWindowThreadProcessId(window, nullptr);
    REQUIRE(GetGUIThreadInfo(gui, &thread));
    CHECK(thread.hwndCapture == window);
    // The pointer carries the window until the button comes up.
    MoveMouseTo({away.x + 30, away.y + 20});
    CHECK(WaitUntil([&] { return WindowRectOf(window).left == moved.left + 30; }));
    PostMessageW(window, WM_LBUTTONUP, 0, 0);
    CHECK(WaitUntil([&] { return GetGUIThreadInfo(gui, &thread) && !thread.hwndCapture; }));
}

TEST_CASE("System Sound starts the system's sounds applet and leaves it to itself") {
    const StoredSettings settings;
    settings.SetDword(L"VX", kWithoutNotes);
    MainProgramRun run;
    run.Start();
    const HWND window = run.WaitForWindow();
    REQUIRE(window);
    const DWORD program = ProcessOf(window);
    // The command returns at once: a note, had the start failed, would hold it.
    Command(window, kSystemSound);
    std::vector<DWORD> applets;
    REQUIRE(WaitUntil([&] {
        applets.clear();
        for (const ProcessEntry& process : FindProcesses(L"control.exe"))
            if (process.parentId == program) applets.push_back(process.id);
        return !applets.empty();
    }));
    for (const DWORD id : applets) {
        const MHandle applet(OpenProcess(PROCESS_TERMINATE, FALSE, id));
        TerminateProcess(applet.Get(), 0);
    }
}
