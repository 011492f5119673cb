// The two shipped programs together, installed as a user installs them and driven with real input:
// the main program started alone brings up the server, which opens the window; the server's hot
// key opens it at the pointer in auto-exit mode; a change in the number of devices restarts both
// programs and an uninstaller's request ends both; private messages that another program posts to
// their windows change nothing.
#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

#include "app/shared/RunEntry.h"
#include "library/Handle.h"
#include "resources/volarix/mixer/FaderRowIds.h"
#include "tests/end_to_end/MainProgramRun.h"
#include "tests/end_to_end/WindowWatch.h"
#include "tests/support/Input.h"
#include "tests/support/Installation.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Processes.h"
#include "tools/simcard/SimCardApi.h"

namespace {

constexpr int kDeviceCombo = 1003;
constexpr int kIndicator = 1217;
constexpr const wchar_t* kSettingsKey = L"Software\\Korvanworks\\Volarix\\4";

const std::vector<std::wstring> kBuiltInDevices = {L"Onboard HD Audio", L"USB Audio Headset"};

const wchar_t* const kThirdDevice = L"device \"USB Speaker\"\n"
                                    L"  destination out \"Speakers\" type=speakers\n"
                                    L"    volume = 40000\n";

bool Runs(DWORD processId) {
    const MHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
    return process.IsValid() && WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

// A shown main window, of any instance.
struct MainWindow {
    HWND window{};
    DWORD processId = 0;
    explicit operator bool() const { return window != nullptr; }
};

BOOL CALLBACK CollectMainWindow(HWND window, LPARAM context) {
    auto& found = *reinterpret_cast<std::vector<MainWindow>*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (IsWindowVisible(window) && GetDlgItem(window, kDeviceCombo)) found.push_back({window, owner});
    return TRUE;
}

std::vector<MainWindow> MainWindows() {
    std::vector<MainWindow> found;
    EnumWindows(&CollectMainWindow, reinterpret_cast<LPARAM>(&found));
    const std::vector<DWORD> programs = ProcessIdsOf(L"Volarix.exe");
    std::erase_if(found, [&](const MainWindow& w) {
        return std::find(programs.begin(), programs.end(), w.processId) == programs.end();
    });
    return found;
}

// The one main window shown, once its start-up is over; none when there is not exactly one.
MainWindow WaitForOneMainWindow(DWORD timeoutMs = 30000) {
    std::vector<MainWindow> shown;
    if (!WaitUntil([&] { return (shown = MainWindows()).size() == 1; }, timeoutMs)) return {};
    DWORD_PTR result = 0;
    SendMessageTimeoutW(shown[0].window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result);
    return shown[0];
}

std::vector<std::wstring> ComboItems(HWND combo) {
    std::vector<std::wstring> items;
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring text(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)), L'\0');
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        items.push_back(text);
    }
    return items;
}

RECT RectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

BYTE OpacityOf(HWND window) {
    BYTE alpha = 255;
    DWORD flags = 0;
    COLORREF key = 0;
    if (!GetLayeredWindowAttributes(window, &key, &alpha, &flags) || !(flags & LWA_ALPHA)) return 255;
    return alpha;
}

// The auto-exit indicator's value in per cent.
LONG_PTR IndicatorOf(HWND window) {
    return GetWindowLongPtrW(GetDlgItem(window, kIndicator), GWLP_USERDATA);
}

// The volume bar of the topmost row: that of the first destination.
HWND TopVolumeBar(HWND mainWindow) {
    return TopmostShownDescendant(mainWindow, IDC_ROW_VOLUME);
}

// The first value of a control of the installation's card, which this program has loaded.
DWORD CardValue(UINT device, const wchar_t* line, const wchar_t* control) {
    const HMODULE card = GetModuleHandleW(Installation::Path(L"winmm.dll").c_str());
    const auto find = reinterpret_cast<decltype(&SimCardFindControl)>(
        reinterpret_cast<void*>(GetProcAddress(card, "SimCardFindControl")));
    const auto get = reinterpret_cast<decltype(&SimCardGetValues)>(
        reinterpret_cast<void*>(GetProcAddress(card, "SimCardGetValues")));
    if (!find || !get) throw std::runtime_error("the installed card is not loaded");
    DWORD values[SIMCARD_MAX_VALUES] = {};
    if (!get(device, find(device, line, control), values, SIMCARD_MAX_VALUES))
        throw std::runtime_error("the card has no such control");
    return values[0];
}

