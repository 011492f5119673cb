#pragma once
#include <windows.h>

#include "app/shared/Ticks.h"

// The tick count of the user's last input, or now when the system cannot say.
inline DWORD GetLastInputTick() {
    LASTINPUTINFO info{sizeof info, 0};
    return GetLastInputInfo(&info) ? info.dwTime : GetTickCount();
}

// How long the user has been idle, in milliseconds. Synthetic input can carry a time stamp a
// little ahead of GetTickCount, so the distance is taken either way round.
inline DWORD IdleTimeMs() {
    const DWORD lastInput = GetLastInputTick();
    return TicksApart(lastInput, GetTickCount());
}
