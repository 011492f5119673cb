// What the card offers a long test of the programs on it: failures at random from a seed, the
// writes it refused for their values, and the GDI objects of a process, counted inside it.
#include "tests/tools/SimCardTesting.h"

#include <doctest/doctest.h>

#include <algorithm>

using namespace simcard_testing;

namespace {

constexpr DWORD Bit(SimCardFunction function) {
    return 1u << function;
}

struct Onboard {
    LoadedCard card;
    OpenMixer mixer{0};
    HMIXEROBJ object = mixer.Object();
    DWORD volume = card.Control(0, L"master", L"volume");
};

// Which of `count` reads of a control fail.
std::vector<bool> FailedReads(const Onboard& f, int count) {
    std::vector<bool> failed;
    for (int i = 0; i < count; ++i) failed.push_back(ReadValues(f.object, f.volume, 2).empty());
    return failed;
}

} // namespace

TEST_CASE("random failures hit the chosen functions at their rate, and a seed repeats them") {
    Onboard f;
    const SimCardRandomFaults faults{
        Bit(SIMCARD_GETCONTROLDETAILS), 300, 1234, 2, {MMSYSERR_ERROR, MMSYSERR_NOMEM}};
    f.card.FailAtRandom(faults);
    const std::vector<bool> first = FailedReads(f, 400);
    const auto failures = std::count(first.begin(), first.end(), true);
    CHECK(failures > 80);
    CHECK(failures < 160);
    // Functions left out of the mask keep working.
    for (int i = 0; i < 50; ++i)
        CHECK(WriteValues(f.object, f.volume, 1, 0, {1000u + i}) == MMSYSERR_NOERROR);

    f.card.FailAtRandom(faults);
    CHECK(FailedReads(f, 400) == first);
    f.card.FailAtRandom({faults.functions, faults.perMille, 4321, 1, {MMSYSERR_ERROR}});
    CHECK(FailedReads(f, 400) != first);

    // Each failure gives one of the errors it was given.
    f.card.FailAtRandom({Bit(SIMCARD_GETCONTROLDETAILS), 1000, 7, 2, {MMSYSERR_ERROR, MMSYSERR_NOMEM}});
    std::vector<DWORD> values(2);
    MIXERCONTROLDETAILS details = DetailsQuery(f.volume, 2, 0, sizeof(DWORD), values.data());
    bool sawError = false, sawNoMemory = false;
    for (int i = 0; i < 50; ++i) {
        const MMRESULT result = mixerGetControlDetailsW(f.object, &details, MIXER_GETCONTROLDETAILSF_VALUE);
        CHECK((result == MMSYSERR_ERROR || result == MMSYSERR_NOMEM));
        sawError |= result == MMSYSERR_ERROR;
        sawNoMemory |= result == MMSYSERR_NOMEM;
    }
    CHECK((sawError && sawNoMemory));
    f.card.ClearFaults();
    CHECK(FailedReads(f, 50) == std::vector<bool>(50, false));

    f.card.FailAtRandom({Bit(SIMCARD_GETNUMDEVS), 1000, 1, 1, {MMSYSERR_ERROR}});
    CHECK(mixerGetNumDevs() == 0);
    f.card.FailAtRandom({Bit(SIMCARD_GETNUMDEVS), 0, 1, 0, {}});
    CHECK(mixerGetNumDevs() == 2);
    CHECK_THROWS(f.card.FailAtRandom({Bit(SIMCARD_OPEN), 1001, 1, 1, {MMSYSERR_ERROR}}));
    CHECK_THROWS(f.card.FailAtRandom({Bit(SIMCARD_OPEN), 10, 1, 0, {}}));
}

