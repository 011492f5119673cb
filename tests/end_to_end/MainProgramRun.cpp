#include "tests/end_to_end/MainProgramRun.h"

#include <stdexcept>

#include "resources/volarix/main_window/MainWindowIds.h"
#include "tests/support/Input.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Processes.h"
#include "tools/simcard/SimCardApi.h"

namespace {

constexpr const wchar_t* kSettingsKey = L"Software\\Korvanworks\\Volarix\\4";

std::wstring UserName() {
    wchar_t name[256] = {};
    DWORD length = 256;
    GetUserNameW(name, &length);
    return name;
}

} // namespace

// ---------------------------------------------------------------------------------------------

StoredSettings::StoredSettings(std::optional<Settings> settings) {
    RegDeleteKeyW(HKEY_CURRENT_USER, kSettingsKey);
    if (settings) Store(*settings);
}

StoredSettings::~StoredSettings() {
    RegDeleteKeyW(HKEY_CURRENT_USER, kSettingsKey);
}

void StoredSettings::SetDword(const wchar_t* name, DWORD value) const {
    HKEY key{};
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("could not open the settings key");
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

// ---------------------------------------------------------------------------------------------

EndRequest::EndRequest(SharedEvent kind) : event_(CreateSharedEvent(kind)) {
    SetEvent(event_.Get());
}

EndRequest::~EndRequest() {
    ResetEvent(event_.Get());
}

InstalledCard::InstalledCard() : module_(LoadLibraryW(Installation::Path(L"winmm.dll").c_str())) {
    if (!module_ || !GetProcAddress(module_, "SimCardLoadCard"))
        throw std::runtime_error("the installation holds no simulated sound card");
    Get<decltype(&SimCardLoadCard)>("SimCardLoadCard")(nullptr, nullptr, 0);
}

InstalledCard::~InstalledCard() {
    FreeLibrary(module_);
}

template <class Function>
Function InstalledCard::Get(const char* name) const {
    const auto function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    if (!function) throw std::runtime_error(std::string("the simulated sound card lacks ") + name);
    return function;
}

void InstalledCard::AddDevice(const std::wstring& description) const {
    if (Get<decltype(&SimCardAddDevice)>("SimCardAddDevice")(description.c_str()) == SIMCARD_NONE)
        throw std::runtime_error("the simulated sound card refused the device");
}

void InstalledCard::RemoveEveryDevice() const {
    const auto remove = Get<decltype(&SimCardRemoveDevice)>("SimCardRemoveDevice");
    while (remove(0)) {
    }
}

DWORD InstalledCard::FindLine(UINT device, const wchar_t* line) const {
    const DWORD id = Get<decltype(&SimCardFindLine)>("SimCardFindLine")(device, line);
    if (id == SIMCARD_NONE) throw std::runtime_error("the simulated sound card has no such line");
    return id;
}

DWORD InstalledCard::FindControl(UINT device, const wchar_t* line, const wchar_t* control) const {
    const DWORD id = Get<decltype(&SimCardFindControl)>("SimCardFindControl")(device, line, control);
    if (id == SIMCARD_NONE) throw std::runtime_error("the simulated sound card has no such control");
    return id;
}

void InstalledCard::SetValues(UINT device, DWORD control, const std::vector<DWORD>& values) const {
    if (!Get<decltype(&SimCardSetValues)>("SimCardSetValues")(device, control, values.data(),
                                                              static_cast<UINT>(values.size())))
        throw std::runtime_error("the simulated sound card refused the values");
}

void InstalledCard::RenameLine(UINT device, DWORD line, const wchar_t* name) const {
    if (!Get<decltype(&SimCardRenameLine)>("SimCardRenameLine")(device, line, name, nullptr))
        throw std::runtime_error("the simulated sound card refused the name");
}

// ---------------------------------------------------------------------------------------------

MainProgramRun::MainProgramRun()
    : installation_({}),
      server_(CreateMutexW(
          nullptr, TRUE,
          (L"VX4Server{CECC3B3C-F93F-42F8-9326-B3EA51104A2F}SingleInstance" + UserName()).c_str())) {
    LeaveInputAlone();
}

MainProgramRun::~MainProgramRun() {
    if (!process_.IsValid()) return;
    if (window_ && !WaitForEnd(0)) PostMessageW(window_, WM_CLOSE, 0, 0);
    if (!WaitForEnd(10000)) TerminateProcess(process_.Get(), 1);
    WaitForEnd(10000);
    LeaveInputAlone();
}

void MainProgramRun::Start(const std::wstring& options) {
    const std::wstring program = Installation::Path(L"Volarix.exe");
    std::wstring line = L"\"" + program + L"\"" + options;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        Installation::Folder().c_str(), &startup, &started))
        throw std::runtime_error("the main program did not start");
    CloseHandle(started.hThread);
    process_ = MHandle(started.hProcess);
    id_ = started.dwProcessId;
}

