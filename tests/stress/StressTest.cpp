// The shipped main program under a long run of random use, on simulated cards as odd as drivers
// come, with garbage in every registry value it reads, driver calls failing at random and devices,
// lines and controls coming and going. Nothing may crash or hang, the card must never be given a
// value outside a control's bounds, a state of the window that recurs holds no more mixer
// handles than before, and a burst of use repeated leaves the program's GDI objects and mixer
// handles at the level an earlier one left them.
//
// The run is a series of rounds; each loads a new card, fills the registry with garbage, starts
// the program and gives it a burst of input, commands and changes from outside. Its server is
// pretended, so that devices can come and go without a restart.
//
//     VX_STRESS_SEED     the seed (default: from the clock); every run prints the one it used
//     VX_STRESS_SECONDS  how long to go on (default 35); a run longer than about 800 seconds goes
//                        past the test's limit in CTest: run it with scripts/lib/in-wine --timeout
//     VX_STRESS_TRACE    counts the program's GDI objects after every step and names the step
#include <doctest/doctest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "resources/volarix/main_window/MainWindowIds.h"
#include "resources/volarix/main_window/MenuIds.h"
#include "resources/volarix/mixer/FaderRowIds.h"
#include "tests/end_to_end/MainProgramRun.h"
#include "tests/end_to_end/WindowWatch.h"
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

constexpr unsigned kMaxStepsPerRound = 60;
constexpr unsigned kStepsBetweenLevels = 12;
constexpr unsigned kRepeatedSteps = 12;
constexpr unsigned kRepetitions = 4;
constexpr unsigned kMaxDevices = 8;
constexpr DWORD kMeasureMs = 5000;

// ---- real input beyond the end-to-end helpers

