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

#include "mixer/VolarixMixer.h"
#include "resources/volarix/dialogs/DialogsIds.h"
#include "resources/volarix/dialogs/PopupsIds.h"
#include "resources/volarix/main_window/MainWindowIds.h"
#include "resources/volarix/main_window/MenuIds.h"
#include "tests/end_to_end/MainProgramRun.h"
#include "tests/end_to_end/WindowWatch.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Processes.h"

namespace {

void Command(HWND window, WPARAM id) {
    DWORD_PTR result = 0;
    REQUIRE(SendMessageTimeoutW(window, WM_COMMAND, id, 0, SMTO_ABORTIFHUNG, 10000, &result));
}

// The Name Map button, as its click tells the window; it is there in every view.
void OpenNameMap(HWND window) {
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_NAME_MAP, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, IDC_NAME_MAP)));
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
    PostMessageW(GetDlgItem(note, IDC_NOTE_DONT_SHOW), BM_CLICK, 0, 0);
    WaitUntil(
        [&] { return SendMessageW(GetDlgItem(note, IDC_NOTE_DONT_SHOW), BM_GETCHECK, 0, 0) == BST_CHECKED; });
    PostMessageW(GetDlgItem(note, IDC_NOTE_OK), BM_CLICK, 0, 0);
    return WaitUntil([&] { return !IsWindow(note); });
}

} // namespace

TEST_CASE("the choices made by command are stored and come back at the next start") {
    const StoredSettings settings(kQuietSettings);
    constexpr Settings chosen = With(kQuietSettings, [](Settings& s) {
        s.SetViewMode(VolarixMixer::Minimal2);
        s.SetOperationMode(VolarixMixer::AgileFade);
        s.SetSpinAccelerationSystem(true);
        s.SetMinimalMargin(5);
        s.SetTitleBar(false);
        // An Agile mode keeps the window on top and off the taskbar.
        s.SetOnTop(true);
        s.SetTaskbar(false);
    });
    {
        MainProgramRun run;
        run.Start();
        const HWND window = run.WaitForWindow();
        REQUIRE(window);
        for (const int command : {ID_VIEW_MINIMAL_2, ID_MODE_AGILE_FADE, ID_SPIN_ACCELERATION_SYSTEM,
                                  ID_MARGIN_FIRST + 5, ID_TOGGLE_TITLE_BAR})
            Command(window, command);
        CHECK(ReadStoredDword(L"VX") == chosen.Value());
        PostMessageW(window, WM_CLOSE, 0, 0);
        REQUIRE(run.WaitForEnd());
    }
    MainProgramRun again;
    again.Start();
    const HWND window = again.WaitForWindow();
    REQUIRE(window);
    CHECK(TextOf(again.Control(IDC_VIEW_MODE)) == L"View: Minimal 2");
    CHECK((GetWindowLongW(window, GWL_STYLE) & WS_CAPTION) == 0);
    CHECK(SendMessageW(again.Control(IDC_ON_TOP), BM_GETCHECK, 0, 0) == BST_CHECKED);
    // The Agile mode holds the boxes.
    CHECK_FALSE(IsWindowEnabled(again.Control(IDC_ON_TOP)));
    CHECK_FALSE(IsWindowEnabled(again.Control(IDC_TASKBAR)));
    CHECK(ReadStoredDword(L"VX") == chosen.Value());
}

TEST_CASE("the notes held back until the window shows come one after another, and stay away once switched "
          "off") {
    // Agile, without a title bar: two notes wait for the window.
    const StoredSettings settings(With(Settings(), [](Settings& s) {
        s.SetTitleBar(false);
        s.SetOperationMode(VolarixMixer::Agile);
    }));
    DWORD left = 0;
    {
        MainProgramRun run;
        run.Start();
        const HWND window = run.WaitForWindow();
        REQUIRE(window);
        const DWORD process = ProcessOf(window);
        // Each note says which one it is by the class that its box switches off.
        for (const DWORD note : {Settings::kNoteAgileMode, Settings::kNoteNoTitleBar}) {
            CAPTURE(note);
            HWND shown{};
            REQUIRE(WaitUntil([&] { return (shown = ShownWindowWith(process, IDC_NOTE_OK)) != nullptr; }));
            CHECK(WindowsWith(process, IDC_NOTE_OK) == 1);
            REQUIRE(CloseNoteForGood(shown));
            CHECK(WaitUntil([&] { return (ReadStoredDword(L"VX") & note) == 0; }));
        }
        left = ReadStoredDword(L"VX");
        CHECK((left & (Settings::kNoteAgileMode | Settings::kNoteNoTitleBar)) == 0);
        CHECK((left & Settings::kNoteMinimalView) != 0);
        PostMessageW(window, WM_CLOSE, 0, 0);
        REQUIRE(run.WaitForEnd());
    }
    // In a Minimal view one more note waits behind the two switched off; it is the one that shows.
    settings.Store(With(Settings(left), [](Settings& s) { s.SetViewMode(VolarixMixer::Minimal2); }));
    MainProgramRun again;
    again.Start();
    const HWND window = again.WaitForWindow();
    REQUIRE(window);
    HWND shown{};
    REQUIRE(WaitUntil([&] { return (shown = ShownWindowWith(ProcessOf(window), IDC_NOTE_OK)) != nullptr; }));
    REQUIRE(CloseNoteForGood(shown));
    CHECK(WaitUntil([&] { return (ReadStoredDword(L"VX") & Settings::kNoteMinimalView) == 0; }));
}

