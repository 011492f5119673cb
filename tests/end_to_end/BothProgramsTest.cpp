// The two shipped programs together, installed as a user installs them: the main program started
// alone brings up the server, which opens the window; a card that the window cannot show ends the
// start with the reason.
#include <doctest/doctest.h>

#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <stdexcept>

#include "library/Handle.h"
#include "tests/end_to_end/Installation.h"
#include "tests/end_to_end/MainProgramRun.h"
#include "tests/end_to_end/MessageBoxes.h"

namespace {

constexpr int kDeviceCombo = 1003;
constexpr const wchar_t* kUninstallEvent = L"Volarix4{08D2C23D-0ACD-494A-812F-1A424EAA36D8}UninstallExitAll";

const std::vector<std::wstring> kBuiltInDevices = {L"Onboard HD Audio", L"USB Audio Headset"};

std::vector<DWORD> ProcessesOf(const wchar_t* exeName) {
    std::vector<DWORD> found;
    const MHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
         more = Process32NextW(snapshot.Get(), &entry))
        if (lstrcmpiW(entry.szExeFile, exeName) == 0) found.push_back(entry.th32ProcessID);
    return found;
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
    const std::vector<DWORD> programs = ProcessesOf(L"Volarix.exe");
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

// At the end of a test no program of the installation runs: an uninstaller's request ends them.
class EveryProgramEnds {
public:
    EveryProgramEnds() : uninstall_(CreateEventW(nullptr, TRUE, FALSE, kUninstallEvent)) {}
    ~EveryProgramEnds() {
        SetEvent(uninstall_.Get());
        WaitUntil([] { return ProcessesOf(L"VXServer.exe").empty() && ProcessesOf(L"Volarix.exe").empty(); });
        ResetEvent(uninstall_.Get());
        // Whatever did not hear the request would keep the installation's files in use.
        for (const wchar_t* program : {L"Volarix.exe", L"VXServer.exe"})
            for (const DWORD id : ProcessesOf(program)) {
                const MHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
                TerminateProcess(process.Get(), 1);
                WaitForSingleObject(process.Get(), 5000);
            }
        LeaveInputAlone();
    }
    EveryProgramEnds(const EveryProgramEnds&) = delete;
    EveryProgramEnds& operator=(const EveryProgramEnds&) = delete;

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
    CHECK(ProcessesOf(L"VXServer.exe").size() == 1);
    CHECK(ComboItems(GetDlgItem(shown.window, kDeviceCombo)) == kBuiltInDevices);
    // Only the one window comes, however long one waits for another.
    CHECK_FALSE(WaitUntil([] { return MainWindows().size() > 1; }, 1000));
}

TEST_CASE("a device without lines ends the start with the reason") {
    const StoredSettings settings;
    MainProgramRun run;
    run.Card().RemoveEveryDevice();
    run.Card().AddDevice(L"device \"Good\"\n"
                         L"  destination out \"Speakers\" type=speakers\n"
                         L"    volume = 40000\n");
    run.Card().AddDevice(L"device \"Hollow\"\n");
    run.Start();
    const MessageBoxSeen box = WaitForMessageBox(L"Volarix 4.0.0");
    REQUIRE(box);
    std::wstring text;
    for (HWND child = GetWindow(box.window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t part[512] = {};
        GetWindowTextW(child, part, 512);
        text += part;
    }
    CHECK(text.find(L"Initialize Audio Device Window") != std::wstring::npos);
    Dismiss(box);
    CHECK(run.WaitForEnd());
}
