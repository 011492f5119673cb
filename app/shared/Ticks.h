#pragma once
// Durations between two GetTickCount values. The difference is taken in unsigned arithmetic, so it
// stays right across the counter's wrap every 49.7 days, as long as the later tick is no more than
// that after the earlier one.
#include <windows.h>

[[nodiscard]] constexpr DWORD TicksBetween(DWORD earlier, DWORD later) noexcept {
    return later - earlier;
}

[[nodiscard]] inline DWORD TicksSince(DWORD earlier) noexcept {
    return TicksBetween(earlier, GetTickCount());
}
