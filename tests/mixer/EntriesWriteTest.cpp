// What the rows' requests write to the mixer: switches, picks and fader values, and what a
// refused read or write leaves behind. And that a rebuild waits while a row is dragged or shows
// its menu.
#include <doctest/doctest.h>

#include <vector>

#include "mixer/AdjustMixer.h"
#include "mixer/DestinationLineEntries.h"
#include "mixer/MixerMessages.h"
#include "resources/volarix/mixer/FaderRowIds.h"
#include "tests/mixer/TestHost.h"
#include "tools/simcard/SimCardControl.h"

namespace {

using Values = std::vector<DWORD>;

const wchar_t kFaderCard[] = LR"(
device "Card"
  destination master "Speakers" type=speakers channels=6
    volume = 65535
    mute = off
    bass uniform = 100
    source raised "Raised" type=line channels=2
      volume range=30000..60000 = 30000
    source wide "Wide" type=line channels=3
      volume range=0..0xFFFFFFFF = 0
    source fixed "Fixed" type=line channels=2
      volume range=5..5 = 5
)";

MList<unsigned long> List(std::initializer_list<unsigned long> values) {
    MList<unsigned long> list;
    for (unsigned long value : values) list.Emplace(value);
    return list;
}

Values RowValues(const CAdjustMixer& row) {
    Values values;
    for (unsigned long value : row.Item().faderBlock.values) values.push_back(value);
    return values;
}

HWND ControlOf(const CAdjustMixer& row, int id) {
    return row.GetDlgItem(id);
}

void ClickSwitch(const CAdjustMixer& row) {
    const HWND button = ControlOf(row, IDC_ROW_SWITCH);
    ClickAt(button, CentreOf(button));
    // The next click on the same button is no double click.
    ClickAt(ControlOf(row, IDC_ROW_NAME), CentreOf(ControlOf(row, IDC_ROW_NAME)));
}

} // namespace

TEST_CASE("fader values are rescaled into the control's bounds and stay inside them") {
    SimCardControl card;
    card.LoadCard(kFaderCard);
    TestHost host;
    TestLine line(host, 0, 0);

    struct Case {
        const wchar_t* row;
        const wchar_t* line;
        std::initializer_list<unsigned long> given;
        Values written;
    };
    const Case cases[] = {
        // Channels without a value get a third of the range.
        {L"Speakers", L"master", {32768, 16384}, {32768, 16384, 21845, 21845, 21845, 21845}},
        // Values beyond the channels are ignored.
        {L"Speakers", L"master", {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6}},
        // A raised minimum holds for the third too.
        {L"Raised", L"raised", {45000}, {45000, 30000}},
        {L"Raised", L"raised", {10, 0xFFFFFFFF}, {30000, 60000}},
        // The widest bounds do not overflow.
        {L"Wide", L"wide", {0xFFFFFFFF, 0x80000000}, {0xFFFFFFFF, 0x80000000, 0x55555555}},
        // A fader without range takes its one value.
        {L"Fixed", L"fixed", {5, 5}, {5, 5}},
    };
    for (const Case& c : cases) {
        CAdjustMixer& row = line.Row(c.row);
        CHECK(line.Entries().SetFaderValues(row.Item(), List(c.given)));
        const Values written = card.Values(0, card.Control(0, c.line, L"volume"));
        CHECK(written == c.written);
        CHECK(RowValues(row) == written);
    }

    // Values in the bounds the row saw last are moved into the control's present ones.
    CAdjustMixer& speakers = line.Row(L"Speakers");
    speakers.Item().faderBlock.bounds = {0, 255};
    CHECK(line.Entries().SetFaderValues(speakers.Item(), List({128, 255, 0, 0, 0, 0})));
    CHECK(card.Values(0, card.Control(0, L"master", L"volume")) == Values{32896, 65535, 0, 0, 0, 0});
    CHECK(speakers.Item().faderBlock.bounds.second == 65535);
}

