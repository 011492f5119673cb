// Cards as programs see them through the mixer interface, and the descriptions they come from.
#include "tests/tools/SimCardTesting.h"

#include <doctest/doctest.h>

#include <map>

using namespace simcard_testing;

namespace {

const std::map<DWORD, std::wstring> kComponents = {
    {MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, L"speakers"},
    {MIXERLINE_COMPONENTTYPE_DST_WAVEIN, L"wavein"},
    {MIXERLINE_COMPONENTTYPE_DST_HEADPHONES, L"headphones"},
    {MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, L"waveout"},
    {MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER, L"synthesizer"},
    {MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC, L"compactdisc"},
    {MIXERLINE_COMPONENTTYPE_SRC_LINE, L"line"},
    {MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, L"microphone"},
    {MIXERLINE_COMPONENTTYPE_SRC_ANALOG, L"analog"},
};

const std::map<DWORD, std::wstring> kControls = {
    {MIXERCONTROL_CONTROLTYPE_VOLUME, L"volume"},
    {MIXERCONTROL_CONTROLTYPE_MUTE, L"mute"},
    {MIXERCONTROL_CONTROLTYPE_BASS, L"bass"},
    {MIXERCONTROL_CONTROLTYPE_TREBLE, L"treble"},
    {MIXERCONTROL_CONTROLTYPE_PEAKMETER, L"peakmeter"},
    {MIXERCONTROL_CONTROLTYPE_ONOFF, L"onoff"},
    {MIXERCONTROL_CONTROLTYPE_MUX, L"mux"},
};

// One line as a program reads it: name, type and channels, then its controls; the items of a
// list show the names of the lines their first parameter names.
std::wstring DescribeLine(HMIXEROBJ mixer, const MIXERLINEW& line) {
    std::wstring text = std::wstring(line.szName) + L", " + kComponents.at(line.dwComponentType) + L", " +
                        std::to_wstring(line.cChannels) + L":";
    if (line.cControls == 0) return text + L"\n";
    std::vector<MIXERCONTROLW> controls(line.cControls);
    MIXERLINECONTROLSW query = ControlsQuery(controls.data(), line.cControls);
    query.dwLineID = line.dwLineID;
    REQUIRE(mixerGetLineControlsW(mixer, &query, MIXER_GETLINECONTROLSF_ALL) == MMSYSERR_NOERROR);
    for (const MIXERCONTROLW& control : controls) {
        text += L" " + kControls.at(control.dwControlType);
        if (!(control.fdwControl & MIXERCONTROL_CONTROLF_MULTIPLE)) continue;
        std::vector<MIXERCONTROLDETAILS_LISTTEXTW> items(control.cMultipleItems);
        MIXERCONTROLDETAILS details =
            DetailsQuery(control.dwControlID, 1, control.cMultipleItems, sizeof items[0], items.data());
        REQUIRE(mixerGetControlDetailsW(mixer, &details, MIXER_GETCONTROLDETAILSF_LISTTEXT) ==
                MMSYSERR_NOERROR);
        text += L"(";
        for (const auto& item : items) {
            MIXERLINEW shown = LineQuery();
            shown.dwLineID = item.dwParam1;
            REQUIRE(mixerGetLineInfoW(mixer, &shown, MIXER_GETLINEINFOF_LINEID) == MMSYSERR_NOERROR);
            CHECK(item.dwParam2 == shown.dwComponentType);
            CHECK(std::wstring(item.szName) == shown.szName);
            text += std::wstring(shown.szName) + (&item == &items.back() ? L")" : L", ");
        }
    }
    return text + L"\n";
}

// A device as a program walks it: destinations by index, each with its sources.
std::wstring Outline(UINT device) {
    OpenMixer mixer(device);
    REQUIRE(mixer.result == MMSYSERR_NOERROR);
    MIXERCAPSW caps;
    REQUIRE(mixerGetDevCapsW(device, &caps, sizeof caps) == MMSYSERR_NOERROR);
    std::wstring text = std::wstring(caps.szPname) + L"\n";
    for (DWORD d = 0; d < caps.cDestinations; ++d) {
        MIXERLINEW destination = LineQuery();
        destination.dwDestination = d;
        REQUIRE(mixerGetLineInfoW(mixer.Object(), &destination, MIXER_GETLINEINFOF_DESTINATION) ==
                MMSYSERR_NOERROR);
        CHECK(destination.dwDestination == d);
        text += L"  " + DescribeLine(mixer.Object(), destination);
        for (DWORD s = 0; s < destination.cConnections; ++s) {
            MIXERLINEW source = LineQuery();
            source.dwDestination = d;
            source.dwSource = s;
            REQUIRE(mixerGetLineInfoW(mixer.Object(), &source, MIXER_GETLINEINFOF_SOURCE) ==
                    MMSYSERR_NOERROR);
            CHECK((source.fdwLine & MIXERLINE_LINEF_SOURCE) != 0);
            CHECK(source.dwSource == s);
            text += L"    " + DescribeLine(mixer.Object(), source);
        }
    }
    return text;
}

} // namespace