void Send(std::vector<INPUT> inputs) {
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

INPUT MouseAt(POINT screen, DWORD flags, DWORD data = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx =
        (screen.x * 65535 + GetSystemMetrics(SM_CXSCREEN) / 2) / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy =
        (screen.y * 65535 + GetSystemMetrics(SM_CYSCREEN) / 2) / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.mouseData = data;
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return input;
}

void WheelAt(POINT screen, int notches) {
    Send({MouseAt(screen, 0), MouseAt(screen, MOUSEEVENTF_WHEEL, static_cast<DWORD>(notches * WHEEL_DELTA))});
}

void RightClickAt(POINT screen) {
    Send({MouseAt(screen, MOUSEEVENTF_RIGHTDOWN), MouseAt(screen, MOUSEEVENTF_RIGHTUP)});
}

// Keys a user gives the window and its rows; F1 would start the help viewer.
const WORD kKeys[] = {VK_UP,  VK_DOWN, VK_LEFT,  VK_RIGHT,    VK_PRIOR,  VK_NEXT,   VK_HOME,
                      VK_END, VK_TAB,  VK_SPACE, VK_BACK,     VK_DELETE, VK_RETURN, VK_ESCAPE,
                      '0',    '5',     '9',      VK_SUBTRACT, 'M',       VK_APPS,   VK_MENU};

// Commands as the context menu and the popups send them. Those that start another program (help,
// the sounds applet, the system's volume icon) or a modal move or size are left out.
const WORD kCommands[] = {ID_RESTORE_ALL_SETTINGS,
                          ID_ENABLE_NOTIFICATION_DIALOGS,
                          ID_TRAY_ICON,
                          ID_START_WITH_WINDOWS,
                          ID_MINIMIZE,
                          ID_FLIP_FLOP,
                          ID_VIEW_STANDARD,
                          ID_VIEW_MINIMAL_2,
                          ID_VIEW_MINIMAL_1,
                          ID_VIEW_MINIMAL_1_LINES,
                          ID_VIEW_MINIMAL_1_MIXERS,
                          ID_VIEW_MINIMAL_1_FADERS,
                          ID_MODE_AGILE,
                          ID_MODE_AGILE_FADE,
                          ID_MODE_AGILE_HIDE,
                          ID_MODE_FIXED,
                          ID_MODE_FIXED_FADE,
                          ID_MODE_FIXED_HIDE,
                          ID_TOGGLE_TITLE_BAR,
                          ID_TOGGLE_TASKBAR,
                          ID_TOGGLE_ON_TOP,
                          ID_SPIN_ACCELERATION_SYSTEM,
                          ID_SPIN_ACCELERATION_NONE,
                          ID_MARGIN_FIRST,
                          ID_MARGIN_LAST,
                          ID_ANNULLED,
                          ID_VIEW_HEIGHT,
                          ID_BEEP,
                          ID_STOP_AUTO_EXIT,
                          ID_INERT,
                          ID_ARRANGE_BY_NAME,
                          ID_ARRANGE_BY_SWITCH,
                          ID_ARRANGE_BY_FADER,
                          ID_ARRANGE_BY_BALANCE,
                          ID_ARRANGE_BY_DRIVER_ORDER,
                          ID_DEVICE_LINE_FIRST,
                          ID_DEVICE_LINE_FIRST + 1,
                          ID_DEVICE_LINE_FIRST + 7,
                          IDC_ADVANCED,
                          IDC_EXTENDED,
                          IDC_ON_TOP,
                          IDC_TITLE_BAR,
                          IDC_TASKBAR,
                          IDC_STOP_AUTO_EXIT};
const WPARAM kSystemCommands[] = {SC_MINIMIZE, SC_RESTORE, SC_MAXIMIZE, ID_SYSTEM_ABOUT};

// Controls a click goes to; the caption's close box ends the round and is clicked rarely.
const int kClickTargets[] = {
    IDC_ROW_NAME,         IDC_ROW_SWITCH,     IDC_ROW_VALUE,    IDC_ROW_SPIN,       IDC_ROW_VOLUME,
    IDC_ROW_BALANCE,      IDC_ROW_VOLUME,     IDC_ROW_SWITCH,   IDC_DEVICE_COMBO,   IDC_LINE_COMBO,
    IDC_ADVANCED,         IDC_EXTENDED,       IDC_VIEW_MODE,    IDC_OPERATION_MODE, IDC_BELL,
    IDC_ON_TOP,           IDC_TITLE_BAR,      IDC_TASKBAR,      IDC_NAME_MAP,       IDC_CAPTION_FLIP_FLOP,
    IDC_CAPTION_MINIMIZE, IDC_STOP_AUTO_EXIT, IDC_ACTIVE_WINDOW};

const int kWarmUpClicks[] = {IDC_ROW_NAME,       IDC_ROW_SWITCH, IDC_ROW_VALUE, IDC_DEVICE_COMBO,
                             IDC_LINE_COMBO,     IDC_ADVANCED,   IDC_EXTENDED,  IDC_VIEW_MODE,
                             IDC_OPERATION_MODE, IDC_BELL,       IDC_NAME_MAP,  IDC_CAPTION_FLIP_FLOP};

const MMRESULT kDriverErrors[] = {MMSYSERR_ERROR, MMSYSERR_NOMEM, MMSYSERR_NODRIVER, MMSYSERR_INVALHANDLE};
const SimCardFunction kFailingFunctions[] = {
    SIMCARD_GETNUMDEVS,       SIMCARD_GETDEVCAPS,      SIMCARD_OPEN,
    SIMCARD_GETLINEINFO,      SIMCARD_GETLINECONTROLS, SIMCARD_GETCONTROLDETAILS,
    SIMCARD_SETCONTROLDETAILS};

struct Found {
    std::vector<HWND> windows;
    int id;
};

BOOL CALLBACK CollectShownChild(HWND child, LPARAM context) {
    auto& found = *reinterpret_cast<Found*>(context);
    if (GetDlgCtrlID(child) == found.id && IsWindowVisible(child)) found.windows.push_back(child);
    return TRUE;
}

std::vector<HWND> ShownChildren(HWND main, int id) {
    Found found{{}, id};
    EnumChildWindows(main, &CollectShownChild, reinterpret_cast<LPARAM>(&found));
    return found.windows;
}

POINT PointIn(Random& random, HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return {static_cast<LONG>(random.Between(rect.left, std::max(rect.left, rect.right - 1))),
            static_cast<LONG>(random.Between(rect.top, std::max(rect.top, rect.bottom - 1)))};
}

// The GDI objects and mixer handles of the program at rest, in a state of its window.
struct Level {
    SimCardGdiCount gdi{};
    UINT mixerHandles = 0;
    std::wstring state;
    bool operator==(const Level& other) const {
        return gdi.total == other.gdi.total &&
               std::equal(std::begin(gdi.byType), std::end(gdi.byType), std::begin(other.gdi.byType)) &&
               mixerHandles == other.mixerHandles && state == other.state;
    }
};

const wchar_t* const kGdiTypeNames[] = {L"",
                                        L"pens",
                                        L"brushes",
                                        L"DCs",
                                        L"metafile DCs",
                                        L"palettes",
                                        L"fonts",
                                        L"bitmaps",
                                        L"regions",
                                        L"metafiles",
                                        L"memory DCs",
                                        L"extended pens",
                                        L"enhanced metafile DCs",
                                        L"enhanced metafiles",
                                        L"colour spaces",
                                        L""};

std::wstring Describe(const Level& level) {
    std::wstring text = std::to_wstring(level.gdi.total) + L" GDI objects (";
    for (std::size_t type = 1; type < std::size(level.gdi.byType); ++type)
        if (level.gdi.byType[type])
            text += std::to_wstring(level.gdi.byType[type]) + L" " + kGdiTypeNames[type] + L" ";
    return text + L"), " + std::to_wstring(level.mixerHandles) + L" mixer handles";
}

std::wstring Describe(const SimCardCall& call) {
    std::wstring text = L"control " + std::to_wstring(call.controlId) + L" of device " +
                        std::to_wstring(call.device) + L", " + std::to_wstring(call.channels) +
                        L" channels x " + std::to_wstring(call.items) + L" items, error " +
                        std::to_wstring(call.result) + L", values";
    for (DWORD i = 0; i < std::min<DWORD>(call.valueCount, 16); ++i)
        text += L" " + std::to_wstring(static_cast<LONG>(call.values[i]));
    return text;
}

// One round: a card, garbage settings, a start of the program and a burst of use.
class Round {
public:
    Round(Random& random, unsigned number) : random_(&random), number_(number) {}

    void Run(DWORD until) {
        card_.LoadCard(model_.Text());
        FillRegistryWithGarbage(*random_, model_);
        const bool faultyStart = random_->Chance(25);
        if (faultyStart) FailAtRandom();
        const std::wstring options = StartOptions();
        run_.Start(options);
        process_ = RunningProcessOf(L"Volarix.exe");
        Say(L"round " + std::to_wstring(number_) + L": " + std::to_wstring(model_.devices.size()) +
            L" devices, options " + options + (faultyStart ? L", failing driver" : L""));
        if (!WaitForStart()) return;
        card_.ClearFaults();
        WarmUp();
        CheckLevel();

        unsigned steps = 0;
        steps += Repeat(until);
        for (; steps < kMaxStepsPerRound && GetTickCount() < until && !Ended(); ++steps) {
            Step();
            CheckHealth(L"after step " + std::to_wstring(steps));
            if (steps % kStepsBetweenLevels == kStepsBetweenLevels - 1) CheckLevel();
            if (std::getenv("VX_STRESS_TRACE")) {
                card_.ClearFaults();
                if (const auto level = Measure()) Say(L"  " + step_ + L": " + Describe(*level));
            }
        }
        Say(L"  " + std::to_wstring(steps) + L" steps" + (Ended() ? L", the program ended itself" : L""));
        if (!Ended()) Finish();
        CHECK_MESSAGE(EndsLeftAlone(), "the program did not end after its window was closed");
        CHECK_MESSAGE(run_.ExitCode() == 0, "the program ended with " << run_.ExitCode());
        // The keys can reach a note's Help button, which starts the help viewer on the installed
        // help file; the viewer outlives the program and would keep the next round from
        // installing.
        for (const DWORD viewer : ChildrenNamed(process_, L"hh.exe")) EndProcess(viewer);
    }

private:
    // ---- the start

    std::wstring StartOptions() {
        std::wstring options;
        // Auto-exit ends the round at the first pause; it comes now and then.
        if (random_->Chance(30)) options += random_->Chance(30) ? L"\"*/E:Auto*\"" : L"\"*/E:User*\"";
        if (random_->Chance(40)) options += L"\"*/D:" + std::to_wstring(random_->Below(12)) + L"*\"";
        if (random_->Chance(30)) options += L"\"*/O:Cursor*\"";
        if (random_->Chance(20)) options += L"\"*/H:FromHotKey*\"";
        if (random_->Chance(5)) options += L"\"*/Q:%s%n*\"\"*/D:";
        return options;
    }

    // The window, or the end of a start that the driver's failures made impossible. A failure can
    // also take the window away again, with a box that says why.
    bool WaitForStart() {
        const bool settled = WaitUntil(
            [&] {
                DismissBoxes();
                main_ = ShownWindowWith(process_, IDC_DEVICE_COMBO);
                return Ended() || (main_ && Answers(main_) && IsWindowVisible(main_));
            },
            kAnswerMs * 3);
        if (!settled)
            for (const HWND other : OtherWindowsOf(process_, nullptr))
                Say(L"  open: " + ClassOf(other) + L" " + TextOf(other));
        REQUIRE_MESSAGE(settled, "the program neither showed its window nor ended");
        if (Ended()) {
            Say(L"  the start ended early");
            return false;
        }
        return true;
    }

    bool Ended() const { return run_.WaitForEnd(0); }

    // The program makes some of its GDI objects when a feature is first used (the fonts of its
    // popups, the pictures of its menus) and keeps them; each such feature is used once before
    // the level is taken. Each control is clicked twice, which leaves options as they were.
    void WarmUp() {
        for (const int id : kWarmUpClicks) {
            const std::vector<HWND> shown = ShownChildren(main_, id);
            if (shown.empty()) continue;
            for (int click = 0; click < 2; ++click) {
                ClickAt(PointIn(*random_, shown.front()));
                if (!Answers(main_) || OtherWindowsOf(process_, main_).empty()) continue;
                CHECK(CloseEverythingBut(process_, main_));
            }
        }
        for (const int id : {IDC_ROW_VOLUME, IDC_ROW_NAME})
            for (const HWND control : ShownChildren(main_, id)) {
                MoveMouseTo(PointIn(*random_, control));
                WheelAt(PointIn(*random_, control), 1);
                WheelAt(PointIn(*random_, control), -1);
                break;
            }
        RightClickAt(PointIn(*random_, main_));
        if (WaitUntil([&] { return InMenu(main_); }, 1000)) PressKey(VK_ESCAPE);
        CheckHealth(L"after the warm-up");
    }

    // The same burst of use four times over. Whatever the first ones made for good (a popup's
    // font, a menu's pictures, those of a state an option leads to), the later ones find made,
    // and a burst may leave an option switched that the next switches back; but what a burst
    // leaks, every one leaks again. So the last may hold no more than the second or third left,
    // in the same state of the window, or exactly what the one before it left, in either state;
    // and where any later burst left no more than the one before it, in the same state, none
    // leaked: a leak would have added to it every time, where an object held only now and then
    // comes and goes. The burst changes values and names but not the lines.
    unsigned Repeat(DWORD until) {
        const std::uint32_t seed = random_->Bits();
        Random* const own = random_;
        std::vector<Level> levels;
        unsigned steps = 0;
        for (unsigned pass = 0; pass < kRepetitions && GetTickCount() < until && !Ended(); ++pass) {
            Random burst(seed);
            random_ = &burst;
            for (unsigned i = 0; i < kRepeatedSteps && !Ended(); ++i, ++steps) {
                Step(true);
                CheckHealth(L"in repetition " + std::to_wstring(pass) + L", step " + std::to_wstring(i));
            }
            random_ = own;
            if (Ended()) break;
            const std::optional<Level> level = Measure();
            if (!level) break;
            levels.push_back(*level);
        }
        if (levels.size() == kRepetitions) CompareRepetitions(levels, seed);
        return steps;
    }

    void CompareRepetitions(const std::vector<Level>& levels, std::uint32_t seed) {
        const Level& last = levels.back();
        bool alike = false, matched = false;
        // The first burst also makes what the states it leads to keep; it is not compared.
        for (std::size_t i = 1; i + 1 < levels.size(); ++i) {
            alike = alike || levels[i].state == last.state;
            matched = matched || (levels[i].state == last.state && last.gdi.total <= levels[i].gdi.total &&
                                  last.mixerHandles <= levels[i].mixerHandles);
        }
        const Level& before = levels[levels.size() - 2];
        matched = matched || (last.gdi.total == before.gdi.total && last.mixerHandles == before.mixerHandles);
        for (std::size_t i = 2; i < levels.size(); ++i)
            matched = matched || (levels[i].state == levels[i - 1].state &&
                                  levels[i].gdi.total <= levels[i - 1].gdi.total &&
                                  levels[i].mixerHandles <= levels[i - 1].mixerHandles);
        if (!alike) {
            Say(L"  a burst repeated, the window not left alike: " + levels.front().state + L" -> " +
                last.state);
            return;
        }
        std::wstring all;
        for (const Level& level : levels) all += L"\n    " + Describe(level) + L" in " + level.state;
        CHECK_MESSAGE(matched, "the same burst of use (seed "
                                   << seed << ") left the program holding more than before:" << Narrow(all));
        if (matched) Say(L"  a burst repeated: " + Describe(last) + L", no more than before");
    }

    // ---- the steps

    // The kinds of step, with their weights. A repeated burst takes only those that leave the
    // card's lines and devices as they are.
    struct StepKind {
        void (Round::*take)();
        unsigned weight;
        bool repeatable;
    };

    void Step(bool repeatableOnly = false) {
        static constexpr StepKind kSteps[] = {
            {&Round::Input, 3, true},
            {&Round::Command, 1, true},
            {&Round::OutsideValueChange, 2, true},
            {&Round::Rename, 1, true},
            {&Round::OutsideStructureChange, 1, false},
            {&Round::DeviceComesOrGoes, 1, false},
            {&Round::ChangeFaults, 1, false},
        };
        unsigned total = 0;
        for (const StepKind& kind : kSteps)
            if (kind.repeatable || !repeatableOnly) total += kind.weight;
        unsigned pick = random_->Below(total);
        for (const StepKind& kind : kSteps) {
            if (!kind.repeatable && repeatableOnly) continue;
            if (pick < kind.weight) return (this->*kind.take)();
            pick -= kind.weight;
        }
    }

    void Input() {
        switch (random_->Below(7)) {
        case 0: {
            step_ = L"wheel";
            const std::vector<HWND> bars = ShownChildren(main_, random_->Pick(kClickTargets));
            if (bars.empty()) return;
            WheelAt(PointIn(*random_, random_->Pick(bars)), static_cast<int>(random_->Between(-3, 3)));
            return;
        }
        case 1:
        case 2: {
            int target = random_->Pick(kClickTargets);
            step_ = L"click " + std::to_wstring(target);
            if (random_->Chance(2)) target = IDC_CAPTION_CLOSE;
            const std::vector<HWND> controls = ShownChildren(main_, target);
            if (!controls.empty()) ClickAt(PointIn(*random_, random_->Pick(controls)));
            if (random_->Chance(50)) ChooseFromMenu();
            return;
        }
        case 3:
            step_ = L"keys";
            for (unsigned i = 0, count = 1 + random_->Below(5); i < count; ++i)
                PressKey(random_->Pick(kKeys));
            return;
        case 4:
            // The context menu holds Help, which would start the viewer: it is only opened and closed.
            step_ = L"context menu";
            RightClickAt(PointIn(*random_, main_));
            WaitUntil([&] { return InMenu(main_); }, 1000);
            PressKey(VK_ESCAPE);
            return;
        case 5:
            step_ = L"move";
            MoveMouseTo(random_->Chance(50) ? PointIn(*random_, main_) : AwayPoint());
            return;
        default:
            step_ = L"drag";
            DragWithMouse(main_, PointIn(*random_, main_), PointIn(*random_, GetDesktopWindow()));
            return;
        }
    }

    // Picks an item of a popup that a click opened, or closes it.
    void ChooseFromMenu() {
        if (!WaitUntil([&] { return InMenu(main_); }, 300)) return;
        for (unsigned i = random_->Below(6); i > 0; --i) PressKey(VK_DOWN);
        PressKey(random_->Chance(50) ? VK_RETURN : VK_ESCAPE);
    }

    void Command() {
        step_ = L"command";
        if (random_->Chance(15)) {
            PostMessageW(main_, WM_SYSCOMMAND, random_->Pick(kSystemCommands), 0);
        } else {
            PostMessageW(main_, WM_COMMAND, MAKEWPARAM(random_->Pick(kCommands), 0), 0);
        }
    }

    void OutsideValueChange() {
        step_ = L"outside value";
        const UINT device = random_->Below(static_cast<std::uint32_t>(model_.devices.size()));
        const CardLine& line = random_->Pick(model_.devices[device].lines);
        if (line.controls.empty()) return;
        const CardControl& control = random_->Pick(line.controls);
        Tolerate([&] {
            const DWORD id = card_.Control(device, line.key.c_str(), control.kind.c_str());
            std::vector<DWORD> values = card_.Values(device, id);
            for (DWORD& value : values) value = RandomValue(control);
            if (random_->Chance(10)) {
                card_.SetControlFlags(device, id, random_->Chance(50) ? MIXERCONTROL_CONTROLF_DISABLED : 0);
            } else if (random_->Chance(10)) {
                card_.Notify(device, random_->Chance(50) ? MM_MIXM_LINE_CHANGE : MM_MIXM_CONTROL_CHANGE,
                             random_->Chance(50) ? id : random_->Bits());
            } else {
                card_.SetValues(device, id, values);
            }
        });
    }

    // Within the bounds, mostly at or next to them; now and then outside, as a faulty driver reports.
    DWORD RandomValue(const CardControl& control) {
        if (control.list) return random_->Below(2);
        const long long span = control.maximum - control.minimum;
        switch (random_->Below(6)) {
        case 0:
            return static_cast<DWORD>(control.minimum);
        case 1:
            return static_cast<DWORD>(control.maximum);
        case 2:
            return static_cast<DWORD>(random_->Chance(50) ? control.maximum + 1 : control.minimum - 1);
        default:
            return static_cast<DWORD>(control.minimum + random_->Between(0, span));
        }
    }

    void OutsideStructureChange() {
        step_ = L"structure";
        if (!added_.empty() && random_->Chance(50)) return RemoveLastAdded();
        const UINT device = random_->Below(static_cast<std::uint32_t>(model_.devices.size()));
        const CardLine& line = random_->Pick(model_.devices[device].lines);
        Tolerate([&] {
            const DWORD lineId = card_.Line(device, line.key.c_str());
            if (random_->Chance(50) && !line.source) {
                std::wstring description;
                MakeSource(*random_, L"x" + std::to_wstring(++addedLines_), description);
                added_.push_back({device, card_.AddLine(device, lineId, description), SIMCARD_NONE});
            } else {
                const std::wstring description =
                    L"onoff \"" + std::to_wstring(random_->Bits()) + L" & %s\" = on";
                added_.push_back({device, lineId, card_.AddControl(device, lineId, description)});
            }
        });
    }

    void RemoveLastAdded() {
        const Added gone = added_.back();
        added_.pop_back();
        Tolerate([&] {
            if (gone.control != SIMCARD_NONE)
                card_.RemoveControl(gone.device, gone.control);
            else
                card_.RemoveLine(gone.device, gone.line);
        });
    }

    // Devices added after the start come and go; the program, whose server is only pretended,
    // keeps its window through it.
    void DeviceComesOrGoes() {
        step_ = L"device";
        if (extraDevices_ > 0 && random_->Chance(50)) {
            Tolerate(
                [&] { card_.RemoveDevice(static_cast<UINT>(model_.devices.size() + extraDevices_ - 1)); });
            --extraDevices_;
        } else if (model_.devices.size() + extraDevices_ < kMaxDevices) {
            Tolerate([&] { card_.AddDevice(MakeDevice(*random_, 9).description); });
            ++extraDevices_;
        }
    }

    void Rename() {
        step_ = L"rename";
        const UINT device = random_->Below(static_cast<std::uint32_t>(model_.devices.size()));
        const CardLine& line = random_->Pick(model_.devices[device].lines);
        const std::wstring name = random_->Chance(20) ? L"Line\r\nbreak \"%s\"" : HostileName(*random_);
        Tolerate([&] {
            const DWORD lineId = card_.Line(device, line.key.c_str());
            if (line.controls.empty() || random_->Chance(50)) {
                card_.RenameLine(device, lineId, name.c_str(), random_->Chance(50) ? name.c_str() : nullptr);
            } else {
                const DWORD id =
                    card_.Control(device, line.key.c_str(), random_->Pick(line.controls).kind.c_str());
                card_.RenameControl(device, id, name.c_str());
            }
        });
    }

    void ChangeFaults() {
        if (random_->Chance(50)) {
            FailAtRandom();
        } else {
            step_ = L"faults";
            card_.ClearFaults();
        }
    }

    void FailAtRandom() {
        step_ = L"faults";
        SimCardRandomFaults faults{0, 10 + random_->Below(300), random_->Bits(), 1 + random_->Below(4), {}};
        for (unsigned i = 0, count = 1 + random_->Below(4); i < count; ++i)
            faults.functions |= 1u << random_->Pick(kFailingFunctions);
        for (DWORD i = 0; i < faults.errorCount; ++i) faults.errors[i] = random_->Pick(kDriverErrors);
        card_.FailAtRandom(faults);
    }

    // A change the card refuses, such as one of a control that a rebuilt card no longer has, is
    // part of the run.
    static void Tolerate(const std::function<void()>& change) {
        try {
            change();
        } catch (const std::runtime_error&) {
        }
    }

    // ---- the checks

    void CheckHealth(const std::wstring& when) {
        INFO(Narrow(when));
        SimCardCall first{};
        const UINT refused = card_.RefusedWrites(&first);
        if (refused != lastRefused_) {
            lastRefused_ = refused;
            const std::wstring call = Describe(first);
            Say(L"  the card of this round:\n" + model_.Text());
            FAIL_CHECK("the program wrote values the card refused: " << refused << " writes, the first "
                                                                     << Narrow(call));
        }
        REQUIRE_FALSE(DebuggerRuns());
        DismissBoxes();
        if (Ended()) return;
        // A window closing is not one that hangs: the program is on its way out.
        if (!Answers(main_) && !IsWindow(main_)) {
            const bool ended = WaitUntil(
                [&] {
                    DismissBoxes();
                    return Ended();
                },
                kAnswerMs);
            if (!ended)
                for (const HWND other : OtherWindowsOf(process_, nullptr))
                    Say(L"  still open: " + ClassOf(other) + L" " + TextOf(other));
            REQUIRE_MESSAGE(ended, "the program did not end after its window");
            return;
        }
        REQUIRE_MESSAGE(Answers(main_), "the window did not answer within " << kAnswerMs << " ms");
    }

    // Message boxes are answered; one that reports an exception is a failure.
    void DismissBoxes() {
        for (const HWND box : OtherWindowsOf(process_, main_)) {
            if (ClassOf(box) != L"#32770") continue;
            const std::wstring text = TextOf(box);
            CHECK_MESSAGE(text.find(L"exception") == std::wstring::npos,
                          "the program reported: " << Narrow(text));
            if (!GetDlgItem(box, 0xFFFF)) continue; // a dialog of the program, not a box
            Say(L"  box: " + text);
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
    }

    // ---- the end of a round

    // Takes the structure of the card back to that of the start, so that the window's states of
    // the start recur, and closes the window.
    void Finish() {
        card_.ClearFaults();
        while (!added_.empty()) RemoveLastAdded();
        for (; extraDevices_ > 0; --extraDevices_)
            Tolerate(
                [&] { card_.RemoveDevice(static_cast<UINT>(model_.devices.size() + extraDevices_ - 1)); });
        if (!Ended()) CheckLevel();
        if (!Ended()) PostMessageW(main_, WM_CLOSE, 0, 0);
        CheckHealth(L"at the end of the round");
    }

    // Input given before the close may still be on its way when the window is closed, and open a
    // menu, a dialog or the system's move or size of the window after the last quiet moment;
    // the window cannot end while one of those waits for the user. They are closed as a user
    // closes them, until the program has ended. A move or size loses its mark when the close
    // takes the mouse from it, yet goes on waiting for a key: a window that stays with nothing
    // else open gets Escape.
    bool EndsLeftAlone() {
        return WaitUntil(
            [&] {
                DismissBoxes();
                if (Ended()) return true;
                if (IsWindow(main_) && CloseOnceEverythingBut(process_, main_)) PressKey(VK_ESCAPE);
                return false;
            },
            kAnswerMs * 2);
    }

    // Each state of the window that recurs at rest holds no more mixer handles than the first time.
    // Its GDI objects may have grown by what the first use of a feature makes for good; the
    // repeated burst is where they must return to their level.
    void CheckLevel() {
        card_.ClearFaults();
        const std::optional<Level> now = Measure();
        if (!now) return;
        for (const Level& earlier : levels_) {
            if (earlier.state != now->state) continue;
            // Fewer is a line whose handle a failing driver refused at a rebuild; more is a leak.
            CHECK_MESSAGE(now->mixerHandles <= earlier.mixerHandles,
                          "at rest in the same state, " << Narrow(Describe(earlier)) << " became "
                                                        << Narrow(Describe(*now))
                                                        << "; the state: " << Narrow(now->state));
            if (now->mixerHandles < earlier.mixerHandles)
                Say(L"  mixer handles went from " + std::to_wstring(earlier.mixerHandles) + L" to " +
                    std::to_wstring(now->mixerHandles) + L" at rest in the same state");
            return;
        }
        levels_.push_back(*now);
        Say(L"  at rest: " + Describe(*now) + L" in " + now->state);
    }

    // The program's resources once it is at rest: no menu or dialog open, the pointer away, every
    // line told to read itself again. Counted twice alike, to miss nothing that is on its way.
    std::optional<Level> Measure() {
        LeaveInputAlone();
        if (!CloseEverythingBut(process_, main_)) {
            for (const HWND other : OtherWindowsOf(process_, main_))
                Say(L"  still open: " + ClassOf(other) + L" " + TextOf(other));
            return std::nullopt;
        }
        TellEveryDestination();
        // The card's notifications, which make the program count, reach only a program with a
        // mixer handle open; a start that the driver failed can leave it without one.
        if (card_.OpenHandles(process_) == 0) {
            Say(L"  no mixer handle open: the GDI objects are not counted");
            return std::nullopt;
        }
        std::optional<Level> last;
        for (int attempt = 0; attempt < 10 && !Ended(); ++attempt) {
            // Auto-exit may end the program while it is measured.
            if (!Answers(main_)) {
                REQUIRE_MESSAGE((!IsWindow(main_) || Ended()),
                                "the window did not answer within " << kAnswerMs << " ms");
                return std::nullopt;
            }
            Level level{{}, card_.OpenHandles(process_), VisibleState(main_)};
            card_.RequestGdiObjects(process_);
            // Any mixer call of the program counts: a control told that it changed is read again.
            if (!WaitUntil(
                    [&] {
                        PokeEveryDestination();
                        return card_.GdiObjects(process_, level.gdi);
                    },
                    kMeasureMs)) {
                Say(L"  the program did not count its GDI objects");
                return std::nullopt;
            }
            if (last && *last == level) return level;
            last = level;
        }
        Say(L"  the program did not come to rest");
        return std::nullopt;
    }

    void TellEveryDestination() const {
        for (UINT device = 0; device < model_.devices.size(); ++device)
            for (const CardLine& line : model_.devices[device].lines)
                if (!line.source)
                    Tolerate([&] {
                        card_.Notify(device, MM_MIXM_LINE_CHANGE, card_.Line(device, line.key.c_str()));
                    });
    }

    void PokeEveryDestination() const {
        for (UINT device = 0; device < model_.devices.size(); ++device)
            for (const CardLine& line : model_.devices[device].lines)
                if (!line.source && !line.controls.empty())
                    Tolerate([&] {
                        card_.Notify(
                            device, MM_MIXM_CONTROL_CHANGE,
                            card_.Control(device, line.key.c_str(), line.controls.front().kind.c_str()));
                    });
    }

    struct Added {
        UINT device;
        DWORD line;
        DWORD control; // SIMCARD_NONE for a line
    };

    // Where the steps take their chances from: the run's, or a repetition's own.
    Random* random_;
    const unsigned number_;
    const StoredSettings settings_;
    const GarbageOutsideSettings outside_;
    MainProgramRun run_;
    const SimCardControl card_{Installation::Path(L"winmm.dll")};
    const RandomCard model_ = RandomCard::Make(*random_);
    DWORD process_ = 0;
    HWND main_{};
    std::vector<Added> added_;
    std::vector<Level> levels_;
    std::wstring step_;
    unsigned addedLines_ = 0;
    unsigned extraDevices_ = 0;
    UINT lastRefused_ = 0;
};

} // namespace

TEST_CASE("the main program keeps working through random use, on odd cards, failing drivers and garbage "
          "settings") {
    const std::uint32_t seed = StressSeed();
    const DWORD seconds = StressSeconds();
    INFO("replay with VX_STRESS_SEED=" << seed);
    Random random(seed);
    const DWORD until = GetTickCount() + seconds * 1000;
    for (unsigned number = 1; GetTickCount() < until; ++number) Round(random, number).Run(until);
}
