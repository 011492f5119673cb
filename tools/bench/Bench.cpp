// Measures the shipped programs installed beside this one, on the simulated sound card beside
// them, against floors of our own making, and prints the table of the README's benchmark.
//     VolarixBench.exe [--pairs N]
// Each figure is the median of N paired runs: ours and its floor alternately, in one run of the
// bench, after a round that warms the caches and the stored placements and is not counted. The
// stripped copies of the executables are expected in the folder "stripped" beside this one.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/shared/NamedObjects.h"
#include "resources/volarix/mixer/FaderRowIds.h"
#include "tools/bench/Cards.h"
#include "tools/bench/Programs.h"
#include "tools/bench/Screen.h"
#include "tools/simcard/SimCardControl.h"

namespace {

constexpr int kDeviceListId = 1003; // the main window is the window that holds the device list
constexpr DWORD kQuietIntervalMs = 3000;
constexpr DWORD kCalmBeforeIntervalMs = 1000;
constexpr DWORD kLowValue = 20000; // the values set from outside, far apart on the bar
constexpr DWORD kHighValue = 45000;
constexpr double kKilobyte = 1024;

std::wstring Folder() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring whole(path, length);
    return whole.substr(0, whole.find_last_of(L'\\') + 1);
}

const std::wstring kFolder = Folder();

std::wstring Path(const wchar_t* file) {
    return kFolder + file;
}

// ---- input

void Send(INPUT input) {
    SendInput(1, &input, sizeof input);
}

void MoveMouseTo(POINT screen) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = screen.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = screen.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    Send(input);
}

void TurnWheel(int notches) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    const int amount = notches * WHEEL_DELTA; // negative: towards the user
    input.mi.mouseData = static_cast<DWORD>(amount);
    input.mi.dwFlags = MOUSEEVENTF_WHEEL;
    Send(input);
}

// Where the pointer rests while nobody uses the programs: away from every window.
void PutMouseAway() {
    MoveMouseTo({GetSystemMetrics(SM_CXSCREEN) - 40, GetSystemMetrics(SM_CYSCREEN) / 2});
}

