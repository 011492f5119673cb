#pragma once
// What the server's modeless dialogs share. Each is created on demand, without an owner, so that
// it stands on its own on the desktop; when asked for again while it is open, it is only brought
// back where the user sees it.
#include <windows.h>

#include "app/shared/Monitors.h"

namespace ModelessDialog {

// Moves the dialog onto a visible work area when it is not wholly on one (a monitor may have gone
// since it opened), shows it, and makes it the active and the foreground window.
inline void BringForward(HWND dialog) noexcept {
    BringWindowOntoMonitors(dialog);
    ShowWindow(dialog, SW_SHOW);
    SetActiveWindow(dialog);
    SetForegroundWindow(dialog);
}

// Gives the focus to the control unless it has it.
inline void FocusOn(HWND control) noexcept {
    if (GetFocus() != control) SetFocus(control);
}

} // namespace ModelessDialog
