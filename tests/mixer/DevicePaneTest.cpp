// A device pane with its destination lines, on the simulated card, in the tests' host window: the
// lines it builds and their names, choosing a line, the header for each view, rebuilds, the
// arrange popup, what survives a restart, and what the header shows.
#include <doctest/doctest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/OwnMessages.h"
#include "library/Handle.h"
#include "mixer/AudioDevice.h"
#include "mixer/DestinationLine.h"
#include "mixer/MixerMessages.h"
#include "resources/volarix/mixer/AudioDeviceIds.h"
#include "resources/volarix/mixer/DestinationLineIds.h"
#include "resources/volarix/mixer/FaderRowIds.h"
#include "tests/mixer/TestHost.h"
#include "tests/support/Input.h"
#include "tools/simcard/SimCardControl.h"

using namespace VolarixMixer;

namespace {

constexpr int kPaneWidth = 400;
constexpr int kPaneHeight = 330;

// Two destinations of one name and, between them, one that has nothing but a meter.
constexpr wchar_t kTwinCard[] = LR"(
device "Twin Card"
  destination one "Master Volume" type=speakers channels=2
    volume = 30000
    mute = off
    source wave "Wave" type=waveout
      volume = 20000
      mute = off
  destination meter "Meters Only" type=speakers
    peakmeter "Peak"
  destination two "Master Volume" type=speakers channels=2
    volume = 20000
    mute = on
)";

// The pane of one device of the card, built as the main window builds it.
class Pane {
public:
    explicit Pane(const wchar_t* cardText = nullptr, UINT deviceId = 0,
                  const wchar_t* name = L"Onboard HD Audio", bool build = true)
        : deviceId_(deviceId), name_(name) {
        if (cardText)
            card.LoadCard(cardText);
        else
            card.LoadBuiltInCard();
        host.SetClientSize(kPaneWidth, kPaneHeight);
        main.SubclassWindow(host.Window());
        if (build) Build();
    }
    ~Pane() {
        device.reset();
        main.UnsubclassWindow();
    }
    Pane(const Pane&) = delete;
    Pane& operator=(const Pane&) = delete;

    // Shows the pane for the host's view mode, as the main window does after selecting it.
    void Show(unsigned long line = 0) {
        device->SelectLine(line);
        device->ShowAdvancedEntries(false, false);
        device->ShowAll(SW_SHOW);
        device->ShowLinesForView();
        device->Layout(kPaneHeight);
        PumpPending();
    }

    // Creates the device window and its lines; again after a restart of the panes.
    void Build() {
        device.reset();
        device = std::make_unique<CAudioDevice>(name_.c_str(), deviceId_);
        REQUIRE(device->Create(main));
        MoveWindow(*device, 0, 0, kPaneWidth, kPaneHeight, FALSE);
        built = device->CreateLines();
    }

    CDestinationLine& Line(unsigned index) { return *device->Lines().GetAt(index); }
    unsigned LineCount() const { return device->Lines().GetCount(); }
    HWND Control(unsigned line, int id) { return GetDlgItem(Line(line), id); }

    SimCardControl card;
    TestHost host;
    CWnd main;
    std::unique_ptr<CAudioDevice> device;
    bool built = false;

private:
    UINT deviceId_;
    std::wstring name_;
};

std::wstring TextOf(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

RECT RectIn(HWND window, HWND parent) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool Visible(HWND window) {
    return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

std::vector<HostMessage> MessagesOf(const TestHost& host, UINT message) {
    std::vector<HostMessage> found;
    for (const HostMessage& m : host.messages)
        if (m.message == message) found.push_back(m);
    return found;
}

// ---- watching a popup menu from inside its loop

// The menu loop dispatches thread timers, so a test acts inside it from a timer procedure.
struct MenuWatch {
    HMENU menu = nullptr;
    int items = 0;
    int width = 0; // of the menu's window
    bool checked[5] = {};
    int holdsWhileOpen = -1;
    bool semaphoreTakenWhileOpen = false;
    size_t hideMessagesWhileOpen = 0;
    TestHost* host = nullptr;
    HWND lineToRebuild = nullptr;
    const wchar_t* keys = L"";
    UINT_PTR timer = 0;
};
MenuWatch watch;

// The visible popup menu window, if one is open, and its menu.
HWND OpenPopupWindow() {
    for (HWND window = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); window;
         window = FindWindowExW(nullptr, window, L"#32768", nullptr))
        if (IsWindowVisible(window)) return window;
    return nullptr;
}
HMENU OpenPopupMenu() {
    const HWND window = OpenPopupWindow();
    return window ? reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0)) : nullptr;
}

// The width of a text in the menu font.
int MenuTextWidth(const wchar_t* text) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    const HFONT font = CreateFontIndirectW(&metrics.lfMenuFont);
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return size.cx;
}

