// Values read and written through the mixer interface and the control interface, the call log,
// injected failures, and a card that changes while it is open.
#include "tests/tools/SimCardTesting.h"

#include <doctest/doctest.h>

using namespace simcard_testing;

namespace {

// The built-in card with a handle on its first device.
struct Onboard {
    LoadedCard card;
    OpenMixer mixer{0};
    HMIXEROBJ object = mixer.Object();
    DWORD volume = card.Control(0, L"master", L"volume");
    DWORD mute = card.Control(0, L"master", L"mute");
    DWORD mux = card.Control(0, L"record", L"mux");
};

MIXERLINEW LineById(HMIXEROBJ mixer, DWORD id) {
    MIXERLINEW line = LineQuery();
    line.dwLineID = id;
    REQUIRE(mixerGetLineInfoW(mixer, &line, MIXER_GETLINEINFOF_LINEID) == MMSYSERR_NOERROR);
    return line;
}

std::vector<std::wstring> ItemNames(HMIXEROBJ mixer, DWORD control, DWORD channels, DWORD items) {
    std::vector<MIXERCONTROLDETAILS_LISTTEXTW> texts(channels * items);
    MIXERCONTROLDETAILS details = DetailsQuery(control, channels, items, sizeof texts[0], texts.data());
    REQUIRE(mixerGetControlDetailsW(mixer, &details, MIXER_GETCONTROLDETAILSF_LISTTEXT) == MMSYSERR_NOERROR);
    std::vector<std::wstring> names;
    for (const auto& text : texts) names.emplace_back(text.szName);
    return names;
}

} // namespace

TEST_CASE("a fader keeps a value per channel; one channel reads the loudest and writes them all") {
    Onboard f;
    CHECK(WriteValues(f.object, f.volume, 2, 0, {1000, 2000}) == MMSYSERR_NOERROR);
    CHECK(ReadValues(f.object, f.volume, 2) == std::vector<DWORD>{1000, 2000});
    CHECK(ReadValues(f.object, f.volume, 1) == std::vector<DWORD>{2000});
    CHECK(WriteValues(f.object, f.volume, 1, 0, {500}) == MMSYSERR_NOERROR);
    CHECK(f.card.Values(0, f.volume) == std::vector<DWORD>{500, 500});
    CHECK(WriteValues(f.object, f.volume, 2, 0, {0, 65535}) == MMSYSERR_NOERROR);
    CHECK(WriteValues(f.object, f.volume, 2, 0, {0, 65536}) == MIXERR_INVALVALUE);
    CHECK(f.card.Values(0, f.volume) == std::vector<DWORD>{0, 65535});
}

TEST_CASE("a switch reads back 0 or 1 whatever true value it was given") {
    Onboard f;
    CHECK(WriteValues(f.object, f.mute, 1, 0, {5}) == MMSYSERR_NOERROR);
    CHECK(ReadValues(f.object, f.mute, 1) == std::vector<DWORD>{1});
    const SimCardWrite write = f.card.LastWrite(0, f.mute);
    CHECK(write.count == 1);
    CHECK(write.values[0] == 5);
    CHECK(write.processId == GetCurrentProcessId());
}

TEST_CASE("a multiplexer selects one input at a time and names the lines it selects among") {
    Onboard f;
    CHECK(WriteValues(f.object, f.mux, 1, 4, {0, 0, 1, 0}) == MMSYSERR_NOERROR);
    CHECK(ReadValues(f.object, f.mux, 1, 4) == std::vector<DWORD>{0, 0, 1, 0});
    CHECK(ItemNames(f.object, f.mux, 1, 4) ==
          std::vector<std::wstring>{L"Microphone", L"Line In", L"CD Player", L"Stereo Mix"});
    // Set from outside, the card reports what a faulty driver would: no input at all.
    f.card.SetValues(0, f.mux, {0});
    CHECK(ReadValues(f.object, f.mux, 1, 4) == std::vector<DWORD>{0, 0, 0, 0});
}

