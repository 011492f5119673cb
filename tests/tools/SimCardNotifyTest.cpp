// Every window that opened a device hears of its changes, in whatever process it lives and
// whoever made the change; handles belong to their process and end with it.
#include "tests/tools/SimCardTesting.h"

#include <dbt.h>
#include <doctest/doctest.h>

using namespace simcard_testing;

namespace {

// The built-in card, a window of this process with a handle on the first device, and a
// listener in a second process with its own.
struct TwoProcesses {
    LoadedCard card;
    CollectingWindow window;
    OpenMixer mixer{0, window.Handle()};
    Listener listener{window, 0};
    DWORD volume = card.Control(0, L"master", L"volume");
    DWORD mute = card.Control(0, L"master", L"mute");
};

void CheckReport(const Posted& report, UINT message, DWORD id) {
    CHECK(report.message == message);
    CHECK(report.wParam == 1); // the notification carried the listener's own handle
    CHECK(static_cast<DWORD>(report.lParam) == id);
}

} // namespace

TEST_CASE("a change made in one process reaches the windows of both, each with its own handle") {
    TwoProcesses f;
    REQUIRE(f.mixer.result == MMSYSERR_NOERROR);
    REQUIRE(f.listener.opened == MMSYSERR_NOERROR);

    CHECK(WriteValues(f.mixer.Object(), f.volume, 2, 0, {100, 200}) == MMSYSERR_NOERROR);
    CheckReport(f.window.Next(kListenerControlChange), kListenerControlChange, f.volume);
    const Posted own = f.window.Next(MM_MIXM_CONTROL_CHANGE);
    CHECK(own.wParam == reinterpret_cast<WPARAM>(f.mixer.Handle()));
    CHECK(static_cast<DWORD>(own.lParam) == f.volume);

    f.listener.Post(kListenerWrite, f.mute, 1);
    CHECK(f.window.Next(kListenerWritten).lParam == MMSYSERR_NOERROR);
    const Posted theirs = f.window.Next(MM_MIXM_CONTROL_CHANGE);
    CHECK(theirs.wParam == reinterpret_cast<WPARAM>(f.mixer.Handle()));
    CHECK(static_cast<DWORD>(theirs.lParam) == f.mute);
    CheckReport(f.window.Next(kListenerControlChange), kListenerControlChange, f.mute);
    CHECK(f.card.LastWrite(0, f.mute).processId == f.listener.ProcessId());
}

TEST_CASE("a write that changes nothing notifies nobody") {
    TwoProcesses f;
    CHECK(WriteValues(f.mixer.Object(), f.mute, 1, 0, f.card.Values(0, f.mute)) == MMSYSERR_NOERROR);
    CHECK(WriteValues(f.mixer.Object(), f.volume, 1, 0, {12345}) == MMSYSERR_NOERROR);
    // Notifications arrive in the order they were posted, so the first to come is the second write's.
    CheckReport(f.window.Next(kListenerControlChange), kListenerControlChange, f.volume);
}

TEST_CASE("changes made through the control interface reach every opener of the device, and only those") {
    TwoProcesses f;
    const DWORD mux = f.card.Control(0, L"record", L"mux");
    const DWORD mix = f.card.Line(0, L"mix");

    f.card.SetValues(0, f.volume, {7, 7});
    CheckReport(f.window.Next(kListenerControlChange), kListenerControlChange, f.volume);
    f.card.RenameLine(0, mix, L"Loopback");
    CheckReport(f.window.Next(kListenerLineChange), kListenerLineChange, mix);
    CheckReport(f.window.Next(kListenerControlChange), kListenerControlChange, mux);
    const DWORD master = f.card.Line(0, L"master");
    f.card.AddControl(0, master, L"loudness");
    CheckReport(f.window.Next(kListenerLineChange), kListenerLineChange, master);
    f.card.RemoveLine(0, f.card.Line(0, L"cd"));
    CheckReport(f.window.Next(kListenerLineChange), kListenerLineChange, master);
    f.card.Notify(0, MM_MIXM_LINE_CHANGE, mix);
    CheckReport(f.window.Next(kListenerLineChange), kListenerLineChange, mix);

    // A listener on the headset hears nothing of the on-board device: the first change it hears
    // of is the one made after a change of the on-board device.
    CollectingWindow headsetReports;
    Listener headset(headsetReports, 1);
    const DWORD headsetVolume = f.card.Control(1, L"speaker", L"volume");
    const DWORD boost = f.card.Control(0, L"mic", L"onoff");
    REQUIRE(boost != headsetVolume);
    f.card.SetValues(0, boost, {1});
    f.card.SetValues(1, headsetVolume, {1, 1});
    CheckReport(headsetReports.Next(kListenerControlChange), kListenerControlChange, headsetVolume);
    CheckReport(f.window.Next(kListenerControlChange), kListenerControlChange, boost);
}

TEST_CASE("a device that comes or goes is announced to the top-level windows of the card's processes") {
    TwoProcesses f;
    f.card.AddDevice(L"device \"Dock\"\ndestination \"Dock Out\"\nvolume");
    CHECK(f.window.Next(kListenerDeviceChange).wParam == DBT_DEVNODES_CHANGED);
    CHECK(f.window.Next(WM_DEVICECHANGE).wParam == DBT_DEVNODES_CHANGED);
    f.card.RemoveDevice(2);
    CHECK(f.window.Next(kListenerDeviceChange).wParam == DBT_DEVNODES_CHANGED);
}

TEST_CASE("a handle belongs to its process and ends with it") {
    TwoProcesses f;
    MIXERLINEW line = LineQuery();
    const auto theirs = reinterpret_cast<HMIXEROBJ>(static_cast<UINT_PTR>(f.listener.handle));
    CHECK(mixerGetLineInfoW(theirs, &line, MIXER_OBJECTF_HMIXER) == MMSYSERR_INVALHANDLE);
    CHECK(mixerClose(reinterpret_cast<HMIXER>(theirs)) == MMSYSERR_INVALHANDLE);
    CHECK(f.card.OpenHandles(f.listener.ProcessId()) == 1);
    CHECK(f.card.OpenHandles() == 2);

    SUBCASE("a process that ends without closing its handles leaves none open") {
        f.listener.Post(kListenerExitNow);
        REQUIRE(f.listener.Ended());
    }
    SUBCASE("so does a process that is killed") {
        f.listener.Terminate();
    }
    CHECK(f.card.OpenHandles(f.listener.ProcessId()) == 0);
    CHECK(f.card.OpenHandles() == 1);
}

TEST_CASE("a new session starts from the card that VX_SIMCARD names, or from the built-in one") {
    CollectingWindow window;
    const std::wstring session = L"fresh-" + std::to_wstring(GetCurrentProcessId());
    const struct {
        const wchar_t* card;
        UINT devices;
    } kCases[] = {
        {VX_SOURCE_DIR L"/tools/simcard/cards/studio.card", 1},
        {L"", 2},
        {L"C:\\nowhere.card", 0},
    };
    for (const auto& c : kCases) {
        CAPTURE(std::wstring(c.card));
        const Listener listener(window, 0, {{L"VX_SIMCARD_SESSION", session}, {L"VX_SIMCARD", c.card}});
        CHECK(listener.devices == c.devices);
        CHECK(listener.opened == (c.devices ? MMSYSERR_NOERROR : MMSYSERR_BADDEVICEID));
    }
}
