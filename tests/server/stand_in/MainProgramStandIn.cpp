// A stand-in for the main program in the server's tests, installed as Volarix.exe beside the
// server; it never ships. It records how the server started it, behaves towards the server as a
// running main program does (it holds the instance marker and ends when Exit All or the
// uninstaller's event asks it to), and records how it ended:
//
//     <its folder>\launches\<process id>.txt, UTF-16:
//         the command line, a line feed, the current directory, a line feed, and once it has
//         ended "quit-all", "uninstall" or "time-out"
//
// With a file named "stubborn" in its folder it does not answer Exit All.
#include <windows.h>

#include <string>

#include "app/shared/NamedObjects.h"

namespace {

// Long enough for any test; it keeps a forgotten stand-in from living on.
constexpr DWORD kLifetimeMs = 120000;

std::wstring OwnFolder() {
    wchar_t path[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

void Append(const std::wstring& file, const std::wstring& text) {
    const HANDLE handle = CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(handle);
}

std::wstring CurrentDirectory() {
    wchar_t folder[MAX_PATH * 4] = {};
    GetCurrentDirectoryW(static_cast<DWORD>(std::size(folder)), folder);
    return folder;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::wstring folder = OwnFolder();
    CreateDirectoryW((folder + L"launches").c_str(), nullptr);
    const std::wstring record = folder + L"launches\\" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    const MHandle marker = CreateSharedEvent(SharedEvent::InstanceMarker);
    const MHandle quitAll = CreateSharedEvent(SharedEvent::QuitAll);
    const MHandle uninstall = CreateSharedEvent(SharedEvent::UninstallExitAll);
    const bool stubborn = GetFileAttributesW((folder + L"stubborn").c_str()) != INVALID_FILE_ATTRIBUTES;
    Append(record, std::wstring(GetCommandLineW()) + L"\n" + CurrentDirectory() + L"\n");

    // A message loop, so that the server's wait for this program's input idle ends.
    const HANDLE events[] = {uninstall.Get(), quitAll.Get()};
    const DWORD watched = stubborn ? 1 : 2;
    const DWORD start = GetTickCount();
    const wchar_t* reason = L"time-out";
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= kLifetimeMs) break;
        const DWORD woke =
            MsgWaitForMultipleObjects(watched, events, FALSE, kLifetimeMs - elapsed, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) {
            reason = L"uninstall";
            break;
        }
        if (woke == WAIT_OBJECT_0 + 1 && !stubborn) {
            reason = L"quit-all";
            break;
        }
        if (woke == WAIT_FAILED) break;
    }
    Append(record, reason);
    return 0;
}
