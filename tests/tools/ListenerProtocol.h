#pragma once
// What simcard_listener and the tests that start it say to each other. The listener is started
// as `simcard_listener.exe DEVICE REPORT-WINDOW`, opens the device with its window as callback
// and posts to the report window:
#include <windows.h>

// wParam: the listener's window; lParam: what mixerOpen returned. Posted once, first.
constexpr UINT kListenerReady = WM_APP + 1;
// A mixer notification reached the listener. wParam: 1 when the notification carried the
// listener's own mixer handle, else 0; lParam: the control or line id.
constexpr UINT kListenerControlChange = WM_APP + 2;
constexpr UINT kListenerLineChange = WM_APP + 3;
// WM_DEVICECHANGE reached the listener's window; wParam: its event.
constexpr UINT kListenerDeviceChange = WM_APP + 4;
// The answer to kListenerWrite; lParam: what mixerSetControlDetails returned.
constexpr UINT kListenerWritten = WM_APP + 5;
// The listener's mixer handle as a number (lParam), for tests of handles of other processes.
constexpr UINT kListenerHandle = WM_APP + 6;
// The number of devices the listener found (lParam).
constexpr UINT kListenerDevices = WM_APP + 7;

// Posted to the listener's window:
// Writes lParam to every channel of control wParam through the listener's own handle.
constexpr UINT kListenerWrite = WM_APP + 10;
// Ends the process at once, leaving the mixer handle open.
constexpr UINT kListenerExitNow = WM_APP + 11;
// WM_CLOSE closes the mixer handle and ends the listener.