// At the end of a test no program of the installation runs: an uninstaller's request ends them.
class EveryProgramEnds {
public:
    EveryProgramEnds() : uninstall_(CreateSharedEvent(SharedEvent::UninstallExitAll)) {}
    ~EveryProgramEnds() {
        SetEvent(uninstall_.Get());
        WaitUntil(
            [] { return ProcessIdsOf(L"VXServer.exe").empty() && ProcessIdsOf(L"Volarix.exe").empty(); });
        ResetEvent(uninstall_.Get());
        // Whatever did not hear the request would keep the installation's files in use.
        for (const wchar_t* program : {L"Volarix.exe", L"VXServer.exe"})
            for (const DWORD id : ProcessIdsOf(program)) EndProcess(id);
        LeaveInputAlone();
    }
    EveryProgramEnds(const EveryProgramEnds&) = delete;
    EveryProgramEnds& operator=(const EveryProgramEnds&) = delete;

    HANDLE Event() const { return uninstall_.Get(); }

private:
    MHandle uninstall_;
};

// The installed programs on the card's built-in devices, with no settings stored.
struct BothPrograms {
    BothPrograms() { LeaveInputAlone(); }

    const StoredSettings settings;
    const Installation installation{{}};
    const InstalledCard card;
    const EveryProgramEnds ends;
};

// Starts the main program as a user does, with no server running; it starts the server, which
// opens the window. The window, once shown.
MainWindow StartAlone() {
    const Program volarix(Installation::Path(L"Volarix.exe"));
    if (!volarix.Started() || !volarix.WaitForEnd()) return {};
    return WaitForOneMainWindow();
}

// ---- another program's private messages

constexpr int kLineCombo = 1089;
constexpr UINT kTrayExitAll = 401;

// Every number that either program takes as one of its private messages, each with parameters
// that no message of theirs carries: pointers into nowhere, and small numbers that look like
// counts, indexes and flags.
constexpr UINT kFirstPrivateMessage = WM_USER + 5;
constexpr UINT kLastPrivateMessage = WM_USER + 37;
constexpr std::pair<WPARAM, LPARAM> kGarbage[] = {
    {0xDEADBEEF, static_cast<LPARAM>(0xFEEDFACE)}, {0, 0}, {1, 1}, {2, 2}};

// The server's hidden dialog: the one without a caption.
bool IsTrayDialog(HWND window) {
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    return std::wstring(className) == L"#32770" &&
           (GetWindowLongW(window, GWL_STYLE) & WS_CAPTION) != WS_CAPTION;
}

// The panes, lines, entries and rows: every dialog below the main window.
std::vector<HWND> DialogsBelow(HWND window) {
    std::vector<HWND> dialogs = DescendantsOf(window);
    std::erase_if(dialogs, [](HWND child) {
        wchar_t className[32] = {};
        GetClassNameW(child, className, 32);
        return std::wstring(className) != L"#32770";
    });
    return dialogs;
}

// Waits until the dialog's thread has handled what was posted to it so far. Posted messages arrive
// in order, so a new default-button id posted last, which the dialog manager keeps, shows once the
// others have been handled; the id it had comes back afterwards.
bool HandledEverythingPosted(HWND dialog) {
    constexpr WORD kMarker = 0x7A5B;
    DWORD_PTR previous = 0;
    if (!SendMessageTimeoutW(dialog, DM_GETDEFID, 0, 0, SMTO_NORMAL, 10000, &previous)) return false;
    if (!PostMessageW(dialog, DM_SETDEFID, kMarker, 0)) return false;
    const bool handled = WaitUntil([&] {
        DWORD_PTR id = 0;
        return SendMessageTimeoutW(dialog, DM_GETDEFID, 0, 0, SMTO_NORMAL, 10000, &id) &&
               LOWORD(id) == kMarker;
    });
    SendMessageW(dialog, DM_SETDEFID, HIWORD(previous) == DC_HASDEFID ? LOWORD(previous) : IDOK, 0);
    return handled;
}

// The values of a registry key, by name: type and data.
std::map<std::wstring, std::pair<DWORD, std::vector<BYTE>>> ValuesOf(HKEY root, const wchar_t* path) {
    std::map<std::wstring, std::pair<DWORD, std::vector<BYTE>>> values;
    HKEY key{};
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256] = {};
        DWORD nameLength = 256;
        BYTE data[1024] = {};
        DWORD size = sizeof data;
        DWORD type = 0;
        if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
        values[name] = {type, std::vector<BYTE>(data, data + size)};
    }
    RegCloseKey(key);
    return values;
}

struct ShownWindow {
    HWND window;
    RECT rect;
    bool visible;
    bool operator==(const ShownWindow& other) const {
        return window == other.window && EqualRect(&rect, &other.rect) && visible == other.visible;
    }
};

std::vector<ShownWindow> Look(const std::vector<HWND>& windows) {
    std::vector<ShownWindow> seen;
    for (const HWND window : windows)
        seen.push_back({window, RectOf(window), IsWindowVisible(window) != FALSE});
    return seen;
}

