// Changes that reach the entries through the mixer's notifications: shown in place where the
// rows still fit, by a rebuild of the area where they do not.
#include <doctest/doctest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mixer/AdjustMixer.h"
#include "mixer/DestinationLineEntries.h"
#include "resources/volarix/mixer/FaderRowIds.h"
#include "tests/mixer/TestHost.h"
#include "tools/simcard/SimCardControl.h"

namespace {

using Values = std::vector<DWORD>;

Values RowValues(const CAdjustMixer& row) {
    Values values;
    for (unsigned long value : row.Item().faderBlock.values) values.push_back(value);
    return values;
}

bool Contains(const std::vector<std::wstring>& names, const wchar_t* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

TEST_CASE_FIXTURE(HostOnBuiltInCard, "a volume changed elsewhere shows in its row without a rebuild") {
    TestLine line(host, 0, 0);
    CAdjustMixer& master = line.Row(L"Master Volume");

    card.SetValues(0, card.Control(0, L"master", L"volume"), {65535, 0});
    CHECK(PumpUntil([&] { return RowValues(master) == Values{65535, 0}; }));
    CHECK(line.rebuilds == 0);
    CHECK(&line.Row(L"Master Volume") == &master);

    // A notification for a control that no row shows reaches the area and changes nothing.
    const DWORD meter = card.Control(0, L"master", L"peakmeter");
    PumpPending();
    card.Notify(0, MM_MIXM_CONTROL_CHANGE, meter);
    MSG queued{};
    REQUIRE(
        PeekMessageW(&queued, line.Entries(), MM_MIXM_CONTROL_CHANGE, MM_MIXM_CONTROL_CHANGE, PM_NOREMOVE));
    CHECK(queued.lParam == static_cast<LPARAM>(meter));
    PumpPending();
    CHECK(line.rebuilds == 0);
    REQUIRE(&line.Row(L"Master Volume") == &master);
    CHECK(RowValues(master) == Values{65535, 0});
}

TEST_CASE_FIXTURE(HostOnBuiltInCard,
                  "a click on a mute button goes through the mixer and comes back to the row") {
    const DWORD mute = card.Control(0, L"wave", L"mute");
    TestLine line(host, 0, 0);
    CAdjustMixer& wave = line.Row(L"Wave");
    const int restartsBefore = host.countdownRestarts;

    ClickAt(wave.GetDlgItem(IDC_ROW_SWITCH), CentreOf(wave.GetDlgItem(IDC_ROW_SWITCH)));
    CHECK(PumpUntil([&] { return card.Values(0, mute) == Values{1} && wave.Item().switchBlock.on; }));
    CHECK(host.countdownRestarts > restartsBefore);

    // A click elsewhere first, so that the next one is no double click.
    ClickAt(wave.GetDlgItem(IDC_ROW_NAME), CentreOf(wave.GetDlgItem(IDC_ROW_NAME)));
    ClickAt(wave.GetDlgItem(IDC_ROW_SWITCH), CentreOf(wave.GetDlgItem(IDC_ROW_SWITCH)));
    CHECK(PumpUntil([&] { return card.Values(0, mute) == Values{0} && !wave.Item().switchBlock.on; }));
    CHECK(line.rebuilds == 0);
}

TEST_CASE_FIXTURE(HostOnBuiltInCard, "another input picked elsewhere moves the pick between the rows") {
    const DWORD mux = card.Control(0, L"record", L"mux");
    TestLine line(host, 0, 1);

    card.SetValues(0, mux, {0, 1, 0, 0});
    CHECK(PumpUntil([&] {
        return line.Row(L"Line In").Item().switchBlock.on && !line.Row(L"Microphone").Item().switchBlock.on;
    }));
    CHECK(line.rebuilds == 0);

    // A disabled selector greys its items in the same pass as the pick moves.
    card.SetControlFlags(0, mux,
                         MIXERCONTROL_CONTROLF_UNIFORM | MIXERCONTROL_CONTROLF_MULTIPLE |
                             MIXERCONTROL_CONTROLF_DISABLED);
    card.SetValues(0, mux, {0, 0, 1, 0});
    CHECK(PumpUntil([&] {
        const MixerItem& cd = line.Row(L"CD Player").Item();
        return cd.switchBlock.on && !cd.switchBlock.enabled;
    }));

    // No input picked: the first is picked again and written back.
    card.SetControlFlags(0, mux, MIXERCONTROL_CONTROLF_UNIFORM | MIXERCONTROL_CONTROLF_MULTIPLE);
    card.SetValues(0, mux, {0, 0, 0, 0});
    CHECK(PumpUntil([&] { return card.Values(0, mux) == Values{1, 0, 0, 0}; }));
    CHECK(PumpUntil([&] { return line.Row(L"Microphone").Item().switchBlock.on; }));
    CHECK_FALSE(line.Row(L"CD Player").Item().switchBlock.on);
    CHECK(line.rebuilds == 0);
}

TEST_CASE_FIXTURE(HostOnBuiltInCard, "a pick that moved before a line change shows on the buttons") {
    const DWORD mux = card.Control(0, L"record", L"mux");
    TestLine line(host, 0, 1);
    const HWND microphone = line.Row(L"Microphone").GetDlgItem(IDC_ROW_SWITCH);
    const HWND stereoMix = line.Row(L"Stereo Mix").GetDlgItem(IDC_ROW_SWITCH);
    const WindowPixels picked = CapturePixels(microphone);
    const WindowPixels unpicked = CapturePixels(stereoMix);
    REQUIRE(picked.pixels != unpicked.pixels);

    // The line change comes first and finds the pick moved; the selector's own notification
    // then finds nothing more to show.
    card.Notify(0, MM_MIXM_LINE_CHANGE, card.Line(0, L"record"));
    card.SetValues(0, mux, {0, 0, 0, 1});
    REQUIRE(PumpUntil([&] { return line.Row(L"Stereo Mix").Item().switchBlock.on; }));
    PumpPending();
    CHECK(line.rebuilds == 0);
    CHECK(CapturePixels(stereoMix).pixels == picked.pixels);
    CHECK(CapturePixels(microphone).pixels == unpicked.pixels);
}

TEST_CASE_FIXTURE(HostOnBuiltInCard, "a selector whose inputs changed makes the line rebuild its rows") {
    TestLine line(host, 0, 1);

    card.RenameLine(0, card.Line(0, L"recline"), L"Line Input");
    CHECK(PumpUntil([&] { return line.rebuilds > 0 && Contains(line.RowNames(), L"Line Input"); }));

    const int rebuilds = line.rebuilds;
    card.RemoveLine(0, card.Line(0, L"reccd"));
    CHECK(PumpUntil([&] { return line.rebuilds > rebuilds && !Contains(line.RowNames(), L"CD Player"); }));
    CHECK(line.RowNames().size() == 4);
}

TEST_CASE_FIXTURE(HostOnBuiltInCard,
                  "a line change re-reads only that line's rows, and rebuilds when they no longer fit") {
    TestLine line(host, 0, 0);
    const MixerItem* master = &line.Row(L"Master Volume").Item();
    const MixerItem* wave = &line.Row(L"Wave").Item();

    card.Notify(0, MM_MIXM_LINE_CHANGE, card.Line(0, L"wave"));
    CHECK(PumpUntil([&] { return &line.Row(L"Wave").Item() != wave; }));
    CHECK(&line.Row(L"Master Volume").Item() == master);
    CHECK(line.rebuilds == 0);

    // A control more on the line: the rows no longer match it.
    card.AddControl(0, card.Line(0, L"wave"), L"loudness \"Loudness\" = on");
    CHECK(PumpUntil([&] { return line.rebuilds == 1 && Contains(line.RowNames(), L"Loudness"); }));

    // A line whose controls cannot be read any more leaves the destination without rows.
    card.FailCalls(
        {SIMCARD_GETLINECONTROLS, 0, card.Line(0, L"wave"), SIMCARD_ANY, SIMCARD_ALWAYS, MMSYSERR_ERROR});
    card.Notify(0, MM_MIXM_LINE_CHANGE, card.Line(0, L"wave"));
    CHECK(PumpUntil([&] { return line.rebuilds == 2; }));
    CHECK(line.Rows().empty());
    card.ClearFaults();
}

TEST_CASE_FIXTURE(HostOnBuiltInCard, "a line change on a recording input keeps its row the input's pick") {
    TestLine line(host, 0, 1);
    const struct {
        const wchar_t* line;
        const wchar_t* row;
    } inputs[] = {{L"recmic", L"Microphone"}, {L"recline", L"Line In"}};
    const std::vector<CAdjustMixer*> rows = line.Rows();
    for (const auto& input : inputs) {
        const MixerItem* shown = &line.Row(input.row).Item();
        card.Notify(0, MM_MIXM_LINE_CHANGE, card.Line(0, input.line));
        CHECK(PumpUntil([&] { return &line.Row(input.row).Item() != shown; }));
    }
    CHECK(line.rebuilds == 0);
    CHECK(line.Rows() == rows);
    for (const wchar_t* name : {L"Microphone", L"Line In"}) {
        const SwitchBlock& pick = line.Row(name).Item().switchBlock;
        CHECK(pick.singleSelect);
        CHECK(pick.enabled);
    }
    CHECK(line.Row(L"Microphone").Item().switchBlock.on);
    CHECK_FALSE(line.Row(L"Line In").Item().switchBlock.on);
    CHECK(line.Row(L"Microphone").Item().HasFader());
    CHECK(line.Row(L"Mic Boost").Item().HasSwitchControl());
}

TEST_CASE_FIXTURE(
    HostOnBuiltInCard,
    "a source added to a playback destination shows up; a destination that still fits keeps its rows") {
    TestLine line(host, 0, 0);
    const MixerItem* master = &line.Row(L"Master Volume").Item();

    card.Notify(0, MM_MIXM_LINE_CHANGE, card.Line(0, L"master"));
    CHECK(PumpUntil([&] { return &line.Row(L"Master Volume").Item() != master; }));
    CHECK(line.rebuilds == 0);

    card.AddLine(0, card.Line(0, L"master"), L"source aux \"Aux\" type=auxiliary\n  volume = 1000\n");
    CHECK(PumpUntil([&] { return line.rebuilds == 1; }));
    CHECK(line.RowNames().back() == L"Aux");
}

TEST_CASE_FIXTURE(HostOnBuiltInCard,
                  "a control that cannot be read again is not shown with stale values: the line rebuilds") {
    const DWORD volume = card.Control(0, L"synth", L"volume");
    TestLine line(host, 0, 0);

    card.FailCalls({SIMCARD_GETCONTROLDETAILS, 0, SIMCARD_ANY, volume, 1, MMSYSERR_ERROR});
    card.SetValues(0, volume, {1000, 2000});
    CHECK(PumpUntil([&] { return line.rebuilds == 1; }));
    // The rebuild read it again.
    CHECK(RowValues(line.Row(L"SW Synth")) == Values{1000, 2000});
}

TEST_CASE_FIXTURE(HostOnBuiltInCard, "a selector that cannot be read after a change makes the line rebuild") {
    const DWORD mux = card.Control(0, L"record", L"mux");
    TestLine line(host, 0, 1);

    card.FailCalls({SIMCARD_GETCONTROLDETAILS, 0, SIMCARD_ANY, mux, 1, MMSYSERR_ERROR});
    card.SetValues(0, mux, {0, 0, 0, 1});
    CHECK(PumpUntil([&] { return line.rebuilds == 1; }));
    CHECK(line.Row(L"Stereo Mix").Item().switchBlock.on);
}
