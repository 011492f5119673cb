#include "tests/server/end_to_end/ServerFixture.h"

#include <winternl.h>

#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "app/shared/NamedObjects.h"
#include "app/shared/RegistryKey.h"
#include "tests/support/Installation.h"

namespace fs = std::filesystem;

namespace {

std::wstring OwnFolder() {
    wchar_t path[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    const std::wstring file(path);
    return file.substr(0, file.find_last_of(L'\\') + 1);
}

// The release build's folder, as Wine sees the build machine's file system.
std::wstring DistFolder() {
    std::wstring folder = L"Z:";
    for (const char c : std::string(VX_DIST_DIR)) folder += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return folder + L"\\";
}

std::wstring InstallFolder() {
    wchar_t temp[MAX_PATH * 4] = {};
    GetTempPathW(static_cast<DWORD>(std::size(temp)), temp);
    wchar_t longTemp[MAX_PATH * 4] = {};
    if (!GetLongPathNameW(temp, longTemp, static_cast<DWORD>(std::size(longTemp)))) return temp;
    return std::wstring(longTemp) + L"Volarix Server Test\\";
}

void Copy(const std::wstring& from, const std::wstring& to) {
    std::error_code error;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    if (error) throw std::runtime_error("cannot install " + fs::path(from).string() + ": " + error.message());
}

std::wstring ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    return text;
}

// The hidden dialog is the one without a caption: it is never seen. Its visibility is no sign,
// since it is shown for a moment whenever it hides again.
bool IsHiddenDialog(HWND window) {
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    return std::wstring(className) == L"#32770" &&
           (GetWindowLongW(window, GWL_STYLE) & WS_CAPTION) != WS_CAPTION;
}

void RemoveLeftovers() {
    const RegistryKey settings = RegistryKey::Create(HKEY_CURRENT_USER, kSettingsKey, KEY_ALL_ACCESS);
    settings.DeleteValue(L"HKDD");
    settings.DeleteValue(L"VX");
    settings.DeleteValue(L"VXSWSSQA");
    const RegistryKey run = RegistryKey::Create(HKEY_CURRENT_USER, kRunKey, KEY_ALL_ACCESS);
    run.DeleteValue(kRunValue);
    run.DeleteValue(kLegacyRunValue);
    RemoveCompatibilityLayer(InstallFolder() + L"VXServer.exe");
    RemoveCompatibilityLayer(InstallFolder() + L"Volarix.exe");
}

bool AnyRuns(const wchar_t* exeName) {
    return !FindProcesses(exeName).empty();
}

} // namespace

ServerInstallation::ServerInstallation() : folder_(InstallFolder()) {
    std::error_code error;
    fs::remove_all(folder_, error);
    fs::create_directories(folder_);
    const std::wstring here = OwnFolder();
    if (!fs::exists(DistFolder() + L"VXServer.exe"))
        throw std::runtime_error("build/dist holds no VXServer.exe: run scripts/build first");
    Copy(DistFolder() + L"VXServer.exe", ServerPath());
    Copy(here + L"winmm.dll", folder_ + L"winmm.dll");
    Copy(here + L"MainProgramStandIn.exe", MainProgramPath());
}

ServerInstallation::~ServerInstallation() {
    std::error_code error;
    fs::remove_all(folder_, error);
}

void ServerInstallation::AddHelpViewer() const {
    Copy(OwnFolder() + L"HelpViewerStandIn.exe", folder_ + L"hh.exe");
}

void ServerInstallation::RemoveMainProgram() const {
    fs::remove(MainProgramPath());
}

void ServerInstallation::MakeMainProgramStubborn() const {
    std::ofstream(fs::path(folder_ + L"stubborn"));
}

std::vector<Launch> ServerInstallation::Launches() const {
    return LaunchesIn(L"");
}

std::vector<Launch> ServerInstallation::LaunchesIn(const std::wstring& subfolder) const {
    std::vector<Launch> launches;
    std::error_code error;
    const fs::path records = fs::path(folder_) / subfolder / L"launches";
    for (const auto& entry : fs::directory_iterator(records, error)) {
        const std::wstring text = ReadText(entry.path());
        const std::size_t first = text.find(L'\n');
        const std::size_t second = first == std::wstring::npos ? first : text.find(L'\n', first + 1);
        if (second == std::wstring::npos) continue; // still being written
        launches.push_back({static_cast<DWORD>(std::stoul(entry.path().stem().wstring())),
                            text.substr(0, first), text.substr(first + 1, second - first - 1),
                            text.substr(second + 1)});
    }
    return launches;
}

ServerProcess::ServerProcess(const ServerInstallation& install, const std::wstring& arguments,
                             const wchar_t* directory) {
    const std::wstring path = install.ServerPath();
    std::wstring commandLine = arguments.empty() ? L"\"" + path + L"\"" : arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        directory ? directory : install.Folder().c_str(), &startup, &process))
        throw std::runtime_error("VXServer.exe does not start");
    CloseHandle(process.hThread);
    process_ = MHandle(process.hProcess);
    id_ = process.dwProcessId;
}

ServerProcess::~ServerProcess() {
    if (HasExited()) return;
    EndEveryInstance();
    if (!WaitForExit(5000)) TerminateProcess(process_.Get(), 1);
}

bool ServerProcess::WaitUntilRunning(DWORD timeoutMs) {
    HWND dialog = nullptr;
    if (!WaitUntil([&] { return (dialog = Dialog()) != nullptr || HasExited(); }, timeoutMs) || HasExited())
        return false;
    // An answer to a sent message is no sign: the start-up answers one too, while it waits for the
    // shell to take the icon. The process is idle only once the modal loop has handled everything
    // queued, the start-up's own messages included.
    if (WaitForInputIdle(process_.Get(), timeoutMs) != 0) return false;
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
}