TEST_CASE("a fader with bands moves its first band's row and keeps the other bands") {
    SimCardControl card;
    card.LoadCard(LR"(
device "Card"
  destination master "Speakers" type=speakers channels=2
    volume = 65535
    equalizer "EQ" uniform items="Low", "High" = 100, 200
)");
    const DWORD equalizer = card.Control(0, L"master", L"equalizer");
    TestHost host;
    TestLine line(host, 0, 0);
    CAdjustMixer& row = line.Row(L"EQ");
    CHECK(RowValues(row) == Values{100});

    CHECK(line.Entries().SetFaderValues(row.Item(), List({5000})));
    CHECK(card.Values(0, equalizer) == Values{5000, 200});
    CHECK(RowValues(row) == Values{5000});

    card.SetValues(0, equalizer, {7000, 300});
    CHECK(PumpUntil([&] { return RowValues(row) == Values{7000}; }));
    CHECK(card.RefusedWrites() == 0);
}

TEST_CASE("a refused write or read is reported, and the record keeps what the mixer holds") {
    SimCardControl card;
    card.LoadCard(kFaderCard);
    const DWORD volume = card.Control(0, L"master", L"volume");
    const DWORD mute = card.Control(0, L"master", L"mute");
    TestHost host;
    TestLine line(host, 0, 0);
    CDestinationLineEntries& entries = line.Entries();
    MixerItem& speakers = line.Row(L"Speakers").Item();

    card.FailCalls({SIMCARD_SETCONTROLDETAILS, 0, SIMCARD_ANY, volume, 1, MMSYSERR_ERROR});
    CHECK_FALSE(entries.SetFaderValues(speakers, List({100, 100, 100, 100, 100, 100})));
    CHECK(card.Values(0, volume) == Values(6, 65535));
    CHECK(RowValues(line.Row(L"Speakers")) == Values(6, 65535));

    card.FailCalls({SIMCARD_SETCONTROLDETAILS, 0, SIMCARD_ANY, mute, 1, MMSYSERR_ERROR});
    CHECK_FALSE(entries.ToggleSwitch(speakers));
    CHECK(card.Values(0, mute) == Values{0});
    CHECK(entries.ToggleSwitch(speakers));
    CHECK(card.Values(0, mute) == Values{1});

    card.FailCalls({SIMCARD_GETCONTROLDETAILS, 0, SIMCARD_ANY, mute, 1, MMSYSERR_ERROR});
    CHECK_FALSE(entries.ToggleSwitch(speakers));
    CHECK(card.Values(0, mute) == Values{1});

    // A row without a switch has nothing to toggle.
    CHECK_FALSE(entries.ToggleSwitch(line.Row(L"Bass").Item()));

    // A control that cannot be found any more leaves the row without a fader until it is read again.
    card.FailCalls({SIMCARD_GETLINECONTROLS, 0, SIMCARD_ANY, volume, 1, MMSYSERR_ERROR});
    CHECK_FALSE(entries.SetFaderValues(speakers, List({1})));
    CHECK_FALSE(line.Row(L"Speakers").Item().HasFader());
    CHECK(card.Values(0, volume) == Values(6, 65535));
    card.ClearFaults();
}

TEST_CASE("a pick row picks its own input, also beside an input of the same name") {
    SimCardControl card;
    card.LoadCard(LR"(
device "Card"
  destination rec "Capture" type=wavein
    mux "Input" items=front, back, mic = front
    source front "Line In" type=line
    source back "Line In" type=line
    source mic "Mic" type=microphone
)");
    const DWORD mux = card.Control(0, L"rec", L"mux");
    TestHost host;
    TestLine line(host, 0, 0);
    const std::vector<CAdjustMixer*> rows = line.Rows();
    REQUIRE(rows.size() == 3);

    ClickSwitch(*rows[1]);
    CHECK(PumpUntil([&] { return card.Values(0, mux) == Values{0, 1, 0}; }));
    CHECK(PumpUntil([&] { return rows[1]->Item().switchBlock.on && !rows[0]->Item().switchBlock.on; }));

    // Picking the picked input keeps it picked.
    ClickSwitch(*rows[1]);
    PumpPending();
    CHECK(card.Values(0, mux) == Values{0, 1, 0});
    CHECK(line.rebuilds == 0);
}