TEST_CASE("the card counts the writes it refused for their values or shape, and keeps the first") {
    Onboard f;
    const DWORD mux = f.card.Control(0, L"record", L"mux");
    const DWORD meter = f.card.Control(0, L"master", L"peakmeter");
    const DWORD trimLine = f.card.AddLine(0, f.card.Line(0, L"master"),
                                          L"source trim \"Trim\" type=analog\n"
                                          L"  decibels \"Trim\" range=-200..-100 = -150\n");
    const DWORD trim = f.card.Control(0, L"trim", L"decibels");
    (void)trimLine;

    // What a careful program writes, what a faulty driver reports and what the card was told to
    // fail are none of the program's faults.
    CHECK(WriteValues(f.object, f.volume, 2, 0, {0, 65535}) == MMSYSERR_NOERROR);
    CHECK(WriteValues(f.object, trim, 1, 0, {static_cast<DWORD>(-200)}) == MMSYSERR_NOERROR);
    f.card.SetValues(0, f.volume, {70000});
    f.card.FailCalls({SIMCARD_SETCONTROLDETAILS, SIMCARD_ANY, SIMCARD_ANY, SIMCARD_ANY, 1, MMSYSERR_ERROR});
    CHECK(WriteValues(f.object, f.volume, 1, 0, {10}) == MMSYSERR_ERROR);
    CHECK(WriteValues(f.object, 0xBAD, 1, 0, {10}) == MIXERR_INVALCONTROL);
    CHECK(f.card.RefusedWrites() == 0);

    struct Refused {
        DWORD control, channels, items;
        std::vector<DWORD> values;
        MMRESULT result;
    };
    const Refused refused[] = {
        {f.volume, 2, 0, {65536, 0}, MIXERR_INVALVALUE},             // above the bounds
        {trim, 1, 0, {static_cast<DWORD>(-99)}, MIXERR_INVALVALUE},  // above a negative range
        {trim, 1, 0, {static_cast<DWORD>(-201)}, MIXERR_INVALVALUE}, // below it
        {mux, 1, 4, {1, 1, 0, 0}, MIXERR_INVALVALUE},                // two inputs of a single select
        {meter, 2, 0, {0, 0}, MMSYSERR_INVALPARAM},                  // a meter
        {f.volume, 3, 0, {0, 0, 0}, MMSYSERR_INVALPARAM},            // channels the line lacks
        {mux, 1, 3, {1, 0, 0}, MMSYSERR_INVALPARAM},                 // too few items
    };
    for (const Refused& write : refused)
        CHECK(WriteValues(f.object, write.control, write.channels, write.items, write.values) ==
              write.result);
    SimCardCall first{};
    CHECK(f.card.RefusedWrites(&first) == std::size(refused));
    CHECK(first.controlId == f.volume);
    CHECK(first.processId == GetCurrentProcessId());
    CHECK(first.result == MIXERR_INVALVALUE);
    CHECK(first.values[0] == 65536);

    f.card.LoadBuiltInCard();
    CHECK(f.card.RefusedWrites() == 0);
}

TEST_CASE("a process counts its GDI objects at its next mixer call after the request") {
    LoadedCard card;
    const DWORD self = GetCurrentProcessId();
    SimCardGdiCount before{}, after{};
    card.RequestGdiObjects(self);
    REQUIRE(card.GdiObjects(self, before));
    CHECK(before.total > 0);
    HBITMAP bitmaps[3];
    for (HBITMAP& bitmap : bitmaps) bitmap = CreateBitmap(4, 4, 1, 1, nullptr);
    card.RequestGdiObjects(self);
    REQUIRE(card.GdiObjects(self, after));
    CHECK(after.total == before.total + 3);
    CHECK(after.byType[OBJ_BITMAP] == before.byType[OBJ_BITMAP] + 3);
    for (HBITMAP bitmap : bitmaps) DeleteObject(bitmap);
    card.RequestGdiObjects(self);
    REQUIRE(card.GdiObjects(self, after));
    CHECK(after.total == before.total);

    // Another process answers once it calls the card.
    CollectingWindow window;
    Listener listener(window, 0);
    card.RequestGdiObjects(listener.ProcessId());
    CHECK_FALSE(card.GdiObjects(listener.ProcessId(), after));
    CHECK_FALSE(card.GdiObjects(self, after));
    listener.Post(kListenerWrite, card.Control(0, L"master", L"volume"), 500);
    REQUIRE(window.Next(kListenerWritten).message == kListenerWritten);
    REQUIRE(card.GdiObjects(listener.ProcessId(), after));
    CHECK(after.total > 0);
}