TEST_CASE("a multiple-item control that keeps every channel lays its values out channel by channel") {
    LoadedCard card(L"device \"Desk\"\n"
                    L"destination out \"Out\" channels=2\n"
                    L"mixer \"Sources\" per-channel items=a, b, c = a, c\n"
                    L"decibels \"Trim\" range=-100..100 = -20, 30\n"
                    L"source a \"A\"\nsource b \"B\"\nsource c \"C\"\n");
    OpenMixer mixer(0);
    const DWORD sources = card.Control(0, L"out", L"mixer");
    CHECK(ReadValues(mixer.Object(), sources, 2, 3) == std::vector<DWORD>{1, 0, 1, 1, 0, 1});
    CHECK(WriteValues(mixer.Object(), sources, 2, 3, {1, 0, 0, 0, 1, 1}) == MMSYSERR_NOERROR);
    CHECK(card.Values(0, sources) == std::vector<DWORD>{1, 0, 0, 0, 1, 1});
    CHECK(ItemNames(mixer.Object(), sources, 2, 3) ==
          std::vector<std::wstring>{L"A", L"B", L"C", L"A", L"B", L"C"});
    CHECK(ReadValues(mixer.Object(), sources, 1, 3) == std::vector<DWORD>{1, 1, 1});

    const DWORD trim = card.Control(0, L"out", L"Trim");
    CHECK(ReadValues(mixer.Object(), trim, 1) == std::vector<DWORD>{30});
    CHECK(WriteValues(mixer.Object(), trim, 2, 0, {static_cast<DWORD>(-100), 100}) == MMSYSERR_NOERROR);
    CHECK(WriteValues(mixer.Object(), trim, 2, 0, {static_cast<DWORD>(-101), 0}) == MIXERR_INVALVALUE);
    CHECK(static_cast<LONG>(ReadValues(mixer.Object(), trim, 2)[0]) == -100);
}

TEST_CASE("a custom control keeps its bytes, which it reads and writes without channels") {
    LoadedCard card(
        L"device \"Desk\"\ndestination out \"Out\"\ncustom \"Opaque\" bytes=6 = 0x04030201, 0x0605\n");
    OpenMixer mixer(0);
    const DWORD opaque = card.Control(0, L"out", L"custom");
    BYTE data[8] = {0, 0, 0, 0, 0, 0, 0xEE, 0xEE};
    MIXERCONTROLDETAILS details = DetailsQuery(opaque, 0, 0, 6, data);
    REQUIRE(mixerGetControlDetailsW(mixer.Object(), &details, MIXER_GETCONTROLDETAILSF_VALUE) ==
            MMSYSERR_NOERROR);
    CHECK(std::vector<BYTE>(data, data + 8) == std::vector<BYTE>{1, 2, 3, 4, 5, 6, 0xEE, 0xEE});
    data[5] = 9;
    CHECK(mixerSetControlDetails(mixer.Object(), &details, MIXER_SETCONTROLDETAILSF_CUSTOM) ==
          MMSYSERR_NOERROR);
    CHECK(card.Values(0, opaque) == std::vector<DWORD>{0x04030201, 0x0905});
    details.cChannels = 1;
    CHECK(mixerGetControlDetailsW(mixer.Object(), &details, MIXER_GETCONTROLDETAILSF_VALUE) ==
          MMSYSERR_INVALPARAM);
}

