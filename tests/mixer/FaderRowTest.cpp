// The fader row's set-up, layout, placement and refresh, and the fixture the row tests share.
#include "tests/mixer/FaderRowTestFixture.h"

#include "tests/support/Input.h"

#include <doctest/doctest.h>

#include <mmsystem.h>

#include <string>

using namespace faderrow;
using namespace VolarixMixer;

namespace faderrow {

std::unique_ptr<MixerItem> Entry::Make() const {
    auto item = std::make_unique<MixerItem>(7, MStringEx<wchar_t>(name));
    item->faderBlock.control = {11, MIXERCONTROL_CONTROLTYPE_VOLUME};
    item->faderBlock.bounds = {minimum, maximum};
    item->faderBlock.enabled = faderEnabled;
    item->SetChannelValues(static_cast<unsigned long>(values.size()), values.data());
    if (pick) {
        item->switchBlock.enabled = true;
        item->switchBlock.singleSelect = true;
        item->switchBlock.on = !muted;
    } else if (hasMute) {
        item->switchBlock.enabled = true;
        item->switchBlock.on = muted;
        item->switchBlock.control = {true, {12, MIXERCONTROL_CONTROLTYPE_MUTE}};
    }
    return item;
}

bool RowOwner::ToggleSwitch(MixerItem& item) {
    ++toggles;
    item.switchBlock.on = !item.switchBlock.on;
    SendMessageW(*item.window, UM_REFRESH_ENTRY, 0, RefreshAll);
    return true;
}

bool RowOwner::SetFaderValues(MixerItem& item, const MList<unsigned long>& values) {
    Values written;
    for (const unsigned long value : values) written.push_back(value);
    writes.push_back(written);
    Values stored = written;
    stored.resize(item.ChannelValueCount(), written.empty() ? 0 : written.back());
    item.SetChannelValues(static_cast<unsigned long>(stored.size()), stored.data());
    if (refreshAfterWrite) PostMessageW(*item.window, UM_REFRESH_ENTRY, 0, RefreshFader);
    return true;
}

LRESULT RowOwner::OnEnsureEntryVisible(WPARAM highlightMs, LPARAM row) {
    ensureRequests.push_back(highlightMs);
    if (highlight) reinterpret_cast<CAdjustMixer*>(row)->Highlight(static_cast<UINT>(highlightMs));
    return 1;
}

const MessageMap& RowOwner::GetMessageMap() const {
    static constexpr MessageEntry entries[] = {
        route::Message<UM_ENSURE_ENTRY_VISIBLE, &RowOwner::OnEnsureEntryVisible>,
    };
    static const MessageMap map(entries, CWnd::GetMessageMap());
    return map;
}

RowFixture::RowFixture(const Entry& entry, bool themed) {
    host.SetClientSize(kWidth + 20, 80);
    const RECT area{10, 10, 10 + kWidth, 70};
    REQUIRE(owner.CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, area, host.Window()));
    row = std::make_unique<CAdjustMixer>(&owner, entry.Make(), &menuSlot, themed);
    REQUIRE(row->Create(owner));
    height = row->LayoutControls(kLabelLeft, kSwitchLeft, kSwitchWidth, kNumberLeft, kWidth, numberWidth,
                                 balanceLeft, balanceWidth);
    MoveWindow(row->GetSafeHwnd(), 0, 0, kWidth, height, TRUE);
    row->PlaceInRow(Standard);
    host.Activate();
    Redraw();
}

RowFixture::~RowFixture() {
    if (row && row->GetSafeHwnd()) row->DestroyWindow();
    row.reset();
    owner.DestroyWindow();
    PumpPending();
}

std::wstring RowFixture::EditText() const {
    wchar_t text[64] = {};
    GetWindowTextW(Edit(), text, 64);
    return text;
}

void RowFixture::SelectValue() {
    SetFocus(Edit());
    SendMessageW(Edit(), EM_SETSEL, 0, -1);
    PumpPending();
}

void RowFixture::Redraw() {
    RedrawWindow(row->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
}

Values RowFixture::ItemValues() const {
    Values values;
    for (const unsigned long value : Item().faderBlock.values) values.push_back(value);
    return values;
}

namespace {

BOOL CALLBACK FindShowingMenu(HWND window, LPARAM result) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (std::wstring(name) != L"#32768" || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(result) = window;
    return FALSE;
}

} // namespace

HWND ShowingMenu() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindShowingMenu, reinterpret_cast<LPARAM>(&found));
    return found;
}