void SendKey(WORD key) {
    Input::PressKey(key);
}

void CALLBACK WatchMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    const HMENU menu = OpenPopupMenu();
    if (!menu) return;
    KillTimer(nullptr, timer);
    watch.menu = menu;
    watch.items = GetMenuItemCount(menu);
    RECT place{};
    GetWindowRect(OpenPopupWindow(), &place);
    watch.width = place.right - place.left;
    const UINT commands[] = {ID_ARRANGE_BY_NAME, ID_ARRANGE_BY_SWITCH, ID_ARRANGE_BY_FADER,
                             ID_ARRANGE_BY_BALANCE, ID_ARRANGE_BY_DRIVER_ORDER};
    for (int i = 0; i < 5; ++i)
        watch.checked[i] = (GetMenuState(menu, commands[i], MF_BYCOMMAND) & MF_CHECKED) != 0;
    watch.holdsWhileOpen = watch.host->holds;
    const HANDLE semaphore = watch.host->MenuSemaphore();
    watch.semaphoreTakenWhileOpen = WaitForSingleObject(semaphore, 0) == WAIT_TIMEOUT;
    if (!watch.semaphoreTakenWhileOpen) ReleaseSemaphore(semaphore, 1, nullptr);
    if (watch.lineToRebuild) {
        OwnMessages::Post(watch.lineToRebuild, UM_RECREATE_ENTRIES, 0, 1);
        // Let the posted request arrive inside the loop before the menu closes.
        MSG message;
        while (
            PeekMessageW(&message, watch.lineToRebuild, UM_RECREATE_ENTRIES, UM_RECREATE_ENTRIES, PM_REMOVE))
            DispatchMessageW(&message);
        watch.hideMessagesWhileOpen = watch.host->CountMessages(UM_HIDE_WINDOW);
    }
    for (const wchar_t* key = watch.keys; *key; ++key) SendKey(static_cast<WORD>(*key));
}

// Clicks the line's arrange button and, inside the popup's loop, presses `keys`.
void ArrangeByPopup(Pane& pane, unsigned line, const wchar_t* keys, bool rebuildWhileOpen = false) {
    watch = MenuWatch{};
    watch.host = &pane.host;
    watch.keys = keys;
    watch.lineToRebuild = rebuildWhileOpen ? pane.Line(line).GetSafeHwnd() : nullptr;
    watch.timer = SetTimer(nullptr, 0, 20, WatchMenu);
    const HWND button = pane.Control(line, IDC_ARRANGE_BUTTON);
    ClickAt(button, CentreOf(button));
    PumpUntil([] { return !OpenPopupMenu(); });
    KillTimer(nullptr, watch.timer);
    PumpPending();
}

bool SemaphoreFree(TestHost& host) {
    if (WaitForSingleObject(host.MenuSemaphore(), 0) != WAIT_OBJECT_0) return false;
    ReleaseSemaphore(host.MenuSemaphore(), 1, nullptr);
    return true;
}

MixerSortCriteria FirstCriterion(const CDestinationLine& line) {
    SortCriteria flags;
    return line.GetCriteriaFlags(flags);
}

bool FlagOf(const CDestinationLine& line, MixerSortCriteria criterion) {
    SortCriteria flags;
    line.GetCriteriaFlags(flags);
    for (const SortCriterion& entry : flags)
        if (entry.first == criterion) return entry.second;
    FAIL("no such criterion");
    return false;
}

} // namespace

TEST_CASE("a device builds one line per destination with rows; twin names get numbers") {
    Pane pane(kTwinCard, 0, L"Twin Card");
    REQUIRE(pane.built);
    REQUIRE(pane.LineCount() == 2);
    CHECK(std::wstring(pane.Line(0).FullName().View()) == L"Master Volume-1");
    CHECK(std::wstring(pane.Line(1).FullName().View()) == L"Master Volume-2");
    CHECK(TextOf(pane.Control(0, IDC_LINE_NAME)) == L"Master Volume-1");
    CHECK(TextOf(pane.Control(1, IDC_LINE_NAME)) == L"Master Volume-2");
    CHECK(std::wstring(pane.Line(1).GetDestinationName().View()) == L"Master Volume");

    // The dropped destination leaves no gap: the third takes the second's slice.
    const int slice = kPaneHeight / 3;
    CHECK(pane.Line(0).Placement().top == 0);
    CHECK(pane.Line(1).Placement().top == slice);
    CHECK(RectIn(pane.Line(1), *pane.device).top == slice);

    const HWND combo = CreateWindowExW(0, L"ComboBox", L"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 60, 200,
                                       pane.host.Window(), nullptr, GetModuleHandleW(nullptr), nullptr);
    pane.device->SelectLine(1);
    pane.device->FillLineCombo(combo);
    REQUIRE(SendMessageW(combo, CB_GETCOUNT, 0, 0) == 2);
    wchar_t item[64] = {};
    SendMessageW(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(item));
    CHECK(std::wstring(item) == L"Master Volume-2");
    CHECK(SendMessageW(combo, CB_GETITEMDATA, 1, 0) == 1);
    CHECK(SendMessageW(combo, CB_GETCURSEL, 0, 0) == 1);
    // The list drops wider than the box when its names need it.
    CHECK(SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0) > 60);
    DestroyWindow(combo);
}

