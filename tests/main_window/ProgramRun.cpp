#include "tests/main_window/ProgramRun.h"

#include <stdexcept>

#include "app/shared/NamedObjects.h"

namespace {

// This build's program, as the Windows programs see it: Wine maps Z: to the root.
std::wstring BuiltProgram() {
    std::wstring path = L"Z:";
    for (const char* c = VX_VOLARIX_PROGRAM; *c; ++c) path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    return path;
}

// Beside this test program, where the simulated card's winmm.dll stands.
std::wstring InstalledProgram() {
    wchar_t path[MAX_PATH];
    const std::wstring self(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
    return self.substr(0, self.find_last_of(L'\\') + 1) + L"Volarix.exe";
}

// The device list, which only the main window has.
constexpr int kDeviceCombo = 1003;

LRESULT Ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result))
        throw std::runtime_error("the program does not answer");
    return static_cast<LRESULT>(result);
}

} // namespace

// ---------------------------------------------------------------------------------------------

ProgramSettings::ProgramSettings() {
    RegDeleteKeyW(HKEY_CURRENT_USER, kKey);
    RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
}

ProgramSettings::~ProgramSettings() {
    RegCloseKey(key_);
    RegDeleteKeyW(HKEY_CURRENT_USER, kKey);
}

void ProgramSettings::SetRaw(const wchar_t* name, DWORD type, const void* data, DWORD size) const {
    RegSetValueExW(key_, name, 0, type, static_cast<const BYTE*>(data), size);
}

DWORD ProgramSettings::Dword(const wchar_t* name, DWORD absent) const {
    DWORD value = 0, size = sizeof value, type = 0;
    if (RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return absent;
    return value;
}

// ---------------------------------------------------------------------------------------------

ProgramRun::ProgramRun(const std::wstring& commandLine)
    : server_(CreateMutexW(nullptr, TRUE, ServerMutexName().Text())) {
    const std::wstring program = InstalledProgram();
    if (!CopyFileW(BuiltProgram().c_str(), program.c_str(), FALSE))
        throw std::runtime_error("could not place the program beside the simulated card");
    std::wstring line = L"\"" + program + L"\" " + commandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
        throw std::runtime_error("could not start the program");
    CloseHandle(started.hThread);
    process_ = MHandle(started.hProcess);
    id_ = started.dwProcessId;
}

ProgramRun::~ProgramRun() {
    if (WaitForEnd(0)) return;
    if (window_ && IsWindow(window_)) PostMessageW(window_, WM_CLOSE, 0, 0);
    if (!WaitForEnd(10000)) TerminateProcess(process_.Get(), 1);
    WaitForEnd(5000);
}

HWND ProgramRun::WaitForWindow(DWORD timeoutMs) {
    WaitUntil(
        [this] {
            window_ = ShownWindowWith(id_, kDeviceCombo);
            return window_ != nullptr || WaitForEnd(0);
        },
        timeoutMs);
    return window_;
}

bool ProgramRun::WaitForEnd(DWORD timeoutMs) const {
    return WaitForSingleObject(process_.Get(), timeoutMs) == WAIT_OBJECT_0;
}

bool ProgramRun::Close() {
    if (!window_) return false;
    PostMessageW(window_, WM_CLOSE, 0, 0);
    if (!WaitForEnd()) return false;
    DWORD code = 1;
    GetExitCodeProcess(process_.Get(), &code);
    return code == 0;
}

// ---------------------------------------------------------------------------------------------

bool WaitUntil(bool (*condition)(const void*), const void* context, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (!condition(context)) {
        if (GetTickCount() - start > timeoutMs) return condition(context);
        Sleep(20);
    }
    return true;
}

std::wstring TextOf(HWND window) {
    const auto length = static_cast<size_t>(Ask(window, WM_GETTEXTLENGTH));
    std::wstring text(length + 1, L'\0');
    const auto copied =
        static_cast<size_t>(Ask(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    text.resize(copied);
    return text;
}

std::vector<std::wstring> ComboItems(HWND combo) {
    std::vector<std::wstring> items;
    const auto count = static_cast<int>(Ask(combo, CB_GETCOUNT));
    for (int i = 0; i < count; ++i) {
        std::wstring item(static_cast<size_t>(Ask(combo, CB_GETLBTEXTLEN, i)) + 1, L'\0');
        item.resize(static_cast<size_t>(Ask(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
        items.push_back(item);
    }
    return items;
}

int ComboSelection(HWND combo) {
    return static_cast<int>(Ask(combo, CB_GETCURSEL));
}

bool IsChecked(HWND box) {
    return Ask(box, BM_GETCHECK) == BST_CHECKED;
}

bool IsShown(HWND window) {
    return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

RECT ClientRect(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

RECT PlaceInParent(HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

HWND FindChildOfClass(HWND parent, const wchar_t* className) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[64] = {};
        GetClassNameW(child, name, 64);
        if (lstrcmpiW(name, className) == 0) return child;
    }
    return nullptr;
}

std::vector<HWND> Panes(HWND mainWindow) {
    std::vector<HWND> panes;
    for (HWND child = GetWindow(mainWindow, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        if (lstrcmpW(name, L"#32770") == 0) panes.push_back(child);
    }
    return panes;
}

HWND ShownPane(HWND mainWindow) {
    for (const HWND pane : Panes(mainWindow))
        if (IsShown(pane)) return pane;
    return nullptr;
}
