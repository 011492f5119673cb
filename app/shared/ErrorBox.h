#pragma once
// The message box of a failure before or around the programs' windows: owned by the desktop
// window, with the error icon.
#include <windows.h>

#include "library/String.h"

inline int ShowErrorBox(const MStringEx<wchar_t>& text, const MStringEx<wchar_t>& caption) {
    return MessageBoxW(GetDesktopWindow(), text.Text(), caption.Text(), MB_ICONERROR);
}