TEST_CASE("the switch column reads Mute over sources and Pick over a selector's items") {
    Pane pane;
    REQUIRE(pane.LineCount() == 2);
    pane.Show();
    CHECK(TextOf(pane.Control(0, IDC_SWITCH_HEADER)) == L"Mute");
    CHECK(TextOf(pane.Control(1, IDC_SWITCH_HEADER)) == L"Pick");
    CHECK(TextOf(pane.Control(1, IDC_LINE_NAME)) == L"Recording Control");
    // Context help: a window or control has its resource id above 0x20000.
    CHECK(GetWindowContextHelpId(pane.Line(1)) == 0x20082);
    CHECK(GetWindowContextHelpId(pane.Control(1, IDC_LINE_NAME)) == 0x203FD);
    CHECK(GetWindowContextHelpId(pane.Control(1, IDC_ENTRIES_AREA)) == 0x20402);
    CHECK(GetWindowContextHelpId(*pane.device) == 0x20085);
    // Both lines have the same header, so full and rows-only heights differ by the same amount.
    const LineHeights playback = pane.Line(0).Heights();
    const LineHeights recording = pane.Line(1).Heights();
    CHECK(playback.full - playback.rows == recording.full - recording.rows);
    CHECK(playback.full > playback.minimum);
    CHECK(playback.rows > playback.oneRow);
}

TEST_CASE("hovering a numbered name shows the plain name; a name that fits shows nothing") {
    SUBCASE("numbered") {
        Pane pane(kTwinCard, 0, L"Twin Card");
        pane.Show();
        const HWND label = pane.Control(1, IDC_LINE_NAME);
        MoveMouseTo(label, CentreOf(label));
        REQUIRE(PumpUntil([&] { return pane.host.namePopup.IsVisible(); }));
        CHECK(pane.host.namePopup.Text() == L"Master Volume");
        CHECK(pane.host.namePopup.Described() == label);
        CHECK(pane.host.namePopup.ActionTarget() == pane.Line(1).GetSafeHwnd());
        CHECK_FALSE(pane.host.namePopup.DragOnPress());
        pane.host.namePopup.Hide();
    }
    SUBCASE("fits") {
        Pane pane;
        pane.Show();
        const HWND master = pane.Control(0, IDC_LINE_NAME);
        MoveMouseTo(master, CentreOf(master));
        MoveMouseTo(master, POINT{2, 2});
        CHECK_FALSE(pane.host.namePopup.IsVisible());
    }
}

TEST_CASE("choosing a line by its marker, its name or the device") {
    Pane pane;
    pane.Show();
    SUBCASE("a click on the marker") {
        ClickAt(pane.Control(1, IDC_LINE_MARKER), CentreOf(pane.Control(1, IDC_LINE_MARKER)));
        CHECK(pane.host.HasMessage(UM_LINE_CHOSEN, 1));
        CHECK(pane.device->SelectedLine() == 1);
        CHECK(pane.Line(1).IsSelected());
        CHECK_FALSE(pane.Line(0).IsSelected());
    }
    SUBCASE("a click on the name counts only when the button comes up over it") {
        const HWND label = pane.Control(1, IDC_LINE_NAME);
        const int middle = CentreOf(label).y;
        PressLeftAt(label, POINT{4, middle});
        ReleaseLeftAt(pane.Control(1, IDC_NUMBER_HEADER), CentreOf(pane.Control(1, IDC_NUMBER_HEADER)));
        CHECK(pane.host.CountMessages(UM_LINE_CHOSEN) == 0);
        CHECK(GetCapture() == nullptr);
        // Far enough from the first press not to make a double click of it.
        ClickAt(label, POINT{40, middle});
        CHECK(pane.host.HasMessage(UM_LINE_CHOSEN, 1));
        CHECK(pane.device->SelectedLine() == 1);
    }
    SUBCASE("an index past the end selects the last line; a stray message the first") {
        pane.host.messages.clear();
        CHECK(pane.device->SelectLine(7) == 1);
        REQUIRE(pane.host.CountMessages(UM_LINE_SELECTED) == 1);
        CHECK(MessagesOf(pane.host, UM_LINE_SELECTED)[0].wParam == 1);
        int stranger = 0;
        OwnMessages::Send(*pane.device, UM_LINE_CHOSEN, reinterpret_cast<WPARAM>(&stranger), 0);
        CHECK(pane.device->SelectedLine() == 0);
        CHECK(pane.host.HasMessage(UM_LINE_CHOSEN, 0));
    }
}

