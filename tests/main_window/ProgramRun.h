#pragma once
// The main program as these tests run it: this build's Volarix.exe beside the simulated sound card,
// with the server's mutex held by the test so that the program finds a server and opens its window,
// and its settings in the registry set beforehand. Everything is watched from outside, as a user or
// another program sees it.
#include <windows.h>

#include <string>
#include <vector>

#include "library/Handle.h"
#include "tests/support/Processes.h"

// The program's settings key, emptied on construction and removed at the end.
class ProgramSettings {
public:
    static constexpr const wchar_t* kKey = L"Software\\Korvanworks\\Volarix\\4";

    ProgramSettings();
    ~ProgramSettings();
    ProgramSettings(const ProgramSettings&) = delete;
    ProgramSettings& operator=(const ProgramSettings&) = delete;

    void SetRaw(const wchar_t* name, DWORD type, const void* data, DWORD size) const;
    void SetDword(const wchar_t* name, DWORD value) const { SetRaw(name, REG_DWORD, &value, sizeof value); }
    // The stored REG_DWORD, or `absent` when there is none.
    DWORD Dword(const wchar_t* name, DWORD absent = 0xDEADBEEF) const;

private:
    HKEY key_{};
};

// One run of the main program. The destructor closes it like a user and, failing that, ends it.
class ProgramRun {
public:
    explicit ProgramRun(const std::wstring& commandLine = L"");
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // The main window, once it shows; null when it does not within the time.
    HWND WaitForWindow(DWORD timeoutMs = 15000);
    HWND Window() const { return window_; }
    HWND Control(int id) const { return GetDlgItem(window_, id); }
    DWORD ProcessId() const { return id_; }

    // Closes the window as its close box does; true when the program then ended with code 0.
    bool Close();
    bool WaitForEnd(DWORD timeoutMs = 15000) const;

private:
    MHandle server_; // stands in for the running server
    MHandle process_;
    DWORD id_ = 0;
    HWND window_{};
};

// Waits until the condition holds; its final value after the time.
bool WaitUntil(bool (*condition)(const void*), const void* context, DWORD timeoutMs);
template <class Condition>
bool WaitUntil(const Condition& condition, DWORD timeoutMs = 10000) {
    return WaitUntil([](const void* c) { return (*static_cast<const Condition*>(c))(); }, &condition,
                     timeoutMs);
}

// What another process's controls show.
std::wstring TextOf(HWND window);
std::vector<std::wstring> ComboItems(HWND combo);
int ComboSelection(HWND combo);
bool IsChecked(HWND box);
bool IsShown(HWND window); // has WS_VISIBLE itself, whatever its parent
RECT ClientRect(HWND window);
// A child's rectangle in its parent's client coordinates.
RECT PlaceInParent(HWND child);
// The device panes of the main window, in window order.
std::vector<HWND> Panes(HWND mainWindow);
// The one pane that shows.
HWND ShownPane(HWND mainWindow);
HWND FindChildOfClass(HWND parent, const wchar_t* className);
