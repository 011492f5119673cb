// Which rows a destination gets from the lines and controls the mixer reports.
#include <doctest/doctest.h>

#include <optional>
#include <string>
#include <vector>

#include "mixer/AdjustMixer.h"
#include "mixer/DestinationLineEntries.h"
#include "mixer/MixerItem.h"
#include "mixer/MixerMessages.h"
#include "tests/mixer/TestHost.h"
#include "tools/simcard/SimCardControl.h"

using Names = std::vector<std::wstring>;

TEST_CASE_FIXTURE(
    HostOnBuiltInCard,
    "a playback destination shows its own row first, then a row per source and per further control") {
    TestLine line(host, 0, 0);

    CHECK_FALSE(line.IsListMode());
    CHECK(line.destinationName == L"Master Volume");
    // The peak meter gives no row; bass, treble and the boost switch get rows of their own.
    CHECK(line.RowNames() == Names{L"Master Volume", L"Bass", L"Treble", L"Wave", L"SW Synth", L"CD Player",
                                   L"Line In", L"Microphone", L"Mic Boost"});

    const MixerItem& master = line.Row(L"Master Volume").Item();
    CHECK(master.faderBlock.control.first == card.Control(0, L"master", L"volume"));
    CHECK(master.switchBlock.ControlId() == card.Control(0, L"master", L"mute"));
    CHECK(master.ChannelValueCount() == 2);
    CHECK(*master.faderBlock.values.GetAt(0) == 49152);
    CHECK(master.faderBlock.enabled);

    CHECK(line.Row(L"Wave").Item().ChannelValueCount() == 6);
    CHECK(line.Row(L"CD Player").Item().switchBlock.on); // muted
    CHECK_FALSE(line.Row(L"Bass").Item().HasSwitchControl());
    CHECK(line.Row(L"Bass").Item().ChannelValueCount() == 1);
    CHECK(line.Row(L"Mic Boost").Item().switchBlock.ControlType() == MIXERCONTROL_CONTROLTYPE_ONOFF);
    CHECK_FALSE(line.Row(L"Mic Boost").Item().HasFader());
}

TEST_CASE_FIXTURE(
    HostOnBuiltInCard,
    "a recording destination shows a pick row per input, each followed by the rows of its line") {
    TestLine line(host, 0, 1);

    CHECK(line.IsListMode());
    CHECK(line.RowNames() == Names{L"Microphone", L"Mic Boost", L"Line In", L"CD Player", L"Stereo Mix"});
    const MixerItem& microphone = line.Row(L"Microphone").Item();
    CHECK(microphone.lineId == card.Line(0, L"recmic"));
    CHECK(microphone.switchBlock.singleSelect);
    CHECK(microphone.switchBlock.on);
    CHECK(microphone.switchBlock.enabled);
    CHECK_FALSE(microphone.HasSwitchControl());
    CHECK(microphone.faderBlock.control.first == card.Control(0, L"recmic", L"volume"));
    CHECK_FALSE(line.Row(L"Line In").Item().switchBlock.on);
    CHECK(line.Row(L"Mic Boost").Item().switchBlock.on);
    CHECK_FALSE(line.Row(L"Mic Boost").Item().switchBlock.singleSelect);
}

TEST_CASE("a recording destination's own controls come first, named after their kind") {
    SimCardControl card;
    card.LoadCard(LR"(
device "Card"
  destination rec "Capture" type=wavein
    volume = 30000
    mute = off
    mux "Input" items=mic, line, aux = line
    source mic "Mic" type=microphone channels=1
      volume = 100
      mute = off
    source line "Line" type=line
    source aux "Aux" type=auxiliary
      peakmeter
)");
    TestHost host;
    TestLine line(host, 0, 0);

    // An input whose line has nothing to adjust keeps its pick row; the mic's mute gets its own.
    CHECK(line.RowNames() == Names{L"Volume All", L"Mic", L"Mute", L"Line", L"Aux"});
    const MixerItem& own = line.Row(L"Volume All").Item();
    CHECK(own.HasFader());
    CHECK(own.switchBlock.ControlType() == MIXERCONTROL_CONTROLTYPE_MUTE);
    CHECK(line.Row(L"Line").Item().switchBlock.on);
    CHECK_FALSE(line.Row(L"Aux").Item().HasFader());
}

