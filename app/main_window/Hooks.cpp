#include "app/main_window/Hooks.h"

#include <initializer_list>

#include "app/Volarix.h"
#include "framework/ExceptionRelay.h"

using namespace VolarixMixer;

namespace {

bool IsUserDialogOpen(CVolarixApp& app) {
    return app.userDialogs.GetCount() != 0;
}

// A restart needs the window's Stop auto-exit box, and nothing that holds the countdown itself.
bool MayRestartCountdown(CVolarixApp& app) {
    return !IsUserDialogOpen(app) && app.IsModalUiFree() && app.stopAutoExitBox &&
           IsWindow(*app.stopAutoExitBox);
}

bool IsMouseMove(WPARAM message) {
    return message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE;
}

bool IsCursorOverMainWindow(CVolarixApp& app) {
    POINT cursor{};
    RECT window{};
    return GetCursorPos(&cursor) && GetWindowRect(app.MainWindowHandle(), &window) &&
           PtInRect(&window, cursor);
}

void OnMouseInput(WPARAM message) {
    CVolarixApp& app = TheVolarixApp();
    if (app.autoExit) {
        if (!IsMouseMove(message) && MayRestartCountdown(app)) app.RestartAutoExitCountdown();
        return;
    }
    if (!IsMouseMove(message) || IsUserDialogOpen(app)) return;
    // A window of the program that took the mouse (a drag, a caption button) keeps it in place.
    if (!app.capturedWindow || GetCapture() != app.capturedWindow) app.StartMoveAway();
}

void OnKeyInput(WPARAM key, LPARAM flags) {
    CVolarixApp& app = TheVolarixApp();
    if (app.autoExit) {
        if (MayRestartCountdown(app)) app.RestartAutoExitCountdown();
        return;
    }
    if (IsUserDialogOpen(app) || key != VK_CONTROL || !IsCursorOverMainWindow(app)) return;
    const bool released = (static_cast<DWORD>(flags) & 0x80000000u) != 0;
    // The Agile modes come back while Ctrl is down, the Fixed modes when it is released.
    const bool comeBack = IsAgileMode(app.operationMode) != released;
    if (!comeBack)
        app.StartMoveAway();
    else if (app.fade.away)
        app.StartFadeIn(false);
}

} // namespace

LRESULT CALLBACK MouseHookProc(int code, WPARAM message, LPARAM record) {
    if (code == HC_ACTION)
        ExceptionRelay::Guard(
            [message] {
                OnMouseInput(message);
                return 0;
            },
            0);
    return CallNextHookEx(TheVolarixApp().mouseHook, code, message, record);
}

LRESULT CALLBACK KeyboardHookProc(int code, WPARAM key, LPARAM flags) {
    if (code == HC_ACTION)
        ExceptionRelay::Guard(
            [key, flags] {
                OnKeyInput(key, flags);
                return 0;
            },
            0);
    return CallNextHookEx(TheVolarixApp().keyboardHook, code, key, flags);
}

void InputHooks::Install() {
    CVolarixApp& app = TheVolarixApp();
    Remove();
    const DWORD thread = GetCurrentThreadId();
    app.mouseHook = SetWindowsHookExW(WH_MOUSE, MouseHookProc, nullptr, thread);
    app.keyboardHook = SetWindowsHookExW(WH_KEYBOARD, KeyboardHookProc, nullptr, thread);
}

void InputHooks::Remove() noexcept {
    CVolarixApp& app = TheVolarixApp();
    for (HHOOK* hook : {&app.mouseHook, &app.keyboardHook}) {
        if (*hook) UnhookWindowsHookEx(*hook);
        *hook = nullptr;
    }
}