POINT CentreOf(const RECT& rect) {
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// ---- figures

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Required(const std::optional<double>& value, const char* what) {
    if (!value) throw std::runtime_error(std::string(what) + " never settled on the screen");
    return *value;
}

struct Figures {
    std::vector<double> ours;
    std::vector<double> floor;
};

// ---- the programs

// The server, started as the shell starts it and ended as an uninstaller ends it.
class Server {
public:
    Server() : program_(Path(L"VXServer.exe")) {
        const std::optional<double> up = [&]() -> std::optional<double> {
            const double start = NowMs();
            while (NowMs() - start < 30000) {
                if (IsServerRunning()) return NowMs() - start;
                Sleep(5);
            }
            return std::nullopt;
        }();
        if (!up) throw std::runtime_error("the server did not start");
    }
    ~Server() {
        const MHandle uninstall = CreateSharedEvent(SharedEvent::UninstallExitAll);
        SetEvent(uninstall.Get());
        program_.WaitForEnd(20000);
        ResetEvent(uninstall.Get());
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

private:
    Program program_;
};

// A program started by the bench and watched until its window was painted.
struct Shown {
    std::unique_ptr<Program> program;
    HWND window{};
    double paintedMs = 0;
};

Shown StartAndWatch(const ScreenReader& screen, const std::wstring& executable, const std::wstring& arguments,
                    int controlId = 0) {
    PutMouseAway();
    Shown shown;
    const double start = NowMs();
    shown.program = std::make_unique<Program>(executable, arguments);
    SettleWatch watch;
    watch.area = [&]() -> std::optional<RECT> {
        if (!shown.window) shown.window = ShownWindowOf(shown.program->Id(), controlId);
        if (!shown.window) return std::nullopt;
        return ScreenRectOf(shown.window);
    };
    watch.window = [&] { return shown.window; };
    shown.paintedMs = Required(TimeToSettledPicture(screen, watch, start), "a started window");
    return shown;
}

// What a bare dialog needs to stand in for the main window.
struct Layout {
    std::size_t controls = 0;
    RECT rect{};
};

Layout LayoutOf(HWND window) {
    return {Descendants(window).size(), ScreenRectOf(window)};
}

std::wstring DialogArguments(const Layout& layout) {
    const RECT& r = layout.rect;
    return L" " + std::to_wstring(layout.controls) + L" " + std::to_wstring(r.left) + L" " +
           std::to_wstring(r.top) + L" " + std::to_wstring(r.right - r.left) + L" " +
           std::to_wstring(r.bottom - r.top);
}

// The first row of the main window: its volume bar and the row around it.
struct MeasuredRow {
    HWND bar{};
    RECT row{};
};

MeasuredRow FirstRow(HWND window) {
    MeasuredRow first;
    for (const HWND child : Descendants(window)) {
        if (GetDlgCtrlID(child) != IDC_ROW_VOLUME || !IsWindowVisible(child)) continue;
        const RECT rect = ScreenRectOf(child);
        if (first.bar && std::make_pair(rect.top, rect.left) >= std::make_pair(first.row.top, first.row.left))
            continue;
        first.bar = child;
        first.row = ScreenRectOf(GetParent(child));
    }
    if (!first.bar) throw std::runtime_error("the main window shows no volume bar");
    return first;
}

// ---- the measurements

class Bench {
public:
    explicit Bench(int pairs) : pairs_(pairs) {}
    void Run();
    void Print() const;

private:
    void RoundOn8Rows(bool counted, bool oursFirst);
    void RoundOn64Rows(bool counted, bool oursFirst);
    void RoundOn256Rows(bool counted);
    double StartDialogFloor(const Layout& layout);
    // Also notes when the card took the new value.
    double WheelStep(const RECT& area, HWND window, POINT at, DWORD control, int notches,
                     std::vector<double>& writes);
    double ChangeFromOutside(const RECT& area, HWND window, DWORD control, DWORD value);
    double FloorWheelSteps(const RECT& bar, DWORD control, bool counted);
    void IdleWindow(bool counted);
    void IdleServer(bool counted);
    Picture SettledPicture(const RECT& area, HWND window);

    int pairs_;
    SimCardControl card_;
    ScreenReader screen_;
    Layout layout8_, layout64_;
    Figures start8_, start64_, start256_, wheel_, wheelWrites_, outside_, idle_;
    std::vector<double> ignored_;
    std::vector<double> heap_, serverWakes_, serverProcessor_;
    std::vector<std::vector<HostThread>> serverThreads_;
};

// Watching a fixed part of the screen where `window` stands.
SettleWatch WatchArea(const RECT& area, HWND window) {
    SettleWatch watch;
    watch.area = [area] { return std::optional<RECT>(area); };
    watch.window = [window] { return window; };
    return watch;
}

Picture Bench::SettledPicture(const RECT& area, HWND window) {
    const SettleWatch watch = WatchArea(area, window);
    Picture settled;
    Required(TimeToSettledPicture(screen_, watch, NowMs(), &settled), "a row");
    return settled;
}

double Bench::StartDialogFloor(const Layout& layout) {
    Shown floor = StartAndWatch(screen_, Path(L"FloorDialog.exe"), DialogArguments(layout));
    floor.program->Close(floor.window);
    return floor.paintedMs;
}

// From the wheel's notch to the moment the card holds a new value and the row shows it.
double Bench::WheelStep(const RECT& area, HWND window, POINT at, DWORD control, int notches,
                        std::vector<double>& writes) {
    MoveMouseTo(at);
    const Picture before = SettledPicture(area, window);
    const std::vector<DWORD> old = card_.Values(0, control);
    SettleWatch watch = WatchArea(area, window);
    std::optional<double> written;
    watch.ready = [&] {
        if (!written && card_.Values(0, control) != old) written = NowMs();
        return written.has_value();
    };
    watch.changedFrom = &before;
    const double start = NowMs();
    TurnWheel(notches);
    const double shown = Required(TimeToSettledPicture(screen_, watch, start), "a turned row");
    writes.push_back(*written - start);
    return shown;
}

// From setting the card's value to the moment the row shows it.
double Bench::ChangeFromOutside(const RECT& area, HWND window, DWORD control, DWORD value) {
    PutMouseAway();
    const Picture before = SettledPicture(area, window);
    SettleWatch watch = WatchArea(area, window);
    watch.changedFrom = &before;
    const double start = NowMs();
    card_.SetValues(0, control, {value});
    return Required(TimeToSettledPicture(screen_, watch, start), "a row changed from outside");
}

void Bench::RoundOn8Rows(bool counted, bool oursFirst) {
    card_.LoadCard(CardWithRows(8));
    const Server server;
    const DWORD control = card_.Control(0, kMeasuredLine, L"volume");
    if (!oursFirst) {
        const double floor = StartDialogFloor(layout8_);
        if (counted) start8_.floor.push_back(floor);
    }
    Shown ours = StartAndWatch(screen_, Path(L"Volarix.exe"), L"", kDeviceListId);
    layout8_ = LayoutOf(ours.window);
    if (counted) start8_.ours.push_back(ours.paintedMs);
    const MeasuredRow row = FirstRow(ours.window);
    const RECT bar = ScreenRectOf(row.bar);
    for (const int notches : {-1, 1}) {
        const double ms = WheelStep(row.row, ours.window, CentreOf(bar), control, notches,
                                    counted ? wheelWrites_.ours : ignored_);
        if (counted) wheel_.ours.push_back(ms);
    }
    for (const DWORD value : {kLowValue, kHighValue}) {
        const double ms = ChangeFromOutside(row.row, ours.window, control, value);
        if (counted) outside_.floor.push_back(ms);
    }
    ours.program->Close(ours.window);
    if (oursFirst) {
        const double floor = StartDialogFloor(layout8_);
        if (counted) start8_.floor.push_back(floor);
    }
    FloorWheelSteps(bar, control, counted);
}

double Bench::FloorWheelSteps(const RECT& bar, DWORD control, bool counted) {
    const RECT& b = bar;
    Shown floor = StartAndWatch(screen_, Path(L"FloorWheel.exe"),
                                L" 0 " + std::to_wstring(control) + L" " + std::to_wstring(b.left) + L" " +
                                    std::to_wstring(b.top) + L" " + std::to_wstring(b.right - b.left) + L" " +
                                    std::to_wstring(b.bottom - b.top));
    const RECT area = ScreenRectOf(floor.window);
    double last = 0;
    for (const int notches : {-1, 1}) {
        last = WheelStep(area, floor.window, CentreOf(area), control, notches,
                         counted ? wheelWrites_.floor : ignored_);
        if (counted) wheel_.floor.push_back(last);
    }
    floor.program->Close(floor.window);
    return last;
}

void Bench::RoundOn64Rows(bool counted, bool oursFirst) {
    card_.LoadCard(CardWithRows(64));
    const Server server;
    if (!oursFirst) {
        const double floor = StartDialogFloor(layout64_);
        if (counted) start64_.floor.push_back(floor);
    }
    Shown ours = StartAndWatch(screen_, Path(L"Volarix.exe"), L"", kDeviceListId);
    layout64_ = LayoutOf(ours.window);
    if (counted) start64_.ours.push_back(ours.paintedMs);
    if (counted) start256_.floor.push_back(ours.paintedMs);
    const double heap = HeapInUseOf(ours.program->Handle(), Path(L"HeapProbe.dll"));
    if (counted) heap_.push_back(heap);
    IdleWindow(counted);
    ours.program->Close(ours.window);
    if (oursFirst) {
        const double floor = StartDialogFloor(layout64_);
        if (counted) start64_.floor.push_back(floor);
    }
}

// The main window and the timer floor side by side, both left alone over the same interval.
void Bench::IdleWindow(bool counted) {
    const Shown floor = StartAndWatch(screen_, Path(L"FloorTimer.exe"), L"");
    PutMouseAway();
    Sleep(kCalmBeforeIntervalMs);
    const double ours = ProcessorMsOf(Path(L"Volarix.exe"));
    const double bare = ProcessorMsOf(Path(L"FloorTimer.exe"));
    Sleep(kQuietIntervalMs);
    const double perSecond = 1000.0 / kQuietIntervalMs;
    if (counted) {
        idle_.ours.push_back((ProcessorMsOf(Path(L"Volarix.exe")) - ours) * perSecond);
        idle_.floor.push_back((ProcessorMsOf(Path(L"FloorTimer.exe")) - bare) * perSecond);
    }
    floor.program->Close(floor.window);
}

void Bench::RoundOn256Rows(bool counted) {
    card_.LoadCard(CardWithRows(256));
    const Server server;
    const DWORD control = card_.Control(0, kMeasuredLine, L"volume");
    Shown ours = StartAndWatch(screen_, Path(L"Volarix.exe"), L"", kDeviceListId);
    if (counted) start256_.ours.push_back(ours.paintedMs);
    const MeasuredRow row = FirstRow(ours.window);
    for (const DWORD value : {kLowValue, kHighValue}) {
        const double ms = ChangeFromOutside(row.row, ours.window, control, value);
        if (counted) outside_.ours.push_back(ms);
    }
    ours.program->Close(ours.window);
    IdleServer(counted);
}

// The server alone, with no main program and nobody at the machine.
void Bench::IdleServer(bool counted) {
    Sleep(kCalmBeforeIntervalMs);
    const std::vector<HostThread> before = HostThreadsOf(Path(L"VXServer.exe"));
    Sleep(kQuietIntervalMs);
    const std::vector<HostThread> after = HostThreadsOf(Path(L"VXServer.exe"));
    std::vector<HostThread> change;
    double wakes = 0, processor = 0;
    for (const HostThread& now : after)
        for (const HostThread& then : before)
            if (now.threadId == then.threadId) {
                change.push_back({now.threadId, now.processorMs - then.processorMs, now.wakes - then.wakes});
                wakes += static_cast<double>(change.back().wakes);
                processor += change.back().processorMs;
            }
    if (!counted) return;
    serverWakes_.push_back(wakes);
    serverProcessor_.push_back(processor);
    serverThreads_.push_back(change);
}

void Bench::Run() {
    for (int round = 0; round <= pairs_; ++round) {
        const bool counted = round > 0;
        const bool oursFirst = round % 2 == 1;
        std::fprintf(stderr, counted ? "round %d of %d\n" : "warming up\n", round, pairs_);
        RoundOn8Rows(counted, oursFirst || !counted);
        RoundOn64Rows(counted, oursFirst || !counted);
        RoundOn256Rows(counted);
    }
    PutMouseAway();
}

// ---- the table

// Every sample of a row, on the error stream beside the table, to judge the spread.
void PrintSamples(const char* what, const Figures& figures) {
    std::fprintf(stderr, "%s:\n  ours ", what);
    for (const double value : figures.ours) std::fprintf(stderr, " %.1f", value);
    std::fprintf(stderr, "\n  floor");
    for (const double value : figures.floor) std::fprintf(stderr, " %.1f", value);
    std::fprintf(stderr, "\n");
}

void PrintRatioRow(const char* what, const Figures& figures, const char* unit, double reach) {
    PrintSamples(what, figures);
    const double ours = Median(figures.ours);
    const double floor = Median(figures.floor);
    const double ratio = floor > 0 ? ours / floor : 0;
    std::printf("| %s | %.1f %s | %.1f %s | %.2f | at most %.1f x | %s |\n", what, ours, unit, floor, unit,
                ratio, reach, ratio <= reach ? "ok" : "MISS");
}

void PrintExecutableRow(const wchar_t* name) {
    constexpr double kLimitKb = 750;
    const std::wstring path = Path(L"stripped\\") + name;
    const double kb = FileSizeOf(path) / kKilobyte;
    std::string dlls;
    bool systemOnly = true;
    for (const Import& import : ImportsOf(path)) {
        dlls += (dlls.empty() ? "" : ", ") + import.dll;
        systemOnly = systemOnly && import.system;
    }
    std::printf("| %ls stripped | %.0f KB; %s | | | at most %.0f KB, system DLLs only | %s |\n", name, kb,
                dlls.c_str(), kLimitKb, kb > 0 && kb <= kLimitKb && systemOnly ? "ok" : "MISS");
}

void Bench::Print() const {
    constexpr double kHeapLimitKb = 2048;
    std::printf("| what | ours | floor | ratio | reach | |\n|---|---|---|---|---|---|\n");
    PrintRatioRow("start to painted window, server running, 8 rows", start8_, "ms", 1.5);
    PrintRatioRow("the same, 64 rows", start64_, "ms", 1.5);
    PrintRatioRow("the same, 256 rows (floor: ours with 64)", start256_, "ms", 4.5);
    PrintRatioRow("wheel step to the card's value and the repainted row", wheel_, "ms", 3);
    PrintRatioRow("change from outside to the repainted row, 256 rows (floor: ours with 8)", outside_, "ms",
                  2);
    PrintRatioRow("processor time of the idle window", idle_, "ms/s", 1.5);
    const double wakes = Median(serverWakes_);
    std::printf("| idle server, %.0f s quiet | %.0f wakes, %.2f ms processor | | | no timer runs, no thread "
                "wakes | %s |\n",
                kQuietIntervalMs / 1000.0, wakes, Median(serverProcessor_), wakes == 0 ? "ok" : "MISS");
    const double heapKb = Median(heap_) / kKilobyte;
    std::printf("| heap in use, 64 rows | %.0f KB | | | at most %.0f KB | %s |\n", heapKb, kHeapLimitKb,
                heapKb > 0 && heapKb <= kHeapLimitKb ? "ok" : "MISS");
    PrintExecutableRow(L"Volarix.exe");
    PrintExecutableRow(L"VXServer.exe");
    std::printf("\nThe card took the wheel's value after %.1f ms (ours) and %.1f ms (floor).\n",
                Median(wheelWrites_.ours), Median(wheelWrites_.floor));
    std::printf("\nIdle server, each host thread over each quiet interval (wakes, processor ms):\n");
    for (const std::vector<HostThread>& interval : serverThreads_) {
        for (const HostThread& thread : interval)
            std::printf("  %lu: %llu, %.3f", thread.threadId, thread.wakes, thread.processorMs);
        std::printf("\n");
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    int pairs = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::wstring(argv[i]) == L"--pairs") pairs = std::max(1, _wtoi(argv[i + 1]));
    try {
        Bench bench(pairs);
        bench.Run();
        bench.Print();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "the bench stopped: %s\n", error.what());
        return 1;
    }
}