TEST_CASE("an item of a multiple-select list is switched on its own") {
    SimCardControl card;
    card.LoadCard(LR"(
device "Card"
  destination rec "Capture" type=wavein
    mixer "Mix" items=a, b, c = a, b
    source a "First" type=line
    source b "Second" type=line
    source c "Third" type=line
)");
    const DWORD list = card.Control(0, L"rec", L"mixer");
    TestHost host;
    TestLine line(host, 0, 0);

    ClickSwitch(line.Row(L"Second"));
    CHECK(PumpUntil([&] { return card.Values(0, list) == Values{1, 0, 0}; }));
    ClickSwitch(line.Row(L"Third"));
    CHECK(PumpUntil([&] { return card.Values(0, list) == Values{1, 0, 1}; }));
    CHECK(PumpUntil([&] { return line.Row(L"Third").Item().switchBlock.on; }));
    CHECK_FALSE(line.Row(L"Second").Item().switchBlock.on);
}

TEST_CASE_FIXTURE(HostOnBuiltInCard, "a rebuild waits until the row's drag has ended") {
    TestLine line(host, 0, 0);
    const HWND bar = ControlOf(line.Row(L"Master Volume"), IDC_ROW_VOLUME);
    const POINT middle = CentreOf(bar);

    PressLeftAt(bar, middle);
    REQUIRE(host.CapturedWindow() == bar);
    card.AddControl(0, card.Line(0, L"master"), L"loudness \"Loudness\" = on");
    PumpPending();
    MoveMouseTo(bar, POINT{middle.x + 10, middle.y});
    CHECK(line.rebuilds == 0);
    CHECK(IsWindow(bar));

    ReleaseLeftAt(bar, POINT{middle.x + 10, middle.y});
    CHECK(PumpUntil([&] { return line.rebuilds == 1; }));
    CHECK(host.CapturedWindow() == nullptr);
    CHECK(line.Rows().size() == 10);
}

namespace {

// Runs inside the row's menu loop: a change that needs a rebuild arrives, then the menu closes.
struct MenuScript {
    SimCardControl* card;
    TestLine* line;
    int step = 0;
    int rebuildsWhileOpen = -1;
};
MenuScript* menuScript = nullptr;

void CALLBACK MenuStep(HWND, UINT, UINT_PTR timer, DWORD) {
    MenuScript& script = *menuScript;
    if (script.step++ == 0) {
        script.card->AddControl(0, script.card->Line(0, L"master"), L"loudness \"Loudness\" = on");
        // Help asked on an item of the row's own menu is not the main menu's.
        HELPINFO help{};
        help.cbSize = sizeof help;
        help.iContextType = HELPINFO_MENUITEM;
        SendMessageW(script.line->Entries(), WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
        return;
    }
    script.rebuildsWhileOpen = script.line->rebuilds;
    KillTimer(nullptr, timer);
    EndMenu();
}

} // namespace

TEST_CASE_FIXTURE(HostOnBuiltInCard,
                  "a rebuild waits until the row's value menu has closed, and leaves no hold behind") {
    TestLine line(host, 0, 0);
    const HWND edit = ControlOf(line.Row(L"Master Volume"), IDC_ROW_VALUE);

    MenuScript script{&card, &line};
    menuScript = &script;
    SetTimer(nullptr, 0, 50, MenuStep);
    RightClickAt(edit, CentreOf(edit));
    CHECK(PumpUntil([&] { return line.rebuilds == 1; }));
    menuScript = nullptr;

    CHECK(script.step == 2);
    CHECK(script.rebuildsWhileOpen == 0);
    CHECK(host.holds == 0);
    CHECK(WaitForSingleObject(host.MenuSemaphore(), 0) == WAIT_OBJECT_0);
    ReleaseSemaphore(host.MenuSemaphore(), 1, nullptr);
    CHECK(host.CountMessages(VolarixMixer::UM_HELP_REQUEST) == 0);

    // With no menu of a row open, help on a menu item is the main menu's.
    HELPINFO help{};
    help.cbSize = sizeof help;
    help.iContextType = HELPINFO_MENUITEM;
    SendMessageW(line.Entries(), WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
    CHECK(PumpUntil([&] { return host.CountMessages(VolarixMixer::UM_HELP_REQUEST) == 1; }));
}