namespace {

void SendMouse(HWND window, POINT client, std::vector<DWORD> buttons) {
    ClientToScreen(window, &client);
    std::vector<INPUT> inputs;
    for (const DWORD button : buttons) inputs.push_back(Input::MouseAt(client, button));
    Input::Send(inputs);
    PumpUntil([] { return HIWORD(GetQueueStatus(QS_INPUT)) == 0; });
    PumpPending();
}

} // namespace

void ClickOn(HWND window, POINT client) {
    SendMouse(window, client, {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
}

void RightClickOn(HWND window, POINT client) {
    SendMouse(window, client, {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP});
}

void PressOn(HWND window, POINT client) {
    SendMouse(window, client, {MOUSEEVENTF_LEFTDOWN});
}

void DragTo(HWND window, POINT client) {
    SendMouse(window, client, {0});
}

void ReleaseOn(HWND window, POINT client) {
    SendMouse(window, client, {MOUSEEVENTF_LEFTUP});
}

} // namespace faderrow

namespace {

RECT RectInRow(const RowFixture& fixture, HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, fixture.row->GetSafeHwnd(), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

} // namespace

TEST_CASE("a row lines its controls up under the line's header columns") {
    RowFixture fixture;
    RECT name{}, label{};
    GetWindowRect(fixture.Name(), &label);
    name = RectInRow(fixture, fixture.Name());
    const int h = fixture.height - 1;
    CHECK(name.left == RowFixture::kLabelLeft);
    CHECK(name.right == RowFixture::kSwitchLeft);
    CHECK(name.bottom - name.top == h);

    const RECT toggle = RectInRow(fixture, fixture.Switch());
    CHECK(toggle.right - toggle.left == h);
    CHECK(toggle.left == RowFixture::kSwitchLeft + std::max(0, (RowFixture::kSwitchWidth - h) / 2));

    const RECT spin = RectInRow(fixture, fixture.Control(IDC_ROW_SPIN));
    const RECT edit = RectInRow(fixture, fixture.Edit());
    const RECT bar = RectInRow(fixture, fixture.Bar());
    CHECK(spin.left == RowFixture::kNumberLeft);
    CHECK(edit.left == spin.right);
    CHECK(bar.left == edit.right);
    CHECK(bar.right - bar.left == 101);
    CHECK(fixture.numberWidth == bar.right - spin.left);

    const RECT balance = RectInRow(fixture, fixture.Balance());
    CHECK(fixture.balanceWidth == 41);
    CHECK(fixture.balanceLeft == RowFixture::kWidth - 41);
    CHECK(balance.left == fixture.balanceLeft);
    CHECK(IsWindowVisible(fixture.row->GetSafeHwnd()));
    CHECK(fixture.EditText() == L"50");

    SUBCASE("laid out again in less room, as when a scroll bar comes, it keeps its height") {
        int numberWidth = 0, balanceLeft = 0, balanceWidth = 0;
        const int again = fixture.row->LayoutControls(
            RowFixture::kLabelLeft, RowFixture::kSwitchLeft, RowFixture::kSwitchWidth,
            RowFixture::kNumberLeft, RowFixture::kWidth - 16, numberWidth, balanceLeft, balanceWidth);
        CHECK(again == fixture.height);
        CHECK(balanceLeft == fixture.balanceLeft - 16);
        CHECK(RectInRow(fixture, fixture.Name()).bottom == h);
        CHECK(RectInRow(fixture, fixture.Switch()).right - RectInRow(fixture, fixture.Switch()).left == h);
    }
}

TEST_CASE("a row shows only what its entry has") {
    SUBCASE("no switch: the switch button is hidden") {
        Entry entry;
        entry.hasMute = false;
        RowFixture fixture(entry);
        CHECK_FALSE(IsWindowVisible(fixture.Switch()));
        CHECK(IsWindowVisible(fixture.Edit()));
    }
    SUBCASE("no fader: no number, a disabled bar and balance") {
        Entry entry;
        entry.values = {};
        RowFixture fixture(entry);
        CHECK(IsWindowVisible(fixture.Switch()));
        CHECK_FALSE(IsWindowVisible(fixture.Edit()));
        CHECK_FALSE(IsWindowVisible(fixture.Control(IDC_ROW_SPIN)));
        CHECK_FALSE(IsWindowEnabled(fixture.Bar()));
        CHECK_FALSE(IsWindowEnabled(fixture.Balance()));
        CHECK(fixture.EditText() == L"---");
    }
    SUBCASE("mono: no balance") {
        Entry entry;
        entry.values = {40000};
        RowFixture fixture(entry);
        CHECK(IsWindowEnabled(fixture.Edit()));
        CHECK_FALSE(IsWindowEnabled(fixture.Balance()));
    }
    SUBCASE("neither a switch nor a fader: the name across the row") {
        Entry entry;
        entry.values = {};
        entry.hasMute = false;
        RowFixture fixture(entry);
        const RECT name = RectInRow(fixture, fixture.Name());
        CHECK(name.left == 2 * RowFixture::kLabelLeft);
        CHECK(name.right - name.left == RowFixture::kWidth - 4 * RowFixture::kLabelLeft);
        for (const HWND control : {fixture.Switch(), fixture.Edit(), fixture.Bar(), fixture.Balance()})
            CHECK_FALSE(IsWindowVisible(control));
        fixture.row->PlaceInRow(Standard);
        CHECK_FALSE(IsWindowVisible(fixture.Balance()));
    }
}

TEST_CASE(
    "the Faders view pushes the row's left part out and drops the balance, and the others bring it back") {
    RowFixture fixture;
    const auto rowLeft = [&] {
        RECT rect{};
        GetWindowRect(fixture.row->GetSafeHwnd(), &rect);
        MapWindowPoints(nullptr, fixture.owner.GetSafeHwnd(), reinterpret_cast<POINT*>(&rect), 2);
        return rect.left;
    };
    fixture.row->PlaceInRow(Minimal1Faders);
    CHECK(rowLeft() == -161);
    CHECK_FALSE(IsWindowVisible(fixture.Balance()));
    CHECK_FALSE(IsWindowEnabled(fixture.Balance()));
    fixture.row->PlaceInRow(Minimal1);
    CHECK(rowLeft() == 0);
    CHECK(IsWindowVisible(fixture.Balance()));
    CHECK(IsWindowEnabled(fixture.Balance()));
}

TEST_CASE("a fresh record refreshes the row once, for what changed") {
    struct Case {
        const char* change;
        bool switchChanged;
        Values values;
        int redraws; // owner's dependent redraws: one per refresh
        const wchar_t* text;
    };
    const Case cases[] = {
        {"nothing", false, {32768, 32768}, 0, L"50"},
        {"the values", false, {65535, 0}, 1, L"100"},
        {"the switch and the values", true, {65535, 0}, 1, L"100"},
        {"the switch", true, {32768, 32768}, 1, L"50"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.change);
        RowFixture fixture;
        Entry fresh;
        fresh.values = c.values;
        fresh.muted = c.switchChanged;
        fixture.row->ReplaceItem(fresh.Make(), &fixture.owner);
        PumpPending();
        CHECK(fixture.owner.dependentRedraws == c.redraws);
        CHECK(fixture.EditText() == c.text);
        CHECK(fixture.Item().switchBlock.on == c.switchChanged);
        CHECK(fixture.Item().owner == &fixture.owner);
        CHECK(*fixture.Item().window == fixture.row->GetSafeHwnd());
    }
}

TEST_CASE("an entry without a name of its own is named after its control type") {
    struct Case {
        DWORD type;
        const wchar_t* name;
    };
    const Case cases[] = {
        {MIXERCONTROL_CONTROLTYPE_VOLUME, L"Volume All"},
        {MIXERCONTROL_CONTROLTYPE_MUTE, L"Mute All"},
        {MIXERCONTROL_CONTROLTYPE_ONOFF, L"On/Off All"},
        {MIXERCONTROL_CONTROLTYPE_TREBLE, L"Treble All"},
        {MIXERCONTROL_CONTROLTYPE_PEAKMETER, L"Unknown All"},
    };
    for (const Case& c : cases) {
        MixerItem unnamed(1, MStringEx<wchar_t>(L""));
        AppendControlLabel(c.type, unnamed);
        CHECK(std::wstring(unnamed.name.Text()) == c.name);
    }
    MixerItem named(1, MStringEx<wchar_t>(L"Rear"));
    AppendControlLabel(MIXERCONTROL_CONTROLTYPE_MUTE, named);
    CHECK(std::wstring(named.name.Text()) == L"Rear");
}
