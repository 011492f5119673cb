#pragma once
// Keeping windows where the user can reach them, on the work areas of the monitors that exist now.
#include <windows.h>

// Whether the rectangle's four corners and its centre each lie in the work area of the monitor
// that holds them. Right and bottom edges count as outside, so a window that ends exactly at the
// edge of the rightmost work area does not pass.
[[nodiscard]] bool IsRectOnMonitors(const RECT& rect) noexcept;

// The height of the work area of the monitor nearest to the rectangle; the fallback when the
// system cannot say.
[[nodiscard]] int GetWorkAreaHeight(const RECT& rect, int fallback) noexcept;

// Moves a window that is not wholly on the monitors into the work area of its nearest one,
// keeping its size, and repaints it. True when it was moved.
bool BringWindowOntoMonitors(HWND window) noexcept;
