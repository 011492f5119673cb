#pragma once
// The colours of the dialogs in either program that stand on white.
#include <windows.h>

// Black text on white, for the dialog and each of its controls (WM_CTLCOLOR*): the handler runs
// the dialog's own processing first and then returns this.
inline HBRUSH WhiteBackground(HDC dc) noexcept {
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}