TEST_CASE("outside the Standard view a press on the name or a column title moves the main window") {
    Pane pane;
    pane.host.viewMode = Minimal2;
    pane.Show(1);
    CHECK_FALSE(Visible(pane.Line(0)));
    for (int id : {IDC_LINE_NAME, IDC_NUMBER_HEADER}) {
        CAPTURE(id);
        pane.host.messages.clear();
        ClickAt(pane.Control(1, id), CentreOf(pane.Control(1, id)));
        CHECK(pane.host.CountMessages(UM_CHILD_LBUTTONDOWN) == 1);
        CHECK(pane.host.CountMessages(UM_LINE_CHOSEN) == 0);
    }
    // A press between the lines does the same in any view.
    pane.host.viewMode = Standard;
    pane.Show(1);
    pane.host.messages.clear();
    const RECT second = RectIn(pane.Line(1), *pane.device);
    ClickAt(*pane.device, POINT{20, second.top - 3});
    CHECK(pane.host.CountMessages(UM_CHILD_LBUTTONDOWN) == 1);
}

TEST_CASE("each view shows its lines, headers and heights") {
    Pane pane;
    REQUIRE(pane.LineCount() == 2);
    const LineHeights first = pane.Line(0).Heights();
    const LineHeights second = pane.Line(1).Heights();

    pane.host.viewMode = Standard;
    pane.Show(1);
    CHECK(Visible(pane.Line(0)));
    CHECK(Visible(pane.Line(1)));
    CHECK(pane.device->GetContentHeight() == first.full + second.full + 14);
    CHECK(pane.device->GetMinimumContentHeight() == first.minimum + second.minimum + 14);
    const LineHeights both[] = {first, second};
    const auto spans = DeviceLayout::StackLines(both, kPaneHeight);
    CHECK(RectIn(pane.Line(1), *pane.device).top == spans[1].top);
    CHECK(RectIn(pane.Line(1), *pane.device).bottom == spans[1].bottom);
    CHECK(IsWindowEnabled(pane.Control(0, IDC_LINE_MARKER)));

    pane.host.viewMode = Minimal2;
    pane.Show(1);
    CHECK_FALSE(Visible(pane.Line(0)));
    CHECK(Visible(pane.Control(1, IDC_LINE_NAME)));
    CHECK_FALSE(IsWindowEnabled(pane.Control(1, IDC_LINE_MARKER)));
    CHECK(RectIn(pane.Line(1), *pane.device).top == DeviceLayout::kLineGap);
    CHECK(pane.device->GetContentHeight() == second.full + 7);

    pane.host.viewMode = Minimal1Mixers;
    pane.Show(1);
    CHECK_FALSE(Visible(pane.Control(1, IDC_LINE_NAME)));
    CHECK_FALSE(Visible(pane.Control(1, IDC_ARRANGE_BUTTON)));
    CHECK(pane.device->GetContentHeight() == second.rows + 7);
    CHECK(pane.device->GetMinimumContentHeight() == second.oneRow + 7);
    const RECT balanceTitle = RectIn(pane.Control(1, IDC_BALANCE_HEADER), pane.Line(1));
    CHECK(RectIn(pane.Line(1).Entries(), pane.Line(1)).top == balanceTitle.top + 2);

    // The device's other lines keep their places while hidden; back in Standard all return.
    pane.host.viewMode = Standard;
    pane.Show(1);
    CHECK(Visible(pane.Control(1, IDC_LINE_NAME)));
    CHECK(RectIn(pane.Line(1).Entries(), pane.Line(1)).top == balanceTitle.bottom + 2);
}

