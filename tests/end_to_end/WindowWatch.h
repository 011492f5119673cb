#pragma once
// Watching where the main program's windows stand, from outside: the placements
// they store, the windows of other instances, and dragging them with the real
// mouse.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "tests/support/Processes.h"

// A stored placement value as the program writes it: five signed 32-bit
// numbers.
struct PlacementRecord {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t flipFlopReturnHeight = 0;
    bool operator==(const PlacementRecord&) const = default;
};

// The value of that name under the program's settings key when it is a
// REG_BINARY of exactly the size asked for.
std::optional<PlacementRecord> ReadPlacement(const std::wstring& name);
std::optional<std::uint32_t> ReadLastWindow();
// A REG_DWORD of the settings key; `absent` when there is none.
DWORD ReadStoredDword(const wchar_t* name, DWORD absent = 0xDEADBEEF);
void WriteRawValue(const std::wstring& name, DWORD type, const void* data, DWORD size);

// The main window of a running program, once it shows; null when it does not
// within the time.
HWND WaitForMainWindowOf(DWORD processId, DWORD timeoutMs = 20000);

RECT WindowRectOf(HWND window);
// The middle of a rectangle, or of a window on the screen.
POINT CentreOf(const RECT& rect);
POINT CentreOf(HWND window);
SIZE SizeOf(const RECT& rect);
// The client area's top left corner on the screen.
POINT ClientOrigin(HWND window);
// The primary monitor's work area, which holds the whole virtual desktop here.
RECT WorkArea();
// Within the work area, edges included: a window there can be reached.
bool LiesInWorkArea(const RECT& rect);

// Presses the left button at `from`, which makes the window take the mouse,
// moves to `to` in steps and releases it there; true when the window took the
// mouse and gave it back.
bool DragWithMouse(HWND window, POINT from, POINT to);
// The same with the display's own pointer and button, for a window that moves itself to keep the
// pressed point under the pointer: each step waits for the window to stand where that step puts
// it, so that the display and Wine agree on where the window is before the pointer moves again.
// Otherwise a report of the pointer, mapped by a place the window has already left, carries the
// window back or a step further. True when the window took the mouse, followed every step and
// gave the mouse back.
bool DragWindowOnDisplay(HWND window, POINT from, POINT to);
// Sends a click of a button of another program's window, as its user would.
void ClickButton(HWND window, int controlId);