// What the user has of both programs: their processes, the shown windows of each, the main window
// and every window below it where they are, what is picked, the settings and the card.
struct BothProgramsState {
    std::vector<DWORD> servers;
    std::vector<DWORD> mainPrograms;
    std::vector<HWND> serverWindows;
    std::vector<HWND> mainProgramWindows;
    std::vector<ShownWindow> mainWindowTree;
    LONG_PTR mainWindowExStyle = 0;
    BYTE opacity = 0;
    LRESULT device = 0;
    LRESULT line = 0;
    std::map<std::wstring, std::pair<DWORD, std::vector<BYTE>>> settings;
    std::map<std::wstring, std::pair<DWORD, std::vector<BYTE>>> runEntries;
    DWORD volume = 0;

    static BothProgramsState Of(const MainWindow& shown, DWORD server) {
        BothProgramsState state;
        state.servers = ProcessIdsOf(L"VXServer.exe");
        state.mainPrograms = ProcessIdsOf(L"Volarix.exe");
        std::sort(state.mainPrograms.begin(), state.mainPrograms.end());
        const auto shownWindow = [](HWND window) { return IsWindowVisible(window) != FALSE; };
        state.serverWindows = WindowsOf(server, shownWindow);
        state.mainProgramWindows = WindowsOf(shown.processId, shownWindow);
        std::vector<HWND> tree = DescendantsOf(shown.window);
        tree.insert(tree.begin(), shown.window);
        state.mainWindowTree = Look(tree);
        state.mainWindowExStyle = GetWindowLongPtrW(shown.window, GWL_EXSTYLE);
        state.opacity = OpacityOf(shown.window);
        state.device = SendMessageW(GetDlgItem(shown.window, kDeviceCombo), CB_GETCURSEL, 0, 0);
        state.line = SendMessageW(GetDlgItem(shown.window, kLineCombo), CB_GETCURSEL, 0, 0);
        state.settings = ValuesOf(HKEY_CURRENT_USER, kSettingsKey);
        state.runEntries = ValuesOf(HKEY_CURRENT_USER, RunEntry::kRunKey);
        state.volume = CardValue(0, L"master", L"volume");
        return state;
    }
};
} // namespace

TEST_CASE(
    "started alone, the main program brings up the server, which opens one window with the card's devices") {
    const BothPrograms both;
    const Program volarix(Installation::Path(L"Volarix.exe"));
    REQUIRE(volarix.Started());
    CHECK(volarix.WaitForEnd());
    const MainWindow shown = WaitForOneMainWindow();
    REQUIRE(shown);
    CHECK(shown.processId != volarix.Id());
    CHECK(ProcessIdsOf(L"VXServer.exe").size() == 1);
    CHECK(ComboItems(GetDlgItem(shown.window, kDeviceCombo)) == kBuiltInDevices);
    // Only the one window comes, however long one waits for another.
    CHECK_FALSE(WaitUntil([] { return MainWindows().size() > 1; }, 1000));
}

TEST_CASE("the stored hot key opens the window at the pointer; the wheel changes the card and restarts the "
          "countdown, and the window fades and ends") {
    const BothPrograms both;
    // Ctrl+Alt+K, at the pointer, closing after 2 seconds.
    constexpr DWORD kHotKey = 0x80000000 | 0x40000000 | 0x10000000 | 0x08000000 | (2 << 8) | 'K';
    HKEY key{};
    REQUIRE(RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr) == ERROR_SUCCESS);
    RegSetValueExW(key, L"HKDD", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&kHotKey), sizeof kHotKey);
    RegCloseKey(key);

    const MainWindow first = StartAlone();
    REQUIRE(first);
    PostMessageW(first.window, WM_CLOSE, 0, 0);
    REQUIRE(WaitUntil([&] { return !Runs(first.processId); }));

    const POINT pointer{160, 120};
    MoveMouseTo(pointer);
    REQUIRE(WaitUntil([&] {
        POINT at{};
        GetCursorPos(&at);
        return at.x == pointer.x && at.y == pointer.y;
    }));
    Input::PressTogether({VK_CONTROL, VK_MENU, 'K'});
    const MainWindow opened = WaitForOneMainWindow();
    REQUIRE(opened);
    CHECK(opened.processId != first.processId);
    const RECT frame = RectOf(opened.window);
    CHECK(frame.left == pointer.x);
    CHECK(frame.top == pointer.y);

    const HWND bar = TopVolumeBar(opened.window);
    REQUIRE(bar);
    const DWORD before = CardValue(0, L"master", L"volume");
    // The wheel goes to the window with the focus: into the row first.
    ClickAt(CentreOf(GetDlgItem(GetParent(bar), IDC_ROW_VALUE)));
    REQUIRE(WaitUntil([&] { return IndicatorOf(opened.window) >= 40; }));
    TurnWheelAt(CentreOf(bar));
    CHECK(WaitUntil([&] { return CardValue(0, L"master", L"volume") < before; }, 5000));
    CHECK(WaitUntil([&] { return IndicatorOf(opened.window) < 40; }, 5000));

    MoveMouseTo(AwayPoint());
    CHECK(WaitUntil([&] { return !IsWindow(opened.window) || OpacityOf(opened.window) < 255; }));
    CHECK(WaitUntil([&] { return !Runs(opened.processId); }));
    CHECK(ProcessIdsOf(L"VXServer.exe").size() == 1);
}