TEST_CASE("in the Faders view the narrow pane shows the rows' faders, their names left outside") {
    Pane pane;
    const auto rowWithFader = [&] {
        HWND row = GetWindow(pane.Line(0).Entries(), GW_CHILD);
        while (row && !Visible(GetDlgItem(row, IDC_ROW_VALUE))) row = GetWindow(row, GW_HWNDNEXT);
        return row;
    };
    REQUIRE(rowWithFader());
    const int rowWidth =
        RectIn(rowWithFader(), *pane.device).right - RectIn(rowWithFader(), *pane.device).left;
    const auto checkRows = [&] {
        const HWND entries = pane.Line(0).Entries();
        const HWND row = rowWithFader();
        REQUIRE(row);
        RECT client{};
        GetClientRect(entries, &client);
        const RECT placed = RectIn(row, entries);
        CHECK(placed.left == -161);
        CHECK(placed.right - placed.left == rowWidth);
        for (int id : {IDC_ROW_VALUE, IDC_ROW_VOLUME}) {
            CAPTURE(id);
            const RECT control = RectIn(GetDlgItem(row, id), entries);
            CHECK(control.left >= 0);
            CHECK(control.right <= std::min(client.right, placed.right));
        }
        CHECK(RectIn(GetDlgItem(row, IDC_ROW_NAME), entries).right <= 0);
    };
    // The main window makes its pane this narrow in that view.
    pane.host.viewMode = Minimal1Faders;
    MoveWindow(*pane.device, 0, 0, 168 + GetSystemMetrics(SM_CXVSCROLL), kPaneHeight, FALSE);
    pane.Show(0);
    checkRows();
    // Rebuilt in that view, the rows are as wide as before; the main window places them again.
    pane.card.AddLine(0, pane.card.Line(0, L"master"),
                      L"source extra \"Line In 2\" type=line\n  volume = 1000\n");
    REQUIRE(PumpUntil([&] { return pane.host.CountMessages(UM_ENTRIES_CREATED) > 0; }));
    pane.device->ShowLinesForView();
    checkRows();
}

TEST_CASE("the arrange button shows only for a line of more than one row") {
    Pane pane(nullptr, 1, L"USB Audio Headset");
    REQUIRE(pane.LineCount() == 2);
    pane.Show();
    CHECK(pane.Line(0).Entries().CountVisibleEntries() == 1);
    CHECK_FALSE(Visible(pane.Control(0, IDC_ARRANGE_BUTTON)));
    CHECK(pane.Line(1).Entries().CountVisibleEntries() == 2);
    CHECK(Visible(pane.Control(1, IDC_ARRANGE_BUTTON)));
    CHECK_FALSE(pane.device->HasAdvancedEntries());
    CHECK(pane.device->HasMultiEntryLine());
}

TEST_CASE("the header stands over the rows' columns, whether the rows scroll or not") {
    Pane pane;
    REQUIRE(pane.LineCount() == 2);
    const auto checkHeader = [&](unsigned line) {
        CAPTURE(line);
        const HWND lineWindow = pane.Line(line);
        RECT client{};
        GetClientRect(lineWindow, &client);
        const RECT button = RectIn(pane.Control(line, IDC_ARRANGE_BUTTON), lineWindow);
        CHECK(Visible(pane.Control(line, IDC_ARRANGE_BUTTON)));
        CHECK(button.left >= client.left);
        CHECK(button.right <= client.right);
        // The balance title is centred over the rows' balance buttons.
        const RECT title = RectIn(pane.Control(line, IDC_BALANCE_HEADER), lineWindow);
        const HWND firstRow = GetWindow(pane.Line(line).Entries(), GW_CHILD);
        const RECT balance = RectIn(GetDlgItem(firstRow, IDC_ROW_BALANCE), lineWindow);
        CHECK(std::abs((title.left + title.right) - (balance.left + balance.right)) <= 2);
        CHECK(button.left > balance.right);
    };
    const auto scrolls = [&](unsigned line) {
        return (GetWindowLongW(pane.Line(line).Entries(), GWL_STYLE) & WS_VSCROLL) != 0;
    };
    // Built in half the pane each, the playback line scrolled and the recording line did not.
    // Shown, both have room for every row.
    pane.Show();
    REQUIRE_FALSE(scrolls(0));
    REQUIRE_FALSE(scrolls(1));
    checkHeader(0);
    checkHeader(1);
    // At the smallest height both scroll; the rows stay put.
    MoveWindow(*pane.device, 0, 0, kPaneWidth, pane.device->GetMinimumContentHeight(), FALSE);
    REQUIRE(scrolls(0));
    REQUIRE(scrolls(1));
    checkHeader(0);
    checkHeader(1);
}

TEST_CASE("a device that cannot be read ends the program; one without destinations has no lines") {
    SUBCASE("capabilities refused") {
        Pane pane(nullptr, 0, L"Onboard HD Audio", false);
        pane.card.FailCalls(
            {SIMCARD_GETDEVCAPS, 0, SIMCARD_ANY, SIMCARD_ANY, SIMCARD_ALWAYS, MMSYSERR_NODRIVER});
        pane.Build();
        CHECK_FALSE(pane.built);
        CHECK(pane.host.quitReason == IDS_DEVICE_MIXER_FAILED);
        pane.card.ClearFaults();
    }
    SUBCASE("no destination") {
        Pane pane(L"device \"Empty\"\n", 0, L"Empty");
        CHECK_FALSE(pane.built);
        CHECK(pane.LineCount() == 0);
        CHECK_FALSE(pane.host.quitPending);
        CHECK(pane.device->GetContentHeight() == 0);
        pane.device->Layout(kPaneHeight);
    }
}

