#pragma once
// Small operations on controls that the main window's concerns and the dialogs use alike.
#include <windows.h>

namespace ControlHelpers {

// A child's window rectangle in its parent's client coordinates.
inline RECT ChildRect(HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

inline int Width(const RECT& rect) {
    return rect.right - rect.left;
}
inline int Height(const RECT& rect) {
    return rect.bottom - rect.top;
}

// A check box counts as checked only in the checked state, not in the indeterminate one.
inline bool IsChecked(HWND box) {
    return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}
inline void SetCheck(HWND box, bool checked) {
    SendMessageW(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}
// Checked and enabled: the state in which an option box takes effect.
inline bool IsOn(HWND box) {
    return IsChecked(box) && IsWindowEnabled(box);
}

// Asks for WM_MOUSELEAVE once the pointer leaves `control`, or takes that request back.
inline void TrackMouseLeave(HWND control, bool cancel = false) {
    TRACKMOUSEEVENT leave{};
    leave.cbSize = sizeof leave;
    leave.dwFlags = cancel ? TME_CANCEL | TME_LEAVE : TME_LEAVE;
    leave.hwndTrack = control;
    TrackMouseEvent(&leave);
}

} // namespace ControlHelpers
