// The shipped main program on Wine's own mixer, over the null sink of the private PulseAudio
// server that scripts/test starts. Wine keeps a mixer level inside the process that set it:
// PulseAudio's sink keeps its volume, and another process reads the level unchanged. So the level
// that the program wrote is read inside the program, by the probe library hooked into its window
// thread.
#include <doctest/doctest.h>

#include <shlwapi.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/shared/NamedObjects.h"
#include "library/Handle.h"
#include "resources/volarix/main_window/MainWindowIds.h"
#include "resources/volarix/mixer/FaderRowIds.h"
#include "tests/end_to_end/wine_mixer/MixerProbe.h"
#include "tests/support/Input.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Processes.h"
#include "tests/support/WideText.h"

namespace {

// The description of the server's null sink, which Wine gives its mixer device.
constexpr wchar_t kSinkName[] = L"Volarix-Test";
// Wine's default output device, which follows the server's default sink: the null sink. It is
// the first device, the one that the main window shows when it has no stored choice.
constexpr wchar_t kDefaultOutput[] = L"PulseAudio";
constexpr wchar_t kSettingsKey[] = L"Software\\Korvanworks\\Volarix\\4";

// The level a row writes for a position of 0 to 100.
DWORD LevelOf(DWORD position) {
    return (65535 * position + 99) / 100;
}

// Wine keeps a level as a fraction, which can lose the last unit.
bool IsLevelOf(DWORD level, DWORD position) {
    return level <= LevelOf(position) && level + 1 >= LevelOf(position);
}

std::wstring OwnFolder() {
    wchar_t path[MAX_PATH];
    const std::wstring self(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
    return self.substr(0, self.find_last_of(L'\\') + 1);
}

// The main program alone in a folder whose name has a space, with no mixer of its own beside it.
// The test holds the server's mutex, so the program opens its window instead of starting a server.
class MainProgramOnWineMixer {
public:
    MainProgramOnWineMixer() : server_(CreateMutexW(nullptr, TRUE, ServerMutexName().Text())) {
        SHDeleteKeyW(HKEY_CURRENT_USER, kSettingsKey);
        CreateDirectoryW(kFolder, nullptr);
        std::wstring dist = L"Z:" VX_DIST_DIR L"\\Volarix.exe";
        for (wchar_t& c : dist) c = c == L'/' ? L'\\' : c;
        if (!CopyFileW(dist.c_str(), Program().c_str(), FALSE))
            throw std::runtime_error("build/dist/ holds no Volarix.exe: run scripts/build first");
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(Program().c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process))
            throw std::runtime_error("Volarix.exe did not start");
        CloseHandle(process.hThread);
        process_ = MHandle(process.hProcess);
        processId_ = process.dwProcessId;
    }
    ~MainProgramOnWineMixer() {
        TerminateProcess(process_.Get(), 0);
        WaitForSingleObject(process_.Get(), 10000);
        DeleteFileW(Program().c_str());
        RemoveDirectoryW(kFolder);
        SHDeleteKeyW(HKEY_CURRENT_USER, kSettingsKey);
    }
    MainProgramOnWineMixer(const MainProgramOnWineMixer&) = delete;
    MainProgramOnWineMixer& operator=(const MainProgramOnWineMixer&) = delete;

    // The visible main window, once it shows its device list.
    HWND WaitForWindow() const {
        HWND window = nullptr;
        WaitUntil([&] { return (window = ShownWindowWith(processId_, IDC_DEVICE_COMBO)) != nullptr; });
        return window;
    }

private:
    static constexpr wchar_t kFolder[] = L"C:\\Program Files\\Volarix Wine Mixer";
    static std::wstring Program() { return std::wstring(kFolder) + L"\\Volarix.exe"; }

    MHandle server_;
    MHandle process_;
    DWORD processId_ = 0;
};

// Reads Wine's mixer inside the thread that owns a window, through the probe library.
class MixerProbe {
public:
    explicit MixerProbe(HWND window) : window_(window) {
        mapping_ = MHandle(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                              sizeof(MixerProbeExchange), kMixerProbeMapping));
        exchange_ =
            static_cast<MixerProbeExchange*>(MapViewOfFile(mapping_.Get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
        library_ = LoadLibraryW((OwnFolder() + L"wine_mixer_probe.dll").c_str());
        const auto hook = reinterpret_cast<HOOKPROC>(
            reinterpret_cast<void*>(library_ ? GetProcAddress(library_, kMixerProbeHook) : nullptr));
        if (!exchange_ || !hook) throw std::runtime_error("the mixer probe library is missing");
        hook_ = SetWindowsHookExW(WH_GETMESSAGE, hook, library_, GetWindowThreadProcessId(window, nullptr));
        if (!hook_) throw std::runtime_error("the mixer probe could not be hooked into the program");
    }
    ~MixerProbe() {
        UnhookWindowsHookEx(hook_);
        FreeLibrary(library_);
        UnmapViewOfFile(exchange_);
    }
    MixerProbe(const MixerProbe&) = delete;
    MixerProbe& operator=(const MixerProbe&) = delete;

    struct Reading {
        bool read = false;
        DWORD volume = 0;
        bool mute = false;
    };
    Reading Read(const wchar_t* device) const {
        lstrcpynW(exchange_->device, device, MAXPNAMELEN);
        const LONG asked = InterlockedIncrement(&exchange_->asked);
        // The hook runs when the window's thread takes a message, which may be this one.
        PostMessageW(window_, WM_NULL, 0, 0);
        const bool answered = WaitUntil(
            [&] {
                MSG message;
                while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
                return exchange_->answered == asked;
            },
            10000);
        if (!answered) return {};
        return {exchange_->read != FALSE, exchange_->volume, exchange_->mute != FALSE};
    }

private:
    HWND window_;
    MHandle mapping_;
    MixerProbeExchange* exchange_ = nullptr;
    HMODULE library_{};
    HHOOK hook_{};
};

// GetWindowText would not ask a window of another process for its text.
std::wstring TextOf(HWND window) {
    wchar_t text[256] = {};
    SendMessageW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
    return text;
}

std::vector<std::wstring> ComboItems(HWND combo) {
    std::vector<std::wstring> items;
    const auto count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring item(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
        items.push_back(item.c_str());
    }
    return items;
}

POINT CentreOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

void MoveTo(POINT screen) {
    Input::MoveTo(screen);
    WaitUntil([&] {
        POINT cursor{};
        GetCursorPos(&cursor);
        return cursor.x == screen.x && cursor.y == screen.y;
    });
}

void ClickOn(HWND window) {
    const POINT at = CentreOf(window);
    MoveTo(at);
    Input::Click(at);
}

void TurnWheel(HWND window, int notches) {
    const POINT at = CentreOf(window);
    MoveTo(at);
    Input::TurnWheel(at, notches);
}

// The volume bar of the topmost visible row: the row of the shown line's destination.
HWND DestinationVolumeBar(HWND mainWindow) {
    return TopmostShownDescendant(mainWindow, IDC_ROW_VOLUME);
}

} // namespace

TEST_CASE(
    "Wine's mixer offers the server's null sink, and the probe reads its level in the process that set it") {
    INFO("Wine's mixer reaches the PulseAudio server that scripts/test starts through PULSE_SERVER");
    const HMIXER mixer = OpenMixerNamed(kSinkName);
    REQUIRE(mixer);
    MIXERCONTROLW volume, mute;
    CHECK(DestinationControl(mixer, MIXERCONTROL_CONTROLTYPE_MUTE, mute));
    REQUIRE(DestinationControl(mixer, MIXERCONTROL_CONTROLTYPE_VOLUME, volume));
    DWORD level = LevelOf(40);
    REQUIRE(ControlValue(mixer, volume, level, true));

    const HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    {
        const MixerProbe probe(window);
        const MixerProbe::Reading reading = probe.Read(kSinkName);
        CHECK(reading.read);
        CHECK(IsLevelOf(reading.volume, 40));
        CHECK_FALSE(probe.Read(L"no such device").read);
    }
    DestroyWindow(window);
    mixerClose(mixer);
}

TEST_CASE("the main program shows the null sink, and its wheel and mute button change Wine's mixer") {
    const MainProgramOnWineMixer volarix;
    const HWND window = volarix.WaitForWindow();
    REQUIRE(window);
    const HWND combo = GetDlgItem(window, IDC_DEVICE_COMBO);
    const std::vector<std::wstring> devices = ComboItems(combo);
    CHECK(std::find(devices.begin(), devices.end(), kSinkName) != devices.end());
    REQUIRE(TextOf(combo) == std::wstring(kDefaultOutput));

    HWND bar{};
    REQUIRE(WaitUntil([&] { return (bar = DestinationVolumeBar(window)) != nullptr; }));
    const HWND row = GetParent(bar);
    const HWND value = GetDlgItem(row, IDC_ROW_VALUE);
    const MixerProbe probe(window);
    CHECK(TextOf(value) == std::wstring(L"100"));
    CHECK(probe.Read(kDefaultOutput).volume == 65535);

    // The wheel goes to the window with the focus, as on Windows of this age: into the row first.
    ClickOn(value);
    for (const int expected : {99, 98, 97}) {
        TurnWheel(bar, -1);
        CHECK(WaitUntil([&] { return TextOf(value) == std::to_wstring(expected); }, 5000));
    }
    const MixerProbe::Reading turned = probe.Read(kDefaultOutput);
    REQUIRE(turned.read);
    CHECK(IsLevelOf(turned.volume, 97));
    CHECK_FALSE(turned.mute);

    ClickOn(GetDlgItem(row, IDC_ROW_SWITCH));
    CHECK(WaitUntil([&] { return probe.Read(kDefaultOutput).mute; }));
    CHECK(probe.Read(kDefaultOutput).volume == turned.volume);
}