TEST_CASE("the name a user gives a device is stored trimmed, and read back after a restart") {
    std::unique_ptr<Pane> pane = std::make_unique<Pane>();
    struct Case {
        const wchar_t* given;
        bool exact;
        const wchar_t* stored;
    };
    const Case cases[] = {
        {L"Desk Speakers", true, L"Desk Speakers"},
        {L"  Desk Speakers ", false, L"Desk Speakers"},
        {L"", false, L"Onboard HD Audio"},
        {L"   ", false, L"Onboard HD Audio"},
    };
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.given));
        CHECK(pane->device->SetUserName(c.given) == c.exact);
        CHECK(std::wstring(pane->device->UserName().View()) == c.stored);
    }

    const std::wstring longest(CAudioDevice::kMaxUserNameLength, L'n');
    CHECK(pane->device->SetUserName(longest.c_str()));
    CHECK_FALSE(pane->device->SetUserName((longest + L"x").c_str()));
    CAudioDevice restarted(L"Onboard HD Audio", 0);
    CHECK(std::wstring(restarted.UserName().View()) == longest);
    CAudioDevice other(L"USB Audio Headset", 1);
    CHECK(other.UserName().IsEmpty());

    // A value of another type is not a name.
    HandleHolder<RegistryKeyTraits> key;
    REQUIRE(RegOpenKeyExW(HKEY_CURRENT_USER, TestHost::kSettingsKey, 0, KEY_SET_VALUE, key.Receive()) == 0);
    const wchar_t expandable[] = L"%TEMP% Speakers";
    RegSetValueExW(key.Get(), L"Onboard HD Audio User Name", 0, REG_EXPAND_SZ,
                   reinterpret_cast<const BYTE*>(expandable), sizeof expandable);
    CAudioDevice expanded(L"Onboard HD Audio", 0);
    CHECK(expanded.UserName().IsEmpty());
}

TEST_CASE("a rebuild of the entries hides the main window meanwhile and gives the plain name back") {
    Pane pane(kTwinCard, 0, L"Twin Card");
    pane.Show();
    const unsigned rowsBefore = pane.Line(0).Entries().RowCount();
    pane.host.messages.clear();
    pane.card.AddLine(0, pane.card.Line(0, L"one"), L"source line \"Line In\" type=line\n  volume = 1000\n");
    REQUIRE(PumpUntil([&] { return pane.host.CountMessages(UM_ENTRIES_CREATED) > 0; }));
    CHECK(pane.Line(0).Entries().RowCount() == rowsBefore + 1);
    const auto hides = MessagesOf(pane.host, UM_HIDE_WINDOW);
    REQUIRE(hides.size() == 2);
    CHECK(hides[0].lParam == 1);
    CHECK(hides[1].lParam == 0);
    CHECK(std::wstring(pane.Line(0).FullName().View()) == L"Master Volume");
    CHECK(TextOf(pane.Control(0, IDC_LINE_NAME)) == L"Master Volume");
    CHECK(Visible(pane.Line(0).Entries()));
}

TEST_CASE("a rebuild that finds no rows keeps none of the heights of the rows before") {
    Pane pane(kTwinCard, 0, L"Twin Card");
    pane.Show();
    REQUIRE(pane.Line(0).Entries().RowCount() == 2);
    pane.host.messages.clear();
    pane.card.FailCalls(
        {SIMCARD_GETLINECONTROLS, 0, SIMCARD_ANY, SIMCARD_ANY, SIMCARD_ALWAYS, MMSYSERR_ERROR});
    pane.card.Notify(0, MM_MIXM_LINE_CHANGE, pane.card.Line(0, L"one"));
    REQUIRE(PumpUntil([&] { return pane.host.CountMessages(UM_ENTRIES_CREATED) > 0; }));
    pane.card.ClearFaults();
    CHECK(pane.Line(0).Entries().RowCount() == 0);
    const CDestinationLineEntries& entries = pane.Line(0).Entries();
    CHECK(entries.EntryHeight() == 0);
    CHECK(entries.OneEntryHeight() == 0);
    CHECK(entries.TwoEntriesHeight() == 0);
    // The least the line may shrink to is all of it.
    const LineHeights heights = pane.Line(0).Heights();
    CHECK(heights.minimum == heights.full);
    CHECK(heights.oneRow == heights.rows);
}

