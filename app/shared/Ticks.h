#pragma once
// Durations between two GetTickCount values. The difference is taken in unsigned arithmetic, so it
// stays right across the counter's wrap every 49.7 days, as long as the later tick is no more than
// that after the earlier one.
#include <windows.h>

[[nodiscard]] constexpr DWORD TicksBetween(DWORD earlier, DWORD later) noexcept {
    return later - earlier;
}

// How far apart two tick counts are, whichever of them is the later: the shorter way round the
// counter. It serves where a tick taken elsewhere may lie a little ahead of this thread's
// GetTickCount, which a plain difference would read as 49 days.
[[nodiscard]] constexpr DWORD TicksApart(DWORD a, DWORD b) noexcept {
    return a - b < b - a ? a - b : b - a;
}

[[nodiscard]] inline DWORD TicksSince(DWORD earlier) noexcept {
    return TicksBetween(earlier, GetTickCount());
}
