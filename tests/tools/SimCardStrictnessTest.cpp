// The simulated card answers a wrong call as the mixer interface documents, so that a program
// that gets a structure size, a count, a flag or a handle wrong fails here as it would on Windows.
#include "tests/tools/SimCardTesting.h"

#include <doctest/doctest.h>

#include <functional>

using namespace simcard_testing;

namespace {

// Holds the built-in card, a handle on its first device and the ids the cases need.
struct OnboardCard {
    LoadedCard card;
    CollectingWindow window;
    OpenMixer mixer{0, window.Handle()};
    HMIXEROBJ object = mixer.Object();
    DWORD master = card.Line(0, L"master");
    DWORD volume = card.Control(0, L"master", L"volume");
    DWORD mute = card.Control(0, L"master", L"mute");
    DWORD bass = card.Control(0, L"master", L"bass");
    DWORD meter = card.Control(0, L"master", L"peakmeter");
    DWORD mux = card.Control(0, L"record", L"mux");
    DWORD muxItems = 4;
};

MMRESULT LineInfo(HMIXEROBJ object, DWORD flags, auto change) {
    MIXERLINEW line = LineQuery();
    change(line);
    return mixerGetLineInfoW(object, &line, flags);
}

MMRESULT Controls(HMIXEROBJ object, DWORD flags, auto change) {
    MIXERCONTROLW controls[8];
    MIXERLINECONTROLSW query = ControlsQuery(controls);
    change(query);
    return mixerGetLineControlsW(object, &query, flags);
}

// Details of one control with a buffer large enough for any of them; `change` spoils one member.
MMRESULT Details(HMIXEROBJ object, DWORD flags, bool write, DWORD control, DWORD channels, DWORD items,
                 auto change) {
    static MIXERCONTROLDETAILS_LISTTEXTW buffer[64];
    DWORD* values = reinterpret_cast<DWORD*>(buffer);
    std::fill_n(values, 16, 0);
    values[0] = 1; // a selection that a multiplexer accepts
    MIXERCONTROLDETAILS details = DetailsQuery(control, channels, items, sizeof(DWORD), buffer);
    change(details);
    return write ? mixerSetControlDetails(object, &details, flags)
                 : mixerGetControlDetailsW(object, &details, flags);
}

} // namespace