TEST_CASE("the arrange popup offers the five criteria and arranges by the typed one") {
    Pane pane;
    pane.Show();
    REQUIRE(FirstCriterion(pane.Line(0)) == SortByDriverOrder);
    ArrangeByPopup(pane, 0, L"B");
    CHECK(watch.items == 6);
    // The line measures the owner-drawn items: the menu is wide enough for the longest text.
    CHECK(watch.width > MenuTextWidth(L"- as -   Driver Order [d]"));
    CHECK(watch.checked[4]); // driver order was first
    CHECK_FALSE(watch.checked[0]);
    CHECK(watch.holdsWhileOpen == 1);
    CHECK(watch.semaphoreTakenWhileOpen);
    CHECK(FirstCriterion(pane.Line(0)) == SortByBalance);
    CHECK_FALSE(FlagOf(pane.Line(0), SortByBalance));
    // The main window's menu reads the criteria in their own order, whatever the arrangement.
    SortCriteria flags;
    pane.Line(0).GetCriteriaFlags(flags);
    std::vector<MixerSortCriteria> order;
    for (const SortCriterion& entry : flags) order.push_back(entry.first);
    CHECK(order == std::vector<MixerSortCriteria>{SortByName, SortBySwitch, SortByFader, SortByBalance,
                                                  SortByDriverOrder});
    CHECK(pane.host.holds == 0);
    CHECK(SemaphoreFree(pane.host));
    CHECK(pane.host.countdownRestarts > 0);

    // Stored at once, so a restarted pane arranges the same way.
    HandleHolder<RegistryKeyTraits> key;
    REQUIRE(RegOpenKeyExW(HKEY_CURRENT_USER, TestHost::kSettingsKey, 0, KEY_QUERY_VALUE, key.Receive()) == 0);
    BYTE stored[8] = {};
    DWORD size = sizeof stored;
    REQUIRE(RegQueryValueExW(key.Get(), L"AD0MD0SCO", nullptr, nullptr, stored, &size) == 0);
    CHECK(size == 5);
    const BYTE expected[5] = {2, 3, 4, 0x80, 1};
    CHECK(std::equal(expected, expected + 5, stored));
}

TEST_CASE("the arrange popup waits for no other menu, and a rebuild waits for it") {
    Pane pane;
    pane.Show();
    SUBCASE("another menu is open") {
        REQUIRE(WaitForSingleObject(pane.host.MenuSemaphore(), 0) == WAIT_OBJECT_0);
        ArrangeByPopup(pane, 0, L"");
        ReleaseSemaphore(pane.host.MenuSemaphore(), 1, nullptr);
        CHECK(watch.menu == nullptr);
        CHECK(pane.host.holds == 0);
    }
    SUBCASE("the entries ask for a rebuild while the popup is open") {
        const MixerSortCriteria before = FirstCriterion(pane.Line(0));
        ArrangeByPopup(pane, 0, L"\x1B", true);
        CHECK(watch.menu != nullptr);
        CHECK(watch.hideMessagesWhileOpen == 0);
        CHECK(pane.host.CountMessages(UM_HIDE_WINDOW) == 2);
        CHECK(pane.host.CountMessages(UM_ENTRIES_CREATED) == 1);
        CHECK(pane.host.holds == 0);
        CHECK(SemaphoreFree(pane.host));
        CHECK(FirstCriterion(pane.Line(0)) == before);
    }
}

TEST_CASE("arrangement and device names survive a restart") {
    Pane pane;
    pane.Line(1).Arrange(SortByName);
    REQUIRE(pane.device->SetUserName(L"Desk"));
    pane.Build();
    REQUIRE(pane.built);
    CHECK(std::wstring(pane.device->UserName().View()) == L"Desk");
    CHECK(FirstCriterion(pane.Line(1)) == SortByName);
    CHECK_FALSE(FlagOf(pane.Line(1), SortByName));
    CHECK(FirstCriterion(pane.Line(0)) == SortByDriverOrder);
}

namespace {

// The colours of one pixel row of a window as it shows on the screen.
std::vector<COLORREF> PixelRow(HWND window, int y) {
    const WindowPixels shown = CapturePixels(window);
    std::vector<COLORREF> row;
    for (int x = 0; x < shown.width; ++x) row.push_back(shown.At(x, y));
    return row;
}

size_t CountOther(const std::vector<COLORREF>& row, COLORREF colour) {
    return static_cast<size_t>(
        std::count_if(row.begin(), row.end(), [&](COLORREF c) { return c != colour; }));
}

} // namespace

