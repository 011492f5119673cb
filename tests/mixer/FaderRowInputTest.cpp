// A fader row under real input: typing, keys, the wheel, clicks and drags, the switch, the value
// box's menu and the full-name popup.
#include "tests/mixer/FaderRowTestFixture.h"

#include <doctest/doctest.h>

#include <string>

using namespace faderrow;
using namespace VolarixMixer;

namespace {

constexpr const wchar_t* kRangeNote = L"Can be from 0 to 100 inclusive.";

// The first channel of each write, in order.
Values Levels(const std::vector<Values>& writes) {
    Values levels;
    for (const Values& write : writes) levels.push_back(write.empty() ? 0 : write.front());
    return levels;
}

Entry Stereo(unsigned long first, unsigned long second) {
    Entry entry;
    entry.values = {first, second};
    return entry;
}

void PutTextOnClipboard(const wchar_t* text) {
    REQUIRE(OpenClipboard(nullptr));
    EmptyClipboard();
    const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    memcpy(GlobalLock(memory), text, bytes);
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

void PressKeyWith(WORD modifier, WORD key) {
    keybd_event(static_cast<BYTE>(modifier), 0, 0, 0);
    PressKey(key);
    keybd_event(static_cast<BYTE>(modifier), 0, KEYEVENTF_KEYUP, 0);
    PumpPending();
}

// The level (0-65535) that a position writes.
unsigned long LevelOf(unsigned long position) {
    return (65535 * position + 99) / 100;
}

} // namespace

TEST_CASE("every keystroke applies the number typed so far, and too much is held at 100 with a note") {
    RowFixture fixture(Stereo(32768, 16384));
    fixture.SelectValue();
    TypeText(L"250");
    CHECK(Levels(fixture.owner.writes) == Values{LevelOf(2), LevelOf(25), 65535});
    CHECK(fixture.EditText() == L"100");
    CHECK(fixture.host.valuePopup.IsVisible());
    CHECK(fixture.host.valuePopup.Text() == kRangeNote);
    CHECK(fixture.host.valuePopup.HideTimerMs() == 4000);

    // Typing 50 keeps the balance: the second channel keeps half of the first.
    fixture.SelectValue();
    TypeText(L"50");
    CHECK(fixture.owner.LastWrite() == Values{32768, 16384});
    CHECK_FALSE(fixture.host.valuePopup.IsVisible());

    // Too much again while the note shows (pasted over it) only restarts its timer.
    fixture.SelectValue();
    TypeText(L"300");
    REQUIRE(fixture.host.valuePopup.IsVisible());
    const int restarts = fixture.host.valuePopup.TimerRestarts();
    PutTextOnClipboard(L"300");
    fixture.SelectValue();
    PressKeyWith(VK_CONTROL, 'V');
    CHECK(fixture.host.valuePopup.TimerRestarts() == restarts + 1);
    CHECK(fixture.owner.LastWrite() == Values{65535, 32767});
}

TEST_CASE("a typed 0 is not doubled, and leading zeros go") {
    RowFixture fixture(Stereo(32768, 32768));
    fixture.SelectValue();
    TypeText(L"007");
    CHECK(Levels(fixture.owner.writes) == Values{0, LevelOf(7)});
    CHECK(fixture.EditText() == L"7");
    PumpPending();
    CHECK(fixture.EditText() == L"7");
}

TEST_CASE("clearing the value box applies nothing; leaving it writes the position back") {
    RowFixture fixture(Stereo(32768, 32768));
    fixture.SelectValue();
    PressKey(VK_DELETE);
    CHECK(fixture.EditText().empty());
    CHECK(fixture.owner.writes.empty());
    SetFocus(fixture.Switch());
    PumpPending();
    CHECK(fixture.EditText() == L"50");
    CHECK(fixture.owner.LastWrite() == Values{32768, 32768});
    CHECK(GetFocus() == fixture.Switch());
}

TEST_CASE("in the value box Page Up and Page Down step by ten, the arrows by one, up to the ends") {
    struct Case {
        unsigned long level;
        WORD key;
        unsigned long written;
    };
    const Case cases[] = {
        {LevelOf(95), VK_PRIOR, 65535},       {LevelOf(5), VK_NEXT, 0},
        {LevelOf(40), VK_PRIOR, LevelOf(50)}, {LevelOf(40), VK_NEXT, LevelOf(30)},
        {LevelOf(40), VK_UP, LevelOf(41)},    {LevelOf(40), VK_DOWN, LevelOf(39)},
    };
    for (const Case& c : cases) {
        RowFixture fixture(Stereo(c.level, c.level));
        fixture.SelectValue();
        PressKey(c.key);
        CHECK(fixture.owner.LastWrite() == Values{c.written, c.written});
    }
    SUBCASE("at 100 the up arrow has nowhere to go") {
        RowFixture fixture(Stereo(65535, 65535));
        fixture.SelectValue();
        PressKey(VK_UP);
        CHECK(fixture.owner.writes.empty());
        CHECK(fixture.EditText() == L"100");
    }
    SUBCASE("from a box that holds no number, the step starts at the position") {
        RowFixture fixture(Stereo(LevelOf(40), LevelOf(40)));
        fixture.SelectValue();
        PressKey(VK_DELETE);
        PressKey(VK_PRIOR);
        CHECK(fixture.owner.LastWrite() == Values{LevelOf(50), LevelOf(50)});
        CHECK(fixture.EditText() == L"50");
    }
}

TEST_CASE("the wheel moves the position by one per notch in either direction") {
    RowFixture fixture(Stereo(LevelOf(40), LevelOf(40)));
    fixture.SelectValue();
    TurnWheel(fixture.Bar(), CentreOf(fixture.Bar()), 1);
    CHECK(fixture.EditText() == L"41");
    TurnWheel(fixture.Bar(), CentreOf(fixture.Bar()), -3);
    CHECK(fixture.EditText() == L"38");
    CHECK(Levels(fixture.owner.writes) == Values{LevelOf(41), LevelOf(40), LevelOf(39), LevelOf(38)});

    SUBCASE("over an empty value box it steps from the position") {
        fixture.SelectValue();
        PressKey(VK_DELETE);
        TurnWheel(fixture.Bar(), CentreOf(fixture.Bar()), 1);
        CHECK(fixture.EditText() == L"39");
    }
}

TEST_CASE("a click or a drag on the volume bar sets the position under the mouse") {
    RowFixture fixture(Stereo(32768, 16384));
    const HWND bar = fixture.Bar();
    const int middle = CentreOf(bar).y;
    ClickOn(bar, {30, middle});
    CHECK(fixture.owner.LastWrite() == Values{LevelOf(30), LevelOf(30) / 2});
    CHECK(fixture.host.CapturedWindow() == nullptr);

    PressOn(bar, {60, middle});
    CHECK(fixture.host.CapturedWindow() == bar);
    DragTo(bar, {160, middle});
    CHECK(PumpUntil([&] { return fixture.EditText() == L"100"; }));
    DragTo(bar, {-40, middle});
    CHECK(PumpUntil([&] { return fixture.EditText() == L"0"; }));
    ReleaseOn(bar, {-40, middle});
    CHECK(fixture.host.CapturedWindow() == nullptr);
    CHECK(GetCapture() == nullptr);
    CHECK(fixture.owner.LastWrite().front() == 0);

    SUBCASE("while the window fades the click does nothing") {
        const size_t writes = fixture.owner.writes.size();
        fixture.host.fading = true;
        ClickOn(bar, {70, middle});
        CHECK(fixture.owner.writes.size() == writes);
    }
}

TEST_CASE("the balance keys move the marker and keep the level") {
    struct Case {
        WORD key;
        Values written;
    };
    // From the centre of (40000, 40000).
    const Case cases[] = {
        {VK_HOME, {40000, 0}},      {VK_END, {0, 40000}},      {VK_LEFT, {40000, 38000}},
        {VK_RIGHT, {38000, 40000}}, {VK_NEXT, {40000, 34000}}, {VK_PRIOR, {34000, 40000}},
    };
    for (const Case& c : cases) {
        RowFixture fixture(Stereo(40000, 40000));
        SetFocus(fixture.Balance());
        PumpPending();
        PressKey(c.key);
        CHECK(fixture.owner.LastWrite() == c.written);
    }
}

TEST_CASE("the balance follows the mouse, and at position 0 only the marker moves") {
    RowFixture fixture(Stereo(40000, 40000));
    const HWND balance = fixture.Balance();
    const int middle = CentreOf(balance).y;
    ClickOn(balance, {5, middle});
    CHECK(fixture.owner.LastWrite() == Values{40000, 10000});
    CHECK(GetFocus() == balance);
    CHECK_FALSE(fixture.owner.ensureRequests.empty());

    fixture.row->ReplaceItem(Stereo(0, 0).Make(), &fixture.owner);
    const size_t writes = fixture.owner.writes.size();
    ClickOn(balance, {30, middle});
    PressKey(VK_HOME);
    CHECK(fixture.owner.writes.size() == writes);
}

TEST_CASE("a balance change on more than two channels passes two values, a position one per channel") {
    Entry six;
    six.values = {20000, 40000, 20000, 40000, 20000, 40000};
    RowFixture fixture(six);
    fixture.SelectValue();
    TypeText(L"100");
    CHECK(fixture.owner.LastWrite() == Values{32767, 65535, 32767, 65535, 32767, 65535});
    SetFocus(fixture.Balance());
    PressKey(VK_END);
    CHECK(fixture.owner.LastWrite() == Values{0, 65535});
}

TEST_CASE("the switch button toggles through the owner") {
    RowFixture fixture;
    ClickOn(fixture.Switch(), CentreOf(fixture.Switch()));
    CHECK(fixture.owner.toggles == 1);
    CHECK(fixture.Item().switchBlock.on);
}

TEST_CASE("two quick clicks on the switch button toggle it twice") {
    RowFixture fixture;
    DoubleClickAt(fixture.Switch(), CentreOf(fixture.Switch()));
    CHECK(fixture.owner.toggles == 2);
    CHECK_FALSE(fixture.Item().switchBlock.on);
}

TEST_CASE("a click on the name focuses the value box and brings the row into view") {
    RowFixture fixture;
    fixture.owner.highlight = true;
    SetFocus(fixture.host.Window());
    ClickOn(fixture.Name(), {3, CentreOf(fixture.Name()).y});
    CHECK(GetFocus() == fixture.Edit());
    CHECK(!fixture.owner.ensureRequests.empty());
    CHECK(fixture.owner.ensureRequests.front() == 500);
}

TEST_CASE("the row's context menu is the main window's") {
    RowFixture fixture;
    RightClickOn(fixture.row->GetSafeHwnd(), {fixture.balanceLeft - 4, 2});
    REQUIRE(fixture.host.contextMenus.size() == 1);
    CHECK(fixture.host.contextMenus[0].window == fixture.row->GetSafeHwnd());
}

namespace menutest {

// What the open value menu looked like, seen from a timer while it tracks.
struct Seen {
    bool menu = false;
    int holds = 0;
    bool semaphoreTaken = false;
    HMENU slot{};
    int width = 0;
};
Seen seen;
RowFixture* current = nullptr;

void CALLBACK LookAndChooseMainMenu(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    seen.menu = ShowingMenu() != nullptr;
    seen.holds = current->host.holds;
    seen.semaphoreTaken = WaitForSingleObject(current->host.MenuSemaphore(), 0) != WAIT_OBJECT_0;
    if (!seen.semaphoreTaken) ReleaseSemaphore(current->host.MenuSemaphore(), 1, nullptr);
    seen.slot = current->menuSlot;
    RECT menu{};
    GetWindowRect(ShowingMenu(), &menu);
    seen.width = menu.right - menu.left;
    keybd_event('M', 0, 0, 0); // "Main &Menu"
    keybd_event('M', 0, KEYEVENTF_KEYUP, 0);
}

// As a rebuild of the line's entries does while the menu is open.
void CALLBACK DestroyRow(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    seen.menu = ShowingMenu() != nullptr;
    current->row.reset();
}

// Opens the value box's menu with a right click; `whileOpen` runs from a timer while it tracks.
void RightClickValueWhileMenuOpen(RowFixture& fixture, TIMERPROC whileOpen) {
    seen = {};
    current = &fixture;
    SetTimer(nullptr, 0, 50, whileOpen);
    RightClickOn(fixture.Edit(), CentreOf(fixture.Edit()));
}

bool SemaphoreIsFree(const TestHost& host) {
    if (WaitForSingleObject(host.MenuSemaphore(), 0) != WAIT_OBJECT_0) return false;
    ReleaseSemaphore(host.MenuSemaphore(), 1, nullptr);
    return true;
}

} // namespace menutest

TEST_CASE("the value box has the row's own menu, whose last item opens the main menu") {
    using namespace menutest;
    RowFixture fixture;
    const HWND edit = fixture.Edit();
    RightClickValueWhileMenuOpen(fixture, LookAndChooseMainMenu);
    CHECK(seen.menu);
    CHECK(seen.holds == 1);
    CHECK(seen.semaphoreTaken);
    CHECK(seen.slot != nullptr);
    CHECK(seen.width > 100); // as wide as its texts
    CHECK(fixture.host.holds == 0);
    CHECK(fixture.menuSlot == nullptr);
    CHECK(SemaphoreIsFree(fixture.host));
    CHECK(GetFocus() == edit);
    CHECK(PumpUntil(
        [&] { return fixture.host.HasMessage(UM_SHOW_CONTEXT_MENU, reinterpret_cast<LPARAM>(edit)); }));
}

TEST_CASE("a row destroyed while its value menu is open leaves nothing held") {
    using namespace menutest;
    RowFixture fixture;
    const HWND edit = fixture.Edit();
    RightClickValueWhileMenuOpen(fixture, DestroyRow);
    CHECK(seen.menu);
    CHECK_FALSE(IsWindow(edit));
    CHECK(ShowingMenu() == nullptr);
    CHECK(fixture.host.holds == 0);
    CHECK(fixture.menuSlot == nullptr);
    CHECK(SemaphoreIsFree(fixture.host));
}

TEST_CASE("a row destroyed during a drag gives the mouse back") {
    RowFixture fixture;
    const HWND bar = fixture.Bar();
    PressOn(bar, {20, CentreOf(bar).y});
    REQUIRE(fixture.host.CapturedWindow() == bar);
    fixture.row->DestroyWindow();
    CHECK(fixture.host.CapturedWindow() == nullptr);
    CHECK(GetCapture() == nullptr);
    ReleaseOn(fixture.host.Window(), {5, 5});
}

TEST_CASE("a truncated name shows in full over the row while the mouse is on it") {
    Entry entry;
    entry.name = L"Front Microphone Boost Volume Left And Right";
    RowFixture fixture(entry);
    MoveMouseTo(fixture.Name(), {5, 5});
    MoveMouseTo(fixture.Name(), {8, 6});
    CHECK(PumpUntil([&] { return fixture.host.namePopup.IsVisible(); }));
    CHECK(fixture.host.namePopup.Text() == std::wstring(entry.name));
    CHECK(fixture.host.namePopup.ActionTarget() == fixture.row->GetSafeHwnd());

    SUBCASE("a right click on the popup asks for the main menu") {
        RightClickOn(fixture.host.namePopup.Window(), CentreOf(fixture.host.namePopup.Window()));
        CHECK(PumpUntil([&] { return fixture.host.contextMenus.size() == 1; }));
        CHECK(fixture.host.contextMenus[0].window == fixture.row->GetSafeHwnd());
    }
}

TEST_CASE("a name that fits shows no popup") {
    Entry entry;
    entry.name = L"CD";
    RowFixture fixture(entry);
    MoveMouseTo(fixture.Name(), {5, 5});
    MoveMouseTo(fixture.Name(), {8, 6});
    CHECK_FALSE(fixture.host.namePopup.IsVisible());
}
