#pragma once
// The server's one system-wide hot key while it runs: registered on the hidden dialog's window,
// and the launch options it starts the main program with. The key and its modifiers live only in
// the settings and in the registration itself; the options are taken from the settings whenever
// the hot key is registered from them.
#include <windows.h>

#include "server/HotKeySettings.h"

namespace HotKey {

// The id of the hot key on the hidden dialog's window.
constexpr int kId = 0;

struct State {
    bool atCursor = true;
    bool registered = false;
    bool autoExit = false;
    BYTE autoExitSeconds = 3;
    DWORD lastLaunch = 0; // tick of the last launch by the hot key

    void TakeOptions(const HotKeySettings& settings) noexcept {
        atCursor = settings.atCursor;
        autoExit = settings.autoExit;
        autoExitSeconds = settings.autoExitSeconds;
    }
};

// Registers the key with its modifiers on the window; false, with the system's reason in
// GetLastError, when another program holds the combination.
bool Register(HWND window, const HotKeySettings& settings, State& state);
// Takes the saved options and registers the saved hot key when it has a modifier; without one
// there is no hot key, and a refusal leaves the server without one, silently.
void RegisterSaved(HWND window, const wchar_t* settingsKey, State& state);
void Unregister(HWND window, State& state);

} // namespace HotKey