TEST_CASE("the built-in card is an on-board chip and a USB headset") {
    LoadedCard card;
    REQUIRE(mixerGetNumDevs() == 2);
    CHECK(Outline(0) == L"Onboard HD Audio\n"
                        L"  Master Volume, speakers, 2: volume mute bass treble peakmeter\n"
                        L"    Wave, waveout, 6: volume mute\n"
                        L"    SW Synth, synthesizer, 2: volume mute\n"
                        L"    CD Player, compactdisc, 2: volume mute\n"
                        L"    Line In, line, 2: volume mute\n"
                        L"    Microphone, microphone, 1: volume mute onoff\n"
                        L"  Recording Control, wavein, 2: mux(Microphone, Line In, CD Player, Stereo Mix)\n"
                        L"    Microphone, microphone, 1: volume onoff\n"
                        L"    Line In, line, 2: volume\n"
                        L"    CD Player, compactdisc, 2: volume\n"
                        L"    Stereo Mix, analog, 2: volume\n");
    CHECK(Outline(1) == L"USB Audio Headset\n"
                        L"  Speaker, speakers, 2: volume mute\n"
                        L"    Wave, waveout, 2:\n"
                        L"  Microphone, wavein, 1: volume mute onoff\n");
}

TEST_CASE("the built-in card's controls have the shape of a real driver's") {
    LoadedCard card;
    OpenMixer mixer(0);
    MIXERCONTROLW control;
    MIXERLINECONTROLSW query = ControlsQuery(&control);
    query.dwControlID = card.Control(0, L"wave", L"volume");
    REQUIRE(mixerGetLineControlsW(mixer.Object(), &query, MIXER_GETLINECONTROLSF_ONEBYID) ==
            MMSYSERR_NOERROR);
    CHECK(query.dwLineID == card.Line(0, L"wave"));
    CHECK(control.fdwControl == 0);
    CHECK(control.Bounds.dwMinimum == 0);
    CHECK(control.Bounds.dwMaximum == 65535);
    CHECK(ReadValues(mixer.Object(), control.dwControlID, 6) == std::vector<DWORD>(6, 52428));

    query.dwLineID = card.Line(0, L"record");
    query.dwControlType = MIXERCONTROL_CONTROLTYPE_MUX;
    REQUIRE(mixerGetLineControlsW(mixer.Object(), &query, MIXER_GETLINECONTROLSF_ONEBYTYPE) ==
            MMSYSERR_NOERROR);
    CHECK(control.fdwControl == (MIXERCONTROL_CONTROLF_UNIFORM | MIXERCONTROL_CONTROLF_MULTIPLE));
    CHECK(ReadValues(mixer.Object(), control.dwControlID, 1, 4) == std::vector<DWORD>{1, 0, 0, 0});

    query.dwLineID = card.Line(0, L"master");
    query.dwControlType = MIXERCONTROL_CONTROLTYPE_PEAKMETER;
    REQUIRE(mixerGetLineControlsW(mixer.Object(), &query, MIXER_GETLINECONTROLSF_ONEBYTYPE) ==
            MMSYSERR_NOERROR);
    CHECK(control.Bounds.lMinimum == -32768);
    CHECK(control.Bounds.lMaximum == 32767);

    MIXERLINEW master = LineQuery();
    REQUIRE(mixerGetLineInfoW(mixer.Object(), &master, MIXER_GETLINEINFOF_DESTINATION) == MMSYSERR_NOERROR);
    CHECK(master.Target.dwType == MIXERLINE_TARGETTYPE_WAVEOUT);
    CHECK(std::wstring(master.szShortName) == L"Master");
    CHECK(std::wstring(master.Target.szPname) == L"Onboard HD Audio");
    MIXERLINEW byType = LineQuery();
    byType.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
    REQUIRE(mixerGetLineInfoW(mixer.Object(), &byType, MIXER_GETLINEINFOF_COMPONENTTYPE) == MMSYSERR_NOERROR);
    CHECK(byType.dwLineID == card.Line(0, L"record"));
    MIXERLINEW byTarget = LineQuery();
    byTarget.Target.dwType = MIXERLINE_TARGETTYPE_WAVEIN;
    lstrcpyW(byTarget.Target.szPname, L"Onboard HD Audio");
    REQUIRE(mixerGetLineInfoW(mixer.Object(), &byTarget, MIXER_GETLINEINFOF_TARGETTYPE) == MMSYSERR_NOERROR);
    CHECK(byTarget.dwLineID == card.Line(0, L"record"));
}