TEST_CASE("calls that the mixer interface does not allow get its documented errors") {
    OnboardCard f;
    REQUIRE(f.mixer.result == MMSYSERR_NOERROR);
    const auto keep = [](auto&) {};
    HMIXER opened = nullptr;

    const struct {
        const char* call;
        std::function<MMRESULT()> make;
        MMRESULT expected;
    } kCases[] = {
        {"capabilities of a device that is not there",
         [&] {
             MIXERCAPSW caps;
             return mixerGetDevCapsW(7, &caps, sizeof caps);
         },
         MMSYSERR_BADDEVICEID},
        {"capabilities into no structure", [&] { return mixerGetDevCapsW(0, nullptr, sizeof(MIXERCAPSW)); },
         MMSYSERR_INVALPARAM},
        {"open a device that is not there", [&] { return mixerOpen(&opened, 7, 0, 0, 0); },
         MMSYSERR_BADDEVICEID},
        {"open into no handle", [&] { return mixerOpen(nullptr, 0, 0, 0, 0); }, MMSYSERR_INVALPARAM},
        {"open with a callback function", [&] { return mixerOpen(&opened, 0, 0, 0, CALLBACK_FUNCTION); },
         MMSYSERR_INVALFLAG},
        {"open with a window that is not one",
         [&] { return mixerOpen(&opened, 0, 0x1234, 0, CALLBACK_WINDOW); }, MMSYSERR_INVALPARAM},
        {"open with an unknown flag", [&] { return mixerOpen(&opened, 0, 0, 0, 0x100); }, MMSYSERR_INVALFLAG},
        {"close a handle that is none", [&] { return mixerClose(reinterpret_cast<HMIXER>(0x4321)); },
         MMSYSERR_INVALHANDLE},
        {"a device number taken as a handle",
         [&] { return LineInfo(reinterpret_cast<HMIXEROBJ>(0), MIXER_OBJECTF_HMIXER, keep); },
         MMSYSERR_INVALHANDLE},
        {"an object type that does not exist",
         [&] { return LineInfo(f.object, 0x60000000 | MIXER_GETLINEINFOF_DESTINATION, keep); },
         MMSYSERR_INVALFLAG},
        {"a wave output that no line feeds",
         [&] { return LineInfo(reinterpret_cast<HMIXEROBJ>(5), MIXER_OBJECTF_WAVEOUT, keep); },
         MMSYSERR_BADDEVICEID},
        {"line information of the wrong size",
         [&] { return LineInfo(f.object, 0, [](MIXERLINEW& l) { l.cbStruct = sizeof(MIXERLINEA); }); },
         MMSYSERR_INVALPARAM},
        {"line information into no structure", [&] { return mixerGetLineInfoW(f.object, nullptr, 0); },
         MMSYSERR_INVALPARAM},
        {"a destination past the last",
         [&] { return LineInfo(f.object, 0, [](MIXERLINEW& l) { l.dwDestination = 2; }); }, MIXERR_INVALLINE},
        {"a source past the last",
         [&] { return LineInfo(f.object, MIXER_GETLINEINFOF_SOURCE, [](MIXERLINEW& l) { l.dwSource = 5; }); },
         MIXERR_INVALLINE},
        {"a line id that does not exist",
         [&] {
             return LineInfo(f.object, MIXER_GETLINEINFOF_LINEID, [](MIXERLINEW& l) { l.dwLineID = 0x4444; });
         },
         MIXERR_INVALLINE},
        {"a component type that does not exist",
         [&] {
             return LineInfo(f.object, MIXER_GETLINEINFOF_COMPONENTTYPE,
                             [](MIXERLINEW& l) { l.dwComponentType = 0x500; });
         },
         MMSYSERR_INVALPARAM},
        {"a component type the device lacks",
         [&] {
             return LineInfo(f.object, MIXER_GETLINEINFOF_COMPONENTTYPE, [](MIXERLINEW& l) {
                 l.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_TELEPHONE;
             });
         },
         MIXERR_INVALLINE},
        {"a line query that does not exist", [&] { return LineInfo(f.object, 7, keep); }, MMSYSERR_INVALFLAG},
        {"a line query with a stray flag", [&] { return LineInfo(f.object, 0x100, keep); },
         MMSYSERR_INVALFLAG},
        {"controls query of the wrong size",
         [&] { return Controls(f.object, 0, [](MIXERLINECONTROLSW& q) { q.cbStruct = 20; }); },
         MMSYSERR_INVALPARAM},
        {"controls of the wrong size",
         [&] {
             return Controls(f.object, MIXER_GETLINECONTROLSF_ONEBYID, [&](MIXERLINECONTROLSW& q) {
                 q.dwControlID = f.volume;
                 q.cbmxctrl = sizeof(MIXERCONTROLA);
             });
         },
         MMSYSERR_INVALPARAM},
        {"controls into no array",
         [&] {
             return Controls(f.object, MIXER_GETLINECONTROLSF_ONEBYID, [&](MIXERLINECONTROLSW& q) {
                 q.dwControlID = f.volume;
                 q.pamxctrl = nullptr;
             });
         },
         MMSYSERR_INVALPARAM},
        {"all controls of a line, counted one short",
         [&] {
             return Controls(f.object, MIXER_GETLINECONTROLSF_ALL, [&](MIXERLINECONTROLSW& q) {
                 q.dwLineID = f.master;
                 q.cControls = 4;
             });
         },
         MMSYSERR_INVALPARAM},
        {"all controls of a line that has none",
         [&] {
             return Controls(reinterpret_cast<HMIXEROBJ>(1), MIXER_GETLINECONTROLSF_ALL,
                             [&](MIXERLINECONTROLSW& q) {
                                 q.dwLineID = f.card.Line(1, L"hswave");
                                 q.cControls = 0;
                             });
         },
         MMSYSERR_INVALPARAM},
        {"all controls of a line that does not exist",

         [&] {
             return Controls(f.object, MIXER_GETLINECONTROLSF_ALL,
                             [](MIXERLINECONTROLSW& q) { q.dwLineID = 0x4444; });
         },
         MIXERR_INVALLINE},
        {"a control id that does not exist",
         [&] {
             return Controls(f.object, MIXER_GETLINECONTROLSF_ONEBYID,
                             [](MIXERLINECONTROLSW& q) { q.dwControlID = 999; });
         },
         MIXERR_INVALCONTROL},
        {"one control by id, asking for two",
         [&] {
             return Controls(f.object, MIXER_GETLINECONTROLSF_ONEBYID, [&](MIXERLINECONTROLSW& q) {
                 q.dwControlID = f.volume;
                 q.cControls = 2;
             });
         },
         MMSYSERR_INVALPARAM},
        {"a control type the line lacks",
         [&] {
             return Controls(f.object, MIXER_GETLINECONTROLSF_ONEBYTYPE, [&](MIXERLINECONTROLSW& q) {
                 q.dwLineID = f.master;
                 q.dwControlType = MIXERCONTROL_CONTROLTYPE_LOUDNESS;
             });
         },
         MIXERR_INVALCONTROL},
        {"a controls query that does not exist", [&] { return Controls(f.object, 3, keep); },
         MMSYSERR_INVALFLAG},
        {"details of the wrong size",
         [&] { return Details(f.object, 0, false, f.volume, 2, 0, [](auto& d) { d.cbStruct = 20; }); },
         MMSYSERR_INVALPARAM},
        {"details of a control that does not exist",
         [&] { return Details(f.object, 0, false, 999, 2, 0, keep); }, MIXERR_INVALCONTROL},
        {"three channels of a stereo fader",
         [&] { return Details(f.object, 0, false, f.volume, 3, 0, keep); }, MMSYSERR_INVALPARAM},
        {"two channels of a uniform switch", [&] { return Details(f.object, 0, false, f.mute, 2, 0, keep); },
         MMSYSERR_INVALPARAM},
        {"no channels of a fader", [&] { return Details(f.object, 0, false, f.volume, 0, 0, keep); },
         MMSYSERR_INVALPARAM},
        {"items of a control that has none",
         [&] { return Details(f.object, 0, false, f.volume, 2, 3, keep); }, MMSYSERR_INVALPARAM},
        {"a multiplexer without its items", [&] { return Details(f.object, 0, false, f.mux, 1, 0, keep); },
         MMSYSERR_INVALPARAM},
        {"values of the wrong size",
         [&] { return Details(f.object, 0, false, f.volume, 2, 0, [](auto& d) { d.cbDetails = 8; }); },
         MMSYSERR_INVALPARAM},
        {"values into no buffer",
         [&] { return Details(f.object, 0, false, f.volume, 2, 0, [](auto& d) { d.paDetails = nullptr; }); },
         MMSYSERR_INVALPARAM},
        {"list texts of a fader",
         [&] {
             return Details(f.object, MIXER_GETCONTROLDETAILSF_LISTTEXT, false, f.volume, 2, 0,
                            [](auto& d) { d.cbDetails = sizeof(MIXERCONTROLDETAILS_LISTTEXTW); });
         },
         MMSYSERR_INVALPARAM},
        {"list texts as values",
         [&] { return Details(f.object, MIXER_GETCONTROLDETAILSF_LISTTEXT, false, f.mux, 1, 4, keep); },
         MMSYSERR_INVALPARAM},
        {"a details query that does not exist",
         [&] { return Details(f.object, 2, false, f.volume, 2, 0, keep); }, MMSYSERR_INVALFLAG},
        {"a fader set above its maximum",
         [&] {
             return Details(f.object, 0, true, f.bass, 1, 0,
                            [](auto& d) { static_cast<DWORD*>(d.paDetails)[0] = 65536; });
         },
         MIXERR_INVALVALUE},
        {"a multiplexer set to two inputs",
         [&] {
             return Details(f.object, 0, true, f.mux, 1, f.muxItems,
                            [](auto& d) { static_cast<DWORD*>(d.paDetails)[2] = 1; });
         },
         MIXERR_INVALVALUE},
        {"a multiplexer set to no input",
         [&] {
             return Details(f.object, 0, true, f.mux, 1, f.muxItems,
                            [](auto& d) { static_cast<DWORD*>(d.paDetails)[0] = 0; });
         },
         MIXERR_INVALVALUE},
        {"a meter set", [&] { return Details(f.object, 0, true, f.meter, 2, 0, keep); }, MMSYSERR_INVALPARAM},
        {"a fader set through its custom dialog",
         [&] { return Details(f.object, MIXER_SETCONTROLDETAILSF_CUSTOM, true, f.volume, 2, 0, keep); },
         MMSYSERR_INVALPARAM},
        {"a set query that does not exist", [&] { return Details(f.object, 2, true, f.volume, 2, 0, keep); },
         MMSYSERR_INVALFLAG},
        {"the id into no number", [&] { return mixerGetID(f.object, nullptr, MIXER_OBJECTF_HMIXER); },
         MMSYSERR_INVALPARAM},
        {"the id with a stray flag",
         [&] {
             UINT id;
             return mixerGetID(f.object, &id, MIXER_OBJECTF_HMIXER | 1);
         },
         MMSYSERR_INVALFLAG},
        {"a driver message below the driver's range",
         [&] { return static_cast<MMRESULT>(mixerMessage(f.mixer.Handle(), 5, 0, 0)); }, MMSYSERR_INVALPARAM},
        {"a driver message the driver does not know",
         [&] { return static_cast<MMRESULT>(mixerMessage(f.mixer.Handle(), DRV_USER, 0, 0)); },
         MMSYSERR_NOTSUPPORTED},
        {"a driver message to no mixer",
         [&] {
             return static_cast<MMRESULT>(mixerMessage(reinterpret_cast<HMIXER>(0x4321), DRV_USER, 0, 0));
         },
         MMSYSERR_INVALHANDLE},
    };
    const std::vector<DWORD> before = f.card.Values(0, f.mux);
    for (const auto& c : kCases) {
        CAPTURE(c.call);
        CHECK(c.make() == c.expected);
    }
    CHECK(f.card.Values(0, f.mux) == before);
    CHECK(f.card.Values(0, f.bass) == std::vector<DWORD>{32768});
    CHECK(f.card.OpenHandles(GetCurrentProcessId()) == 1);
}