TEST_CASE("a device renamed in the name map is listed and titled by its new name, also at the next start; "
          "one left unnamed is listed by its driver's name") {
    // Minimal 2, whose title names the device.
    const StoredSettings settings(
        With(kQuietSettings, [](Settings& s) { s.SetViewMode(VolarixMixer::Minimal2); }));
    const std::wstring name = L"Living room";
    {
        MainProgramRun run;
        run.Start();
        const HWND window = run.WaitForWindow();
        REQUIRE(window);
        const DWORD process = ProcessOf(window);
        OpenNameMap(window);
        HWND map{};
        REQUIRE(WaitUntil([&] { return (map = ShownWindowWith(process, IDC_NAME_MAP_LIST)) != nullptr; }));
        const HWND list = GetDlgItem(map, IDC_NAME_MAP_LIST);
        const auto edit = reinterpret_cast<HWND>(SendMessageW(list, LVM_EDITLABEL, 0, 0));
        REQUIRE(edit);
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
        PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
        REQUIRE(WaitUntil([&] { return !IsWindow(edit); }));
        ClickButton(map, IDC_NAME_MAP_USE_NAMES);
        REQUIRE(WaitUntil(
            [&] { return SendMessageW(GetDlgItem(map, IDC_NAME_MAP_USE_NAMES), BM_GETCHECK, 0, 0) == 1; }));
        ClickButton(map, IDC_NAME_MAP_OK);
        REQUIRE(WaitUntil([&] { return !IsWindow(map); }));

        CHECK(WaitUntil([&] { return SelectedItem(run.Control(IDC_DEVICE_COMBO)) == name; }));
        // The device left without a name of the user's is listed by the driver's, marked as such.
        CHECK(ItemText(run.Control(IDC_DEVICE_COMBO), 1) == L"OEM: USB Audio Headset");
        CHECK(TextOf(window) == L"Volarix  -  " + name);
        CHECK(Settings(ReadStoredDword(L"VX")).UseUserNames());
        PostMessageW(window, WM_CLOSE, 0, 0);
        REQUIRE(run.WaitForEnd());
    }
    MainProgramRun again;
    again.Start();
    const HWND window = again.WaitForWindow();
    REQUIRE(window);
    CHECK(SelectedItem(again.Control(IDC_DEVICE_COMBO)) == name);
}

TEST_CASE("Exit All ends the program while its About box or its name map is open") {
    const struct {
        const char* dialog;
        int control;
        void (*open)(HWND window);
    } dialogs[] = {
        {"About", IDC_ABOUT_OK, [](HWND w) { PostMessageW(w, WM_COMMAND, ID_SYSTEM_ABOUT, 0); }},
        {"About from the system menu", IDC_ABOUT_OK,
         [](HWND w) { PostMessageW(w, WM_SYSCOMMAND, ID_SYSTEM_ABOUT, 0); }},
        {"name map", IDC_NAME_MAP_LIST, &OpenNameMap},
    };
    for (const auto& dialog : dialogs) {
        CAPTURE(dialog.dialog);
        const StartedProgram started;
        REQUIRE(started.window);
        dialog.open(started.window);
        REQUIRE(
            WaitUntil([&] { return ShownWindowWith(ProcessOf(started.window), dialog.control) != nullptr; }));
        if (dialog.control == IDC_ABOUT_OK) {
            // One box at a time: asked again, the window answers at once and opens none.
            Command(started.window, ID_SYSTEM_ABOUT);
            CHECK(WindowsWith(ProcessOf(started.window), IDC_ABOUT_OK) == 1);
        }
        const EndRequest exitAll(SharedEvent::QuitAll);
        CHECK(started.run.WaitForEnd());
    }
}

TEST_CASE("without a title bar Move brings the window under the pointer and drags it from there") {
    const StartedProgram started(With(kQuietSettings, [](Settings& s) { s.SetTitleBar(false); }));
    const HWND window = started.window;
    REQUIRE(window);
    const RECT before = WindowRectOf(window);
    const SIZE size = SizeOf(before);
    const POINT away{before.right + 150, before.bottom + 40};
    MoveMouseTo(away);
    REQUIRE(WaitUntil([&] {
        POINT at{};
        return GetCursorPos(&at) && at.x == away.x && at.y == away.y;
    }));

    Command(window, ID_MOVE_WINDOW);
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
    MovePointerOnDisplay({away.x + 30, away.y + 20});
    CHECK(WaitUntil([&] { return WindowRectOf(window).left == moved.left + 30; }));
    PostMessageW(window, WM_LBUTTONUP, 0, 0);
    CHECK(WaitUntil([&] { return GetGUIThreadInfo(gui, &thread) && !thread.hwndCapture; }));
}

TEST_CASE("System Sound starts the system's sounds applet and leaves it to itself") {
    const StartedProgram started;
    const HWND window = started.window;
    REQUIRE(window);
    const DWORD program = ProcessOf(window);
    // The command returns at once: a note, had the start failed, would hold it.
    Command(window, ID_SOUNDS_APPLET);
    std::vector<DWORD> applets;
    REQUIRE(WaitUntil([&] { return !(applets = ChildrenNamed(program, L"control.exe")).empty(); }));
    for (const DWORD id : applets) EndProcess(id);
}