TEST_CASE("lines with nothing to adjust are passed by, and the rest of the destination stays") {
    SimCardControl card;
    card.LoadCard(LR"(
device "Card"
  destination master "Speakers" type=speakers
    volume = 1000
    mute = off
    source meter "Meter Only" type=waveout
      peakmeter
    source quiet "No Controls" type=line
    source wave "Wave" type=waveout
      volume = 2000
  destination rec "Capture" type=wavein
    mux "Input" items=first, second = first
    mux "Second Selector" items=first = first
    source first "First" type=line
      volume = 10
    source second "Second" type=line
      volume = 20
)");
    TestHost host;
    TestLine playback(host, 0, 0);
    CHECK(playback.RowNames() == Names{L"Speakers", L"Wave"});

    // Only the first selector is shown.
    TestLine recording(host, 0, 1);
    CHECK(recording.RowNames() == Names{L"First", L"Second"});
}

TEST_CASE("a multiplexer leaves the build with exactly its first input picked unless one was") {
    const std::vector<DWORD> picks[] = {{0, 0, 0, 0}, {0, 1, 1, 0}};
    for (const std::vector<DWORD>& before : picks) {
        SimCardControl card;
        card.LoadBuiltInCard();
        const DWORD mux = card.Control(0, L"record", L"mux");
        card.SetValues(0, mux, before);
        TestHost host;
        TestLine line(host, 0, 1);

        CHECK(card.Values(0, mux) == std::vector<DWORD>{1, 0, 0, 0});
        CHECK(line.Row(L"Microphone").Item().switchBlock.on);
        CHECK_FALSE(line.Row(L"Line In").Item().switchBlock.on);
        CHECK_FALSE(line.Row(L"CD Player").Item().switchBlock.on);
    }
}

TEST_CASE("a switch whose channels disagree is made and shown off") {
    SimCardControl card;
    card.LoadCard(LR"(
device "Card"
  destination master "Speakers" type=speakers channels=2
    volume = 1000
    mute per-channel = on, off
)");
    const DWORD mute = card.Control(0, L"master", L"mute");
    TestHost host;
    TestLine line(host, 0, 0);
    CHECK(card.Values(0, mute) == std::vector<DWORD>{0, 0});
    CHECK_FALSE(line.Row(L"Speakers").Item().switchBlock.on);
}

TEST_CASE_FIXTURE(HostOnBuiltInCard, "a selector that cannot be read leaves the destination without rows") {
    const DWORD mux = card.Control(0, L"record", L"mux");
    card.FailCalls({SIMCARD_GETCONTROLDETAILS, 0, SIMCARD_ANY, mux, SIMCARD_ALWAYS, MMSYSERR_ERROR});
    TestLine line(host, 0, 1);
    CHECK(line.Entries().RowCount() == 0);
    CHECK(line.Rows().empty());
    CHECK_FALSE(host.quitPending);
    card.ClearFaults();
}

TEST_CASE("a fader or a switch that claims items but holds none has no values to show or invert") {
    MIXERLINEW line{};
    line.cChannels = 2;
    MIXERCONTROLW control{};
    control.fdwControl = MIXERCONTROL_CONTROLF_MULTIPLE;
    control.cMultipleItems = 0;
    Mixer::ControlShape shape;
    REQUIRE(Mixer::ShapeOf(control, line, true, shape));
    std::vector<DWORD> values{7};
    CHECK_FALSE(Mixer::Device(nullptr).ReadChannelValues(shape, values));
    CHECK(values == std::vector<DWORD>{7});
}

TEST_CASE("every row window of a destination carries its record, and the mixer is closed with the area") {
    SimCardControl card;
    card.LoadBuiltInCard();
    const UINT before = card.OpenHandles(GetCurrentProcessId());
    {
        TestHost host;
        TestLine line(host, 0, 0);
        CHECK(card.OpenHandles(GetCurrentProcessId()) == before + 1);
        CHECK(line.Rows().size() == line.Entries().RowCount());
        for (CAdjustMixer* row : line.Rows()) {
            CHECK(row->Item().owner == &line.Entries());
            CHECK(*row->Item().window == row->GetSafeHwnd());
        }
        CHECK(line.Entries().HasUsefulEntries());
    }
    CHECK(card.OpenHandles(GetCurrentProcessId()) == before);
}

