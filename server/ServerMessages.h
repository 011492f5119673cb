#pragma once
// The server dialog's private messages and timers. Every private message is posted, never sent:
// the worker threads reach the dialog only this way, and a handler never runs inside another.
#include <windows.h>

namespace ServerMessages {

constexpr UINT UM_TRAY_NOTIFY = WM_USER + 5;          // the notification area's mouse messages
constexpr UINT UM_NEW_RELEASE_FOUND = WM_USER + 7;    // the release check found a newer release
constexpr UINT UM_QUIT_SERVER = WM_USER + 8;          // end the dialog and with it the server
constexpr UINT UM_UPDATE_TRAY_ICON = WM_USER + 9;     // show, refresh or remove the icon
constexpr UINT UM_START_MAIN_PROGRAMS = WM_USER + 10; // wParam: how many main programs to start
constexpr UINT UM_MESSAGE_BOX_REQUEST = WM_USER + 11; // a worker thread's failure text
constexpr UINT UM_CHECK_AUTOSTART = WM_USER + 12;     // check the start-with-Windows entry

// Polls the number of sound devices for a while after each device change.
constexpr UINT_PTR IDT_DEVICE_POLL = 101;
constexpr UINT kDevicePollMs = 200;
// Tells a single click on the icon from a double click.
constexpr UINT_PTR IDT_TRAY_CLICK = 102;

} // namespace ServerMessages
