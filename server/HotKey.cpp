// The one system-wide hot key, registered on this window, that starts the main program with the
// launch options the user chose for it.
#include "server/VXServerDlg.h"

#include <utility>

#include "library/Lock.h"
#include "server/HotKeySettings.h"
#include "server/Ticks.h"
#include "server/VXServer.h"

namespace {
constexpr int kHotKeyId = 0;
} // namespace

// There is no hot key until the user sets one with a modifier. A registration that the system
// refuses, the key being taken by another program, leaves the server without one.
void CVXServerDlg::RegisterSavedHotKey() {
    const HotKeySettings saved = ReadHotKeySettings(app_.SettingsKey().Text());
    hotKey_.atCursor = saved.atCursor;
    hotKey_.autoExit = saved.autoExit;
    hotKey_.autoExitSeconds = saved.autoExitSeconds;
    if (saved.HasModifier())
        hotKey_.registered = RegisterHotKey(*this, kHotKeyId, saved.modifiers, saved.key) != FALSE;
}

void CVXServerDlg::UnregisterSavedHotKey() {
    if (std::exchange(hotKey_.registered, false)) UnregisterHotKey(*this, kHotKeyId);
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