TEST_CASE("an entry counts as active unless it is muted, not picked, or its recording line is muted") {
    SimCardControl card;
    card.LoadCard(LR"(
device "Card"
  destination master "Speakers" type=speakers
    volume = 1000
    mute = off
    source cd "CD" type=compactdisc
      volume = 1000
      mute = on
  destination rec "Capture" type=wavein
    volume = 1000
    mute = off
    mux "Input" items=a, b = a
    source a "Mic" type=microphone
      volume = 10
    source b "Line" type=line
      volume = 10
)");
    TestHost host;
    TestLine playback(host, 0, 0);
    CDestinationLineEntries& speakers = playback.Entries();
    CHECK(speakers.IsEntryActive(playback.Row(L"Speakers").Item()));
    CHECK_FALSE(speakers.IsEntryActive(playback.Row(L"CD").Item()));

    TestLine recording(host, 0, 1);
    CDestinationLineEntries& capture = recording.Entries();
    CHECK(capture.IsEntryActive(recording.Row(L"Mic").Item()));
    CHECK_FALSE(capture.IsEntryActive(recording.Row(L"Line").Item()));

    // Muting the recording destination silences every row of its line.
    card.SetValues(0, card.Control(0, L"rec", L"mute"), {1});
    CHECK(PumpUntil([&] { return recording.Row(L"Volume All").Item().switchBlock.on; }));
    for (CAdjustMixer* row : recording.Rows()) CHECK_FALSE(capture.IsEntryActive(row->Item()));
    // A playback destination's mute is a row of its own and leaves the others be.
    card.SetValues(0, card.Control(0, L"master", L"mute"), {1});
    CHECK(PumpUntil([&] { return playback.Row(L"Speakers").Item().switchBlock.on; }));
    CHECK_FALSE(speakers.IsEntryActive(playback.Row(L"Speakers").Item()));

    // Driver order: a record before itself is the direction asked; records no row shows, true.
    const MixerItem& mic = recording.Row(L"Mic").Item();
    CHECK(capture.IsBeforeInDriverOrder(mic, mic, false) == false);
    CHECK(capture.IsBeforeInDriverOrder(mic, recording.Row(L"Line").Item(), true));
    MixerItem stranger(1, MStringEx<wchar_t>(L"Nobody"));
    CHECK(capture.IsBeforeInDriverOrder(stranger, stranger, false));
}

TEST_CASE("a row's usage count adds its fader's to its switch's, or in list mode to the selector's") {
    constexpr unsigned long kVolume = 11, kMute = 12, kSelector = 13, kUnused = 14;
    MixerItem row(1, MStringEx<wchar_t>(L"CD"));
    MIXERCONTROLW control{};
    const unsigned long value = 0;
    control.dwControlID = kVolume;
    row.SetFader(control, &value, 1);
    control.dwControlID = kMute;
    row.SetSwitch(control, false);
    const MixerItem bare(2, MStringEx<wchar_t>(L"Nothing")); // neither fader nor switch

    UsageTable usage;
    usage.Emplace(kVolume, static_cast<unsigned short>(0xFFFF));
    usage.Emplace(kMute, static_cast<unsigned short>(0xFFFE));
    usage.Emplace(kSelector, static_cast<unsigned short>(7));
    const struct {
        const MixerItem& item;
        std::optional<unsigned long> selector;
        unsigned long count;
    } kCases[] = {
        {row, std::nullopt, 0xFFFFul + 0xFFFE}, // 16-bit counts, a 32-bit sum
        {row, kSelector, 0xFFFFul + 7},
        {row, kUnused, 0xFFFF}, // an id the table lacks counts 0
        {bare, std::nullopt, 0},
        {bare, kSelector, 7},
    };
    for (const auto& [item, selector, count] : kCases) {
        CAPTURE(item.lineId);
        CAPTURE(selector.value_or(0));
        CHECK(UsageCountOf(usage, item, selector) == count);
    }
}

TEST_CASE_FIXTURE(HostOnBuiltInCard,
                  "an entries area that cannot be created ends the program with its reason") {
    const unsigned long mixerId = 0;
    const unsigned long destination = 0;
    long listMode = 1;
    CDestinationLineEntries entries(&mixerId, &destination, &listMode);
    CWnd unbornLine;
    EntryColumns columns;
    SortCriteria criteria;
    CriteriaFromBytes(kDefaultArrangement, criteria);
    CHECK(entries.CreateEntriesWindow(unbornLine, columns, criteria, RECT{0, 0, 100, 100}).IsEmpty());
    CHECK(host.quitPending);
    CHECK(host.quitReason == 189);
    CHECK(PumpUntil([&] { return host.CountMessages(VolarixMixer::UM_PREMATURE_QUIT) == 1; }));
}
