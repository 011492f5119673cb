#pragma once
#include <windows.h>

// The tick count of the user's last input, or now when the system cannot say. Callers take the
// difference to GetTickCount in unsigned arithmetic, which stays right across the tick's wrap.
inline DWORD GetLastInputTick() {
    LASTINPUTINFO info{sizeof info, 0};
    return GetLastInputInfo(&info) ? info.dwTime : GetTickCount();
}