TEST_CASE("the ANSI functions give the same card in the ANSI code page") {
    LoadedCard card;
    OpenMixer mixer(0);
    MIXERLINEA line{};
    line.cbStruct = sizeof line;
    line.dwLineID = card.Line(0, L"synth");
    REQUIRE(mixerGetLineInfoA(mixer.Object(), &line, MIXER_GETLINEINFOF_LINEID) == MMSYSERR_NOERROR);
    CHECK(std::string(line.szName) == "SW Synth");
    CHECK(line.cControls == 2);
    MIXERCONTROLA controls[2];
    MIXERLINECONTROLSA query{sizeof query, line.dwLineID, {0}, 2, sizeof controls[0], controls};
    REQUIRE(mixerGetLineControlsA(mixer.Object(), &query, MIXER_GETLINECONTROLSF_ALL) == MMSYSERR_NOERROR);
    CHECK(std::string(controls[1].szName) == "SW Synth Mute");
    query.cbmxctrl = sizeof(MIXERCONTROLW);
    CHECK(mixerGetLineControlsA(mixer.Object(), &query, MIXER_GETLINECONTROLSF_ALL) == MMSYSERR_INVALPARAM);

    MIXERCONTROLDETAILS_LISTTEXTA items[4];
    MIXERCONTROLDETAILS details =
        DetailsQuery(card.Control(0, L"record", L"mux"), 1, 4, sizeof items[0], items);
    REQUIRE(mixerGetControlDetailsA(mixer.Object(), &details, MIXER_GETCONTROLDETAILSF_LISTTEXT) ==
            MMSYSERR_NOERROR);
    CHECK(std::string(items[3].szName) == "Stereo Mix");
    MIXERCAPSA caps;
    REQUIRE(mixerGetDevCapsA(1, &caps, sizeof caps) == MMSYSERR_NOERROR);
    CHECK(std::string(caps.szPname) == "USB Audio Headset");
}

TEST_CASE("the sample cards load from their files") {
    LoadedCard card;
    card.LoadCardFile(VX_SOURCE_DIR L"/tools/simcard/cards/studio.card");
    REQUIRE(mixerGetNumDevs() == 1);
    OpenMixer mixer(0);
    const DWORD monitor = card.Control(0, L"monitor", L"mixer");
    CHECK(ReadValues(mixer.Object(), monitor, 1, 3) == std::vector<DWORD>{1, 0, 1});
    CHECK(ReadValues(mixer.Object(), card.Control(0, L"main", L"mute"), 8) ==
          std::vector<DWORD>{0, 0, 0, 0, 1, 1, 0, 0});
    MIXERCONTROLDETAILS_LISTTEXTW bands[5];
    MIXERCONTROLDETAILS details =
        DetailsQuery(card.Control(0, L"main", L"equalizer"), 1, 5, sizeof bands[0], bands);
    REQUIRE(mixerGetControlDetailsW(mixer.Object(), &details, MIXER_GETCONTROLDETAILSF_LISTTEXT) ==
            MMSYSERR_NOERROR);
    CHECK(std::wstring(bands[4].szName) == L"16 kHz");
    CHECK(static_cast<LONG>(ReadValues(mixer.Object(), card.Control(0, L"capin", L"Trim"), 2)[1]) == -35);

    card.LoadCardFile(VX_SOURCE_DIR L"/tools/simcard/cards/default.card");
    CHECK(Outline(1).starts_with(L"USB Audio Headset\n"));
    CHECK_THROWS_WITH_AS(card.LoadCardFile(L"C:\\nowhere.card"),
                         "the simulated sound card refused: the card C:\\nowhere.card: cannot be opened",
                         std::runtime_error);
}

TEST_CASE("a wrong description is refused with its line and reason, and the card stays") {
    LoadedCard card;
    const std::wstring device = L"device \"Card\"\n";
    const std::wstring line = device + L"destination \"Out\"\n";
    const struct {
        std::wstring text;
        const char* reason;
    } kCases[] = {
        {L"", "the card describes no device"},
        {L"volume = 1", "line 1: a device statement must come first"},
        {device + L"source \"In\"", "line 2: a source must follow its destination"},
        {line + L"volum", "line 3: 'volum' is neither a device, a line nor a kind of control"},
        {line + L"volume = 70000", "line 3: the value 70000 lies outside the control's range"},
        {line + L"volume = 1, 2, 3", "line 3: the control holds 2 values, not 3"},
        {line + L"mute = maybe", "line 3: 'maybe' is not a value"},
        {line + L"mux items=nowhere", "line 3: the list's item 'nowhere' is no line"},
        {line + L"mux\nsource a \"A\"", "line 3: a list control needs items"},
        {line + L"mux items=a,b = a, b\nsource a \"A\"\nsource b \"B\"",
         "line 3: a single-select list has exactly one item selected"},
        {line + L"volume range=10..5", "line 3: a range is MIN..MAX"},
        {device + L"destination \"Out\" type=speaker", "line 2: 'speaker' is not a type of destination"},
        {device + L"destination \"Out\" channels=9", "line 2: 'channels' must lie between 1 and 8"},
        {device + L"destination \"Out", "line 2: a text has no closing quotation mark"},
        {device + L"destination out \"Out\"\ndestination out \"Again\"", "line 3: the key 'out' is taken"},
        {L"device \"Card\" colour=red", "line 1: 'colour' is not a setting of a device"},
        {L"device \"Card\" version=five", "line 1: a version is MAJOR.MINOR, each 0 to 255"},
    };
    for (const auto& c : kCases) {
        CAPTURE(c.reason);
        CHECK_THROWS_WITH_AS(card.LoadCard(c.text),
                             (std::string("the simulated sound card refused: ") + c.reason).c_str(),
                             std::runtime_error);
    }
    CHECK(mixerGetNumDevs() == 2);
}