HWND ServerProcess::Dialog() const {
    return WindowOf(id_, &IsHiddenDialog);
}

void ServerProcess::Command(UINT id) const {
    PostMessageW(Dialog(), WM_COMMAND, id, 0);
}

bool ServerProcess::WaitForExit(DWORD timeoutMs) const {
    return WaitForSingleObject(process_.Get(), timeoutMs) == WAIT_OBJECT_0;
}

MessageBoxSeen WaitForServerMessage() {
    return WaitForMessageBox(L"Volarix");
}

namespace {

struct CaptionSearch {
    DWORD processId;
    const wchar_t* caption;
    HWND found;
};

BOOL CALLBACK MatchShownCaption(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<CaptionSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t caption[256] = {};
    GetWindowTextW(window, caption, 256);
    if (owner != search.processId || !IsWindowVisible(window) || wcscmp(caption, search.caption) != 0)
        return TRUE;
    search.found = window;
    return FALSE;
}

} // namespace

HWND WaitForShownWindow(DWORD processId, const wchar_t* caption, DWORD timeoutMs) {
    CaptionSearch search{processId, caption, nullptr};
    WaitUntil(
        [&] {
            EnumWindows(&MatchShownCaption, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        timeoutMs);
    return search.found;
}

// A control of another process answers only the message: GetWindowTextW does not send it there.
std::wstring ControlText(HWND dialog, int controlId) {
    const HWND control = GetDlgItem(dialog, controlId);
    std::wstring text(static_cast<std::size_t>(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

HWND FocusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

void PostKey(HWND control, WORD key) {
    const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    PostMessageW(control, WM_KEYDOWN, key, 1 | static_cast<LPARAM>(scan) << 16);
    PostMessageW(control, WM_KEYUP, key, 1 | static_cast<LPARAM>(scan) << 16 | LPARAM{3} << 30);
}

void StoreHotKeySettings(DWORD bits) {
    RegistryKey::Create(HKEY_CURRENT_USER, kSettingsKey, KEY_ALL_ACCESS)
        .WriteBinary(L"HKDD", &bits, sizeof bits);
}

// The 32-bit layout of the process environment block and of its process parameters. A new
// process is listed before it has written its parameters: they are waited for while it runs.
std::optional<StartInfo> ReadStartInfo(DWORD processId) {
    using Query = NTSTATUS(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<Query>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    const MHandle process(
        OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE, processId));
    if (!query || !process.IsValid()) return std::nullopt;
    const auto read = [&](const void* at, void* into, SIZE_T size) {
        return ReadProcessMemory(process.Get(), at, into, size, nullptr) != FALSE;
    };
    const auto readText = [&](const BYTE* parameters, std::size_t offset, std::wstring& text) {
        UNICODE_STRING string{};
        if (!read(parameters + offset, &string, sizeof string)) return false;
        text.assign(string.Length / sizeof(wchar_t), L'\0');
        return read(string.Buffer, text.data(), string.Length);
    };
    const auto readOnce = [&]() -> std::optional<StartInfo> {
        PROCESS_BASIC_INFORMATION basic{};
        const BYTE* parameters = nullptr;
        if (query(process.Get(), ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0 ||
            !read(reinterpret_cast<const BYTE*>(basic.PebBaseAddress) + 0x10, &parameters, sizeof parameters))
            return std::nullopt;
        StartInfo info;
        if (!readText(parameters, 0x24, info.currentDirectory) ||
            !readText(parameters, 0x40, info.commandLine))
            return std::nullopt;
        return info;
    };
    std::optional<StartInfo> info;
    WaitUntil([&] { return (info = readOnce()) || WaitForSingleObject(process.Get(), 0) != WAIT_TIMEOUT; });
    return info;
}

void EndEveryInstance() {
    const MHandle uninstall = CreateSharedEvent(SharedEvent::UninstallExitAll);
    SetEvent(uninstall.Get());
    WaitUntil([] { return !AnyRuns(L"VXServer.exe") && !AnyRuns(L"Volarix.exe"); });
    ResetEvent(uninstall.Get());
}

namespace {
constexpr const wchar_t* kInternetSettingsKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
} // namespace

LoopbackProxy::LoopbackProxy() {
    const RegistryKey settings = RegistryKey::Create(HKEY_CURRENT_USER, kInternetSettingsKey, KEY_ALL_ACCESS);
    enable_ = settings.ReadDword(L"ProxyEnable");
    if (const auto server = settings.ReadString(L"ProxyServer")) server_ = server->Text();
    PointAt(kNobodyListens);
}

LoopbackProxy::~LoopbackProxy() {
    const RegistryKey settings = RegistryKey::Create(HKEY_CURRENT_USER, kInternetSettingsKey, KEY_ALL_ACCESS);
    if (enable_)
        settings.WriteDword(L"ProxyEnable", *enable_);
    else
        settings.DeleteValue(L"ProxyEnable");
    if (server_)
        settings.WriteString(L"ProxyServer", MStringEx<wchar_t>(server_->c_str()));
    else
        settings.DeleteValue(L"ProxyServer");
}

void LoopbackProxy::PointAt(unsigned short port) const {
    const RegistryKey settings = RegistryKey::Create(HKEY_CURRENT_USER, kInternetSettingsKey, KEY_ALL_ACCESS);
    settings.WriteDword(L"ProxyEnable", 1);
    settings.WriteString(L"ProxyServer", MStringEx<wchar_t>::Format(L"127.0.0.1:%u", unsigned{port}));
}

ServerFixture::ServerFixture() {
    EndEveryInstance();
    card.LoadBuiltInCard();
    RemoveLeftovers();
}

ServerFixture::~ServerFixture() {
    EndEveryInstance();
    RemoveLeftovers();
}