TEST_CASE("the call log keeps each call with what it was given and what it returned") {

    Onboard f;
    f.card.ClearCalls();
    CHECK(WriteValues(f.object, f.volume, 2, 0, {300, 400}) == MMSYSERR_NOERROR);
    CHECK(WriteValues(f.object, f.volume, 3, 0, {1, 2, 3}) == MMSYSERR_INVALPARAM);
    const std::vector<SimCardCall> calls = f.card.Calls();
    REQUIRE(calls.size() == 2);
    CHECK(calls[0].function == SIMCARD_SETCONTROLDETAILS);
    CHECK(calls[0].device == 0);
    CHECK(calls[0].controlId == f.volume);
    CHECK(calls[0].lineId == f.card.Line(0, L"master"));
    CHECK(calls[0].valueCount == 2);
    CHECK(calls[0].values[1] == 400);
    CHECK(calls[0].result == MMSYSERR_NOERROR);
    CHECK(calls[1].channels == 3);
    CHECK(calls[1].result == MMSYSERR_INVALPARAM);
    CHECK(f.card.LastWrite(0, f.volume).values[0] == 300);
    CHECK(f.card.LastWrite(0, f.mute).count == 0);
}

TEST_CASE("injected failures hit the calls they name, as often as they are told") {
    Onboard f;
    const DWORD bass = f.card.Control(0, L"master", L"bass");
    const DWORD micLine = f.card.Line(0, L"mic");
    const DWORD micBoost = f.card.Control(0, L"mic", L"onoff");

    f.card.FailCalls({SIMCARD_GETCONTROLDETAILS, SIMCARD_ANY, SIMCARD_ANY, SIMCARD_ANY, 2, MMSYSERR_ERROR});
    CHECK(ReadValues(f.object, f.volume, 2).empty());
    CHECK(ReadValues(f.object, bass, 1).empty());
    CHECK(ReadValues(f.object, bass, 1).size() == 1);

    f.card.FailCalls({SIMCARD_SETCONTROLDETAILS, 0, SIMCARD_ANY, f.mute, SIMCARD_ALWAYS, MMSYSERR_NODRIVER});
    for (int attempt = 0; attempt < 3; ++attempt)
        CHECK(WriteValues(f.object, f.mute, 1, 0, {1}) == MMSYSERR_NODRIVER);
    CHECK(WriteValues(f.object, bass, 1, 0, {1}) == MMSYSERR_NOERROR);
    CHECK(f.card.Values(0, f.mute) == std::vector<DWORD>{0});
    f.card.ClearFaults();
    CHECK(WriteValues(f.object, f.mute, 1, 0, {1}) == MMSYSERR_NOERROR);

    // A failure for a line also hits the calls about its controls.
    f.card.FailCalls(
        {SIMCARD_GETLINECONTROLS, SIMCARD_ANY, micLine, SIMCARD_ANY, SIMCARD_ALWAYS, MIXERR_INVALLINE});
    MIXERCONTROLW control;
    MIXERLINECONTROLSW query = ControlsQuery(&control);
    query.dwControlID = micBoost;
    CHECK(mixerGetLineControlsW(f.object, &query, MIXER_GETLINECONTROLSF_ONEBYID) == MIXERR_INVALLINE);
    query.dwControlID = f.volume;
    CHECK(mixerGetLineControlsW(f.object, &query, MIXER_GETLINECONTROLSF_ONEBYID) == MMSYSERR_NOERROR);
    f.card.ClearFaults();

    f.card.FailCalls({SIMCARD_OPEN, SIMCARD_ANY, SIMCARD_ANY, SIMCARD_ANY, 1, MMSYSERR_ALLOCATED});
    HMIXER refused = nullptr;
    CHECK(mixerOpen(&refused, 1, 0, 0, 0) == MMSYSERR_ALLOCATED);
    CHECK(f.card.OpenHandles(GetCurrentProcessId()) == 1);
    f.card.FailCalls({SIMCARD_GETNUMDEVS, SIMCARD_ANY, SIMCARD_ANY, SIMCARD_ANY, 1, MMSYSERR_ERROR});
    CHECK(mixerGetNumDevs() == 0);
    CHECK(mixerGetNumDevs() == 2);
}