TEST_CASE("the calls a careful program makes succeed") {
    OnboardCard f;
    MIXERCONTROLW controls[8];
    MIXERLINEW line = LineQuery();
    CHECK(mixerGetLineInfoW(f.object, &line, MIXER_GETLINEINFOF_DESTINATION) == MMSYSERR_NOERROR);
    MIXERLINECONTROLSW all = ControlsQuery(controls, line.cControls);
    all.dwLineID = line.dwLineID;
    CHECK(mixerGetLineControlsW(f.object, &all, MIXER_GETLINECONTROLSF_ALL) == MMSYSERR_NOERROR);
    CHECK(ReadValues(f.object, f.volume, 2).size() == 2);
    CHECK(ReadValues(f.object, f.mux, 1, f.muxItems).size() == f.muxItems);
    // The device number and the handle name the same device, with or without the handle's flag.
    UINT id = 9;
    CHECK(mixerGetID(f.object, &id, MIXER_OBJECTF_HMIXER) == MMSYSERR_NOERROR);
    CHECK(id == 0);
    MIXERLINEW byNumber = LineQuery();
    CHECK(mixerGetLineInfoW(reinterpret_cast<HMIXEROBJ>(1), &byNumber, MIXER_OBJECTF_MIXER) ==
          MMSYSERR_NOERROR);
    CHECK(std::wstring(byNumber.szName) == L"Speaker");
    // A wave output number reaches the mixer whose lines it feeds.
    CHECK(mixerGetID(reinterpret_cast<HMIXEROBJ>(1), &id, MIXER_OBJECTF_WAVEOUT) == MMSYSERR_NOERROR);
    CHECK(id == 1);
}

