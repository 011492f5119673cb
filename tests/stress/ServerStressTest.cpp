// The shipped server on garbage settings, on a card that changes under it and a driver that
// fails at random: it starts, keeps answering, and ends with the main programs it started when an
// uninstaller asks. Seeded as the main program's run is (VX_STRESS_SEED).
#include <doctest/doctest.h>

#include <windows.h>

#include <vector>

#include "library/Handle.h"
#include "tests/end_to_end/MainProgramRun.h"
#include "tests/stress/ProgramWatch.h"
#include "tests/stress/Random.h"
#include "tests/stress/RandomCard.h"
#include "tests/stress/RegistryGarbage.h"
#include "tests/stress/StressRun.h"
#include "tests/support/Installation.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Processes.h"
#include "tools/simcard/SimCardControl.h"

namespace {

constexpr const wchar_t* kUninstallEvent = L"Volarix4{08D2C23D-0ACD-494A-812F-1A424EAA36D8}UninstallExitAll";
constexpr unsigned kRounds = 2;
constexpr unsigned kChangesPerRound = 30;

// Every top-level window of the process answers.
bool AllAnswer(DWORD processId) {
    for (const HWND window : TopLevelWindowsOf(processId))
        if (!Answers(window) && IsWindow(window)) return false;
    return true;
}

// The server's processes and those of the main programs, each with its handle kept so that its
// exit code can be read once it has ended.
class Watched {
public:
    void Take(const wchar_t* file) {
        for (const DWORD id : ProcessIdsOf(file)) {
            bool known = false;
            for (const auto& [knownId, handle] : processes_) known = known || knownId == id;
            if (!known)
                processes_.emplace_back(
                    id, MHandle(OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, id)));
        }
    }
    std::size_t Count() const { return processes_.size(); }
    bool AllEnded() const {
        for (const auto& [id, handle] : processes_)
            if (WaitForSingleObject(handle.Get(), 0) != WAIT_OBJECT_0) return false;
        return true;
    }
    void CheckExitCodes() const {
        for (const auto& [id, handle] : processes_) {
            DWORD code = STILL_ACTIVE;
            GetExitCodeProcess(handle.Get(), &code);
            CHECK_MESSAGE(code == 0, "process " << id << " ended with " << code);
        }
    }

private:
    std::vector<std::pair<DWORD, MHandle>> processes_;
};

void ChangeCard(Random& random, const SimCardControl& card, const RandomCard& model) {
    const UINT device = random.Below(static_cast<std::uint32_t>(model.devices.size()));
    const CardLine& line = random.Pick(model.devices[device].lines);
    if (line.controls.empty()) return;
    const CardControl& control = random.Pick(line.controls);
    try {
        const DWORD id = card.Control(device, line.key.c_str(), control.kind.c_str());
        if (random.Chance(20)) {
            card.RenameLine(device, card.Line(device, line.key.c_str()), HostileName(random).c_str());
        } else {
            card.SetValues(device, id,
                           {static_cast<DWORD>(random.Between(control.minimum, control.maximum))});
        }
    } catch (const std::runtime_error&) {
        // A control that the card no longer has, or a value it does not take: part of the run.
    }
}

} // namespace

TEST_CASE("the server starts on garbage settings, keeps answering while its card changes and fails, and "
          "ends with its main programs when an uninstaller asks") {
    const std::uint32_t seed = StressSeed();
    INFO("replay with VX_STRESS_SEED=" << seed);
    Random random(seed ^ 0x5E7E7u);
    for (unsigned round = 0; round < kRounds; ++round) {
        const StoredSettings settings;
        const GarbageOutsideSettings outside;
        const Installation installation{{}};
        const SimCardControl card{Installation::Path(L"winmm.dll")};
        const RandomCard model = RandomCard::Make(random);
        card.LoadCard(model.Text());
        FillRegistryWithGarbage(random, model);
        const MHandle uninstall(CreateEventW(nullptr, TRUE, FALSE, kUninstallEvent));
        Watched watched;
        {
            const Program server(Installation::Path(L"VXServer.exe"));
            REQUIRE(server.Started());
            watched.Take(L"VXServer.exe");
            REQUIRE(
                WaitUntil([&] { return !TopLevelWindowsOf(server.Id()).empty() || server.WaitForEnd(0); }));
            for (unsigned change = 0; change < kChangesPerRound && !server.WaitForEnd(0); ++change) {
                if (random.Chance(15))
                    card.FailAtRandom({1u << SIMCARD_GETCONTROLDETAILS | 1u << SIMCARD_GETLINEINFO,
                                       random.Below(500),
                                       random.Bits(),
                                       1,
                                       {MMSYSERR_ERROR}});
                ChangeCard(random, card, model);
                watched.Take(L"Volarix.exe");
                REQUIRE_FALSE(DebuggerRuns());
                CHECK(AllAnswer(server.Id()));
            }
            card.ClearFaults();
            SetEvent(uninstall.Get());
            watched.Take(L"Volarix.exe");
            CHECK(WaitUntil([&] { return watched.AllEnded(); }, 45000));
        }
        Say(L"server round " + std::to_wstring(round + 1) + L": " + std::to_wstring(model.devices.size()) +
            L" devices, " + std::to_wstring(watched.Count()) + L" processes, all ended");
        watched.CheckExitCodes();
        CHECK_FALSE(DebuggerRuns());
        ResetEvent(uninstall.Get());
    }
}