bool MainProgramRun::WaitForEnd(DWORD timeoutMs) const {
    return WaitForSingleObject(process_.Get(), timeoutMs) == WAIT_OBJECT_0;
}

HWND MainProgramRun::WaitForWindow(DWORD timeoutMs) {
    // The main window is the top-level window of the process with the device list.
    WaitUntil([&] { return (window_ = ShownWindowWith(id_, IDC_DEVICE_COMBO)) != nullptr; }, timeoutMs);
    if (!window_) return nullptr;
    // The window's start-up is over once it handles a sent message.
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result);
    return window_;
}

DWORD MainProgramRun::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_.Get(), &code);
    return code;
}

BYTE MainProgramRun::Opacity() const {
    BYTE alpha = 0;
    DWORD flags = 0;
    COLORREF key = 0;
    if (!GetLayeredWindowAttributes(window_, &key, &alpha, &flags) || !(flags & LWA_ALPHA)) return 255;
    return alpha;
}

LONG_PTR MainProgramRun::IndicatorValue() const {
    return GetWindowLongPtrW(Control(IDC_AUTO_EXIT_INDICATOR), GWLP_USERDATA);
}

// ---------------------------------------------------------------------------------------------

StartedProgram::StartedProgram(std::optional<Settings> settings, const std::wstring& options)
    : stored(settings) {
    run.Start(options);
    window = run.WaitForWindow();
}

// ---------------------------------------------------------------------------------------------

POINT ScreenPoint(HWND window, POINT client) {
    ClientToScreen(window, &client);
    return client;
}

// Left of the bottom row, below the device pane.
POINT BackgroundPoint(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return ScreenPoint(window, {client.left + 3, client.bottom - 4});
}

POINT AwayPoint() {
    return {GetSystemMetrics(SM_CXSCREEN) - 40, GetSystemMetrics(SM_CYSCREEN) / 2};
}

void MoveMouseTo(POINT screen) {
    Input::MoveTo(screen);
}

void ClickAt(POINT screen) {
    Input::Click(screen);
}

void TurnWheelAt(POINT screen) {
    Input::TurnWheel(screen, -1);
}

void PressKey(WORD key) {
    Input::PressKey(key);
}

namespace {

// The display's keyboard and pointer, driven by its own tool, which runs beside the Windows
// programs.
void OnDisplay(const std::wstring& action) {
    std::wstring line = L"xdotool " + action;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(L"Z:\\usr\\bin\\xdotool", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started))
        throw std::runtime_error("the display's input tool is missing");
    WaitForSingleObject(started.hProcess, 10000);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
}

bool IsControlDown() {
    return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
}

} // namespace

void HoldControl() {
    OnDisplay(L"keydown Control_L");
    if (!WaitUntil(IsControlDown, 5000)) throw std::runtime_error("Ctrl did not go down");
}

void ReleaseControl() {
    OnDisplay(L"keyup Control_L");
    if (!WaitUntil([] { return !IsControlDown(); }, 5000)) throw std::runtime_error("Ctrl did not come up");
}

void MovePointerOnDisplay(POINT screen) {
    OnDisplay(L"mousemove " + std::to_wstring(screen.x) + L" " + std::to_wstring(screen.y));
}

void PressLeftOnDisplay() {
    OnDisplay(L"mousedown 1");
}

void ReleaseLeftOnDisplay() {
    OnDisplay(L"mouseup 1");
}

void PauseAsAUserDoes() {
    constexpr DWORD kHandPauseMs = 100;
    Sleep(kHandPauseMs);
}

void LeaveInputAlone() {
    if (IsControlDown()) ReleaseControl();
    MoveMouseTo(AwayPoint());
}