TEST_CASE("controls and lines come and go while the card is open") {
    Onboard f;
    const DWORD mic = f.card.Line(0, L"mic");
    const DWORD loudness = f.card.AddControl(0, mic, L"loudness \"Mic Loudness\" = on");
    CHECK(LineById(f.object, mic).cControls == 4);
    CHECK(ReadValues(f.object, loudness, 1) == std::vector<DWORD>{1});
    f.card.RemoveControl(0, loudness);
    CHECK(LineById(f.object, mic).cControls == 3);
    CHECK(ReadValues(f.object, loudness, 1).empty());
    CHECK_THROWS_WITH_AS(f.card.AddControl(0, mic, L"volume = 70000"),
                         "the simulated sound card refused: the description, line 1: the value 70000 lies "
                         "outside the control's range",
                         std::runtime_error);

    const DWORD master = f.card.Line(0, L"master");
    const DWORD aux = f.card.AddLine(0, master, L"source aux \"Aux\" type=auxiliary\nvolume = 1000\nmute");
    const MIXERLINEW added = LineById(f.object, aux);
    CHECK(added.dwSource == 5);
    CHECK(added.cControls == 2);
    CHECK(LineById(f.object, master).cConnections == 6);

    // Taking away the selected input of the multiplexer selects its first.
    const DWORD record = f.card.Line(0, L"record");
    CHECK(WriteValues(f.object, f.mux, 1, 4, {0, 1, 0, 0}) == MMSYSERR_NOERROR);
    f.card.RemoveLine(0, f.card.Line(0, L"recline"));
    CHECK(LineById(f.object, record).cConnections == 3);
    CHECK(ItemNames(f.object, f.mux, 1, 3) ==
          std::vector<std::wstring>{L"Microphone", L"CD Player", L"Stereo Mix"});
    CHECK(ReadValues(f.object, f.mux, 1, 3) == std::vector<DWORD>{1, 0, 0});

    f.card.RenameLine(0, f.card.Line(0, L"mix"), L"What U Hear");
    CHECK(std::wstring(LineById(f.object, f.card.Line(0, L"mix")).szShortName) == L"What U Hear");
    CHECK(ItemNames(f.object, f.mux, 1, 3)[2] == L"What U Hear");
    f.card.SetControlFlags(0, f.volume, MIXERCONTROL_CONTROLF_DISABLED);
    MIXERCONTROLW control;
    MIXERLINECONTROLSW query = ControlsQuery(&control);
    query.dwControlID = f.volume;
    REQUIRE(mixerGetLineControlsW(f.object, &query, MIXER_GETLINECONTROLSF_ONEBYID) == MMSYSERR_NOERROR);
    CHECK(control.fdwControl == MIXERCONTROL_CONTROLF_DISABLED);
    CHECK_THROWS_AS(f.card.SetControlFlags(0, f.volume, MIXERCONTROL_CONTROLF_UNIFORM), std::runtime_error);

    f.card.RemoveLine(0, record);
    MIXERCAPSW caps;
    REQUIRE(mixerGetDevCapsW(0, &caps, sizeof caps) == MMSYSERR_NOERROR);
    CHECK(caps.cDestinations == 1);
    CHECK(ReadValues(f.object, f.mux, 1, 3).empty());
}

TEST_CASE("devices come and go, and the device numbers close up behind them") {
    LoadedCard card;
    const UINT added = card.AddDevice(L"device \"Dock\"\ndestination \"Dock Out\" type=speakers\nvolume");
    CHECK(added == 2);
    CHECK(mixerGetNumDevs() == 3);
    card.RemoveDevice(0);
    CHECK(mixerGetNumDevs() == 2);
    MIXERCAPSW caps;
    REQUIRE(mixerGetDevCapsW(1, &caps, sizeof caps) == MMSYSERR_NOERROR);
    CHECK(std::wstring(caps.szPname) == L"Dock");
    CHECK_THROWS_AS(card.RemoveDevice(2), std::runtime_error);
}