TEST_CASE("the chosen line's marker and name carry the wave; the other lines show plain button face") {
    Pane pane;
    pane.Show(1);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    pane.host.selectionAnimation = SelectionAnimation{true, 12.5, pane.host.Window()};
    pane.device->RedrawCurrentLineHeader();
    pane.Line(0).RedrawSelectionMarks();
    // Row 0 of both controls lies above the text and the radio button.
    CHECK(CountOther(PixelRow(pane.Control(1, IDC_LINE_NAME), 0), face) > 20);
    CHECK(CountOther(PixelRow(pane.Control(1, IDC_LINE_MARKER), 0), face) > 2);
    CHECK(CountOther(PixelRow(pane.Control(0, IDC_LINE_NAME), 0), face) == 0);
    CHECK(CountOther(PixelRow(pane.Control(0, IDC_LINE_MARKER), 0), face) == 0);

    pane.host.selectionAnimation.running = false;
    pane.device->RedrawCurrentLineHeader();
    CHECK(CountOther(PixelRow(pane.Control(1, IDC_LINE_NAME), 0), face) == 0);
}

TEST_CASE("outside the Standard view the marker shows the On top mark and the idle bar of the fading modes") {
    Pane pane;
    pane.host.viewMode = Minimal2;
    pane.host.onTopChecked = true;
    pane.Show(0);
    const HWND marker = pane.Control(0, IDC_LINE_MARKER);
    RECT size{};
    GetClientRect(marker, &size);
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    const auto row = [&](int y) {
        pane.device->RedrawCurrentLineHeader();
        return PixelRow(marker, y);
    };
    const std::vector<COLORREF> frameTop = row(2);
    CHECK(std::count(frameTop.begin(), frameTop.end(), text) == size.right - 2);
    // The Fixed mode has no idle bar.
    const std::vector<COLORREF> fixedBar = row(size.bottom - 3);
    CHECK(std::count(fixedBar.begin(), fixedBar.end(), grey) == 0);

    pane.host.operationMode = FixedFade;
    // Past half of the five seconds the bar is more than half long and two pixels high.
    CHECK(PumpUntil(
        [&] {
            const std::vector<COLORREF> upper = row(size.bottom - 4);
            return std::count(upper.begin(), upper.end(), grey) > (size.right - 2) / 2;
        },
        8000));
}

TEST_CASE("the full-name popup acts for its line: menu, choice, and in the small views a move") {
    Pane pane(kTwinCard, 0, L"Twin Card");
    pane.Show();
    const HWND label = pane.Control(1, IDC_LINE_NAME);
    const auto showPopup = [&] {
        MoveMouseTo(label, POINT{30, CentreOf(label).y});
        MoveMouseTo(label, CentreOf(label));
        REQUIRE(PumpUntil([&] { return pane.host.namePopup.IsVisible(); }));
        return pane.host.namePopup.Window();
    };
    SUBCASE("a right click opens the main context menu for the line") {
        RightClickAt(showPopup(), POINT{3, 3});
        REQUIRE(PumpUntil([&] { return !pane.host.contextMenus.empty(); }));
        CHECK(pane.host.contextMenus[0].window == pane.Line(1).GetSafeHwnd());
        CHECK(pane.host.contextMenus[0].hoverControl == nullptr);
    }
    SUBCASE("a click chooses the line") {
        ClickAt(showPopup(), POINT{3, 3});
        REQUIRE(PumpUntil([&] { return pane.host.HasMessage(UM_LINE_CHOSEN, 1); }));
        CHECK(pane.device->SelectedLine() == 1);
    }
    SUBCASE("outside the Standard view a press moves the main window") {
        pane.host.viewMode = Minimal2;
        pane.Show(1);
        const HWND popup = showPopup();
        CHECK(pane.host.namePopup.DragOnPress());
        pane.host.messages.clear();
        ClickAt(popup, POINT{3, 3});
        CHECK(pane.host.CountMessages(UM_CHILD_LBUTTONDOWN) == 1);
        CHECK(pane.host.CountMessages(UM_LINE_CHOSEN) == 0);
    }
}

TEST_CASE("a right click on the arrange button ends its hover look before the main context menu opens") {
    Pane pane;
    pane.Show();
    const HWND button = pane.Control(0, IDC_ARRANGE_BUTTON);
    MoveMouseTo(button, CentreOf(button));
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    const auto darkPixels = [&] {
        const WindowPixels shown = CapturePixels(button);
        return std::count(shown.pixels.begin(), shown.pixels.end(), text);
    };
    // Under the mouse the arrows turn dark.
    CHECK(PumpUntil([&] { return darkPixels() >= 18; }));
    RightClickAt(button, CentreOf(button));
    REQUIRE(pane.host.contextMenus.size() == 1);
    CHECK(pane.host.contextMenus[0].window == button);
    CHECK(pane.host.contextMenus[0].hoverControl == button);
    // The pointer stays on the button, so only the line's ending of the hover look lightens it.
    CHECK(PumpUntil([&] { return darkPixels() == 0; }));
}
