// The one system-wide hot key, registered on this window, that starts the main program with the
// launch options the user chose for it.
#include "server/HotKey.h"

#include <utility>

#include "app/shared/Ticks.h"
#include "library/Lock.h"
#include "server/VXServer.h"
#include "server/VXServerDlg.h"

bool HotKey::Register(HWND window, const HotKeySettings& settings, State& state) {
    state.registered = RegisterHotKey(window, kId, settings.modifiers, settings.key) != FALSE;
    return state.registered;
}

void HotKey::RegisterSaved(HWND window, const wchar_t* settingsKey, State& state) {
    const HotKeySettings saved = ReadHotKeySettings(settingsKey);
    state.TakeOptions(saved);
    if (saved.HasModifier()) Register(window, saved, state);
}

void HotKey::Unregister(HWND window, State& state) {
    if (std::exchange(state.registered, false)) UnregisterHotKey(window, kId);
}

// There is no hot key until the user sets one with a modifier. A registration that the system
// refuses, the key being taken by another program, leaves the server without one.
void CVXServerDlg::RegisterSavedHotKey() {
    HotKey::RegisterSaved(*this, app_.SettingsKey().Text(), hotKey_);
}

void CVXServerDlg::UnregisterSavedHotKey() {
    HotKey::Unregister(*this, hotKey_);
}

// A key held down starts at most one main program a second. A press that comes while the last
// launch still waits for its program is dropped, not queued.
void CVXServerDlg::OnHotKey(int, UINT, UINT key) {
    const bool keyStillDown = (GetAsyncKeyState(static_cast<int>(key)) & 0x8000) != 0;
    if (IsHotKeyRepeat(TicksSince(hotKey_.lastLaunch), keyStillDown)) return;
    const SemaphoreLock launching(hotKeyLaunchSemaphore_);
    if (!launching) return;
    hotKey_.lastLaunch = GetTickCount();
    const CommandLine::Option seconds(CommandLine::CommandLabel::AutoExitSeconds,
                                      MStringEx<wchar_t>::FromUInt64(false, hotKey_.autoExitSeconds));
    LaunchMainProgram({.autoExit = hotKey_.autoExit, .atCursor = hotKey_.atCursor, .fromHotKey = true},
                      seconds);
}
