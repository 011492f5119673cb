#pragma once
// Private window messages between the mixer panes and the main window.
#include <windows.h>

namespace VolarixMixer {

// A line's subclassed arrange button, on WM_MOUSELEAVE, to the line; lParam the button.
constexpr UINT UM_MOUSE_LEFT_CONTROL = WM_USER + 5;
// CAudioDevice::SelectLine to the main window; wParam the selected line index.
constexpr UINT UM_LINE_SELECTED = WM_USER + 15;
// A row's "Main Menu" item to the main window; lParam the value edit's window.
constexpr UINT UM_SHOW_CONTEXT_MENU = WM_USER + 16;
// The entries window, when help is asked on one of its menu items, to the main window.
constexpr UINT UM_HELP_REQUEST = WM_USER + 17;
// The premature quit to the main window.
constexpr UINT UM_PREMATURE_QUIT = WM_USER + 19;
// An info popup to the row or line it was shown for; lParam a PopupAction.
constexpr UINT UM_INFO_POPUP_ACTION = WM_USER + 21;
// A row to its entries window (or the window to itself); wParam the highlight time in ms, lParam
// the row.
constexpr UINT UM_ENSURE_ENTRY_VISIBLE = WM_USER + 26;
// To a row; lParam a RefreshPart.
constexpr UINT UM_REFRESH_ENTRY = WM_USER + 27;
// An entries window to its line; lParam 1 (the line itself runs the handler with 0 when created).
constexpr UINT UM_RECREATE_ENTRIES = WM_USER + 28;
// A line after a requested rebuild to the main window.
constexpr UINT UM_ENTRIES_CREATED = WM_USER + 29;
// A line to its device (wParam the line object), the device to the main window (lParam the index).
constexpr UINT UM_LINE_CHOSEN = WM_USER + 31;
// A device or line to the main window; wParam mouse flags or 0, lParam a POINT* in screen
// coordinates.
constexpr UINT UM_CHILD_LBUTTONDOWN = WM_USER + 32;
// A line around a rebuild of its entries to the main window; lParam 1 hide behind the snapshot,
// 0 show again.
constexpr UINT UM_HIDE_WINDOW = WM_USER + 33;

// lParam of UM_INFO_POPUP_ACTION.
enum PopupAction : LPARAM { PopupContextMenu = 0, PopupSelectLine = 1, PopupStartDrag = 2 };

// lParam of UM_REFRESH_ENTRY; any other value refreshes the whole row.
enum RefreshPart : LPARAM { RefreshSwitch = 0, RefreshFader = 1, RefreshBalance = 2, RefreshAll = 3 };

} // namespace VolarixMixer