TEST_CASE("capabilities are copied as far as the caller's structure reaches") {
    OnboardCard f;
    MIXERCAPSW caps;
    std::fill_n(reinterpret_cast<BYTE*>(&caps), sizeof caps, BYTE{0xAB});
    CHECK(mixerGetDevCapsW(0, &caps, 0) == MMSYSERR_NOERROR);
    CHECK(caps.wMid == 0xABAB);
    CHECK(mixerGetDevCapsW(0, &caps, 4) == MMSYSERR_NOERROR);
    CHECK(caps.wMid == 0x00F0);
    CHECK(caps.vDriverVersion == 0xABABABAB);
    CHECK(mixerGetDevCapsW(reinterpret_cast<UINT_PTR>(f.mixer.Handle()), &caps, sizeof caps) ==
          MMSYSERR_NOERROR);
    CHECK(std::wstring(caps.szPname) == L"Onboard HD Audio");
    CHECK(caps.cDestinations == 2);
}

TEST_CASE("a handle stays valid until it is closed, and its device until it is removed") {
    OnboardCard f;
    HMIXER second = nullptr;
    REQUIRE(mixerOpen(&second, 1, 0, 0, 0) == MMSYSERR_NOERROR);
    CHECK(second != f.mixer.Handle());
    CHECK(f.card.OpenHandles(GetCurrentProcessId()) == 2);

    f.card.RemoveDevice(1);
    MIXERLINEW line = LineQuery();
    CHECK(mixerGetLineInfoW(reinterpret_cast<HMIXEROBJ>(second), &line, 0) == MMSYSERR_NODRIVER);
    CHECK(mixerClose(second) == MMSYSERR_NOERROR);
    CHECK(mixerClose(second) == MMSYSERR_INVALHANDLE);
    CHECK(mixerGetLineInfoW(reinterpret_cast<HMIXEROBJ>(second), &line, 0) == MMSYSERR_INVALHANDLE);
    CHECK(f.card.OpenHandles(GetCurrentProcessId()) == 1);
}