TEST_CASE("a change in the number of devices restarts the server, and with it the main program") {
    const BothPrograms both;
    const MainWindow before = StartAlone();
    REQUIRE(before);
    const std::vector<DWORD> server = ProcessIdsOf(L"VXServer.exe");
    REQUIRE(server.size() == 1);

    both.card.AddDevice(kThirdDevice);
    // The server waits up to 20 seconds for the main programs to hear Exit All.
    CHECK(WaitUntil([&] { return !Runs(server[0]) && !Runs(before.processId); }, 45000));
    const MainWindow after = WaitForOneMainWindow();
    REQUIRE(after);
    CHECK(after.processId != before.processId);
    const std::vector<DWORD> restarted = ProcessIdsOf(L"VXServer.exe");
    REQUIRE(restarted.size() == 1);
    CHECK(restarted[0] != server[0]);
    std::vector<std::wstring> devices = kBuiltInDevices;
    devices.push_back(L"USB Speaker");
    CHECK(ComboItems(GetDlgItem(after.window, kDeviceCombo)) == devices);
}

TEST_CASE("an uninstaller's request ends the server and the main program") {
    const BothPrograms both;
    const MainWindow shown = StartAlone();
    REQUIRE(shown);
    const std::vector<DWORD> server = ProcessIdsOf(L"VXServer.exe");
    REQUIRE(server.size() == 1);
    SetEvent(both.ends.Event());
    CHECK(WaitUntil([&] { return !Runs(server[0]) && !Runs(shown.processId); }));
    // Nothing starts again.
    CHECK_FALSE(WaitUntil([] { return !ProcessIdsOf(L"VXServer.exe").empty(); }, 1000));
    ResetEvent(both.ends.Event());
}

TEST_CASE(
    "another program's private messages, whatever they carry, leave both programs running, answering and "
    "as they were") {
    const BothPrograms both;
    const MainWindow shown = StartAlone();
    REQUIRE(shown);
    const std::vector<DWORD> servers = ProcessIdsOf(L"VXServer.exe");
    REQUIRE(servers.size() == 1);
    const HWND trayDialog = WindowOf(servers[0], &IsTrayDialog);
    REQUIRE(trayDialog);
    std::vector<HWND> targets{trayDialog, shown.window};
    const std::vector<HWND> below = DialogsBelow(shown.window);
    REQUIRE(below.size() > 3);
    targets.insert(targets.end(), below.begin(), below.end());
    // The server checks its start-with-Windows entry once its dialog first shows, which can come
    // after the window; on a first start that writes the entry, the last of its writes.
    REQUIRE(WaitUntil(
        [] { return ValuesOf(HKEY_CURRENT_USER, RunEntry::kRunKey).contains(RunEntry::kValueName); }));
    const BothProgramsState before = BothProgramsState::Of(shown, servers[0]);

    for (const HWND target : targets) {
        for (UINT message = kFirstPrivateMessage; message <= kLastPrivateMessage; ++message)
            for (const auto& [wParam, lParam] : kGarbage) PostMessageW(target, message, wParam, lParam);
        CAPTURE(target);
        REQUIRE(HandledEverythingPosted(target));
    }

    CHECK(Runs(servers[0]));
    CHECK(Runs(shown.processId));
    const BothProgramsState after = BothProgramsState::Of(shown, servers[0]);
    CHECK(after.servers == before.servers);
    CHECK(after.mainPrograms == before.mainPrograms);
    CHECK(after.serverWindows == before.serverWindows);
    CHECK(after.mainProgramWindows == before.mainProgramWindows);
    CHECK(after.mainWindowTree == before.mainWindowTree);
    CHECK(after.mainWindowExStyle == before.mainWindowExStyle);
    CHECK(after.opacity == before.opacity);
    CHECK(after.device == before.device);
    CHECK(after.line == before.line);
    CHECK(after.settings == before.settings);
    CHECK(after.runEntries == before.runEntries);
    CHECK(after.volume == before.volume);

    // Their own messages still reach them: the server's Exit All ends the main program.
    PostMessageW(trayDialog, WM_COMMAND, kTrayExitAll, 0);
    CHECK(WaitUntil([&] { return !Runs(shown.processId); }));
    CHECK(Runs(servers[0]));
}
