#pragma once
// The main window's timers and the arithmetic of what they animate: the fade of a move-away and
// its return, the auto-exit countdown, the idleness of the Fade and Hide modes, the device watch
// and the attention wave of the view-mode button. The arithmetic is kept apart as functions of
// values, so that it can be checked without a window.
#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "app/shared/Ticks.h"

namespace MainWindowTimers {

// Timer ids on the main window. Each arrives as WM_TIMER with its own id.
constexpr UINT_PTR kFadeTimerId = 121;
constexpr UINT_PTR kMainTickTimerId = 110;
constexpr UINT_PTR kDeviceWatchTimerId = 111;
constexpr UINT_PTR kAttentionTimerId = 104;
constexpr UINT_PTR kRepaintTimerId = 101;

constexpr UINT kFadeStepMs = 30;
constexpr UINT kMainTickMs = 30;
constexpr UINT kDeviceWatchMs = 100;
constexpr UINT kAttentionStepMs = 40;
constexpr UINT kRepaintDelayMs = 200;

// After this long without input the Fade and Hide modes act.
constexpr DWORD kIdleLimitMs = 5000;
// The indicator reaches 100 this long after the countdown or the idle limit has run out, so that
// it is still filling while the window fades.
constexpr DWORD kIndicatorLagMs = 1147;
// A device change without a server is watched for this long after the last WM_DEVICECHANGE.
constexpr DWORD kDeviceWatchSpanMs = 5000;
// The countdown and the idle fade lower the window's opacity by this much per main tick.
constexpr BYTE kIdleFadeStep = 5;

// The indicator shows per cent beyond 100 while the window fades out; long idleness would make
// that number grow without bound, so it stops here, well past a full bar.
constexpr std::uint32_t kIndicatorLimit = 1000;

// The attention wave advances 2π/25 per step of 40 ms and ends after four periods, 8π.
constexpr double kAttentionPhaseStep = 0.251327408;
constexpr int kAttentionSteps = 100;

// The wave's angle in radians after `steps` steps; counting steps keeps the end exact.
constexpr double AttentionPhaseAt(int steps) noexcept {
    return steps * kAttentionPhaseStep;
}

// One step of the wave: false for the step that ends it, which leaves `steps` at 0 again.
constexpr bool StepAttention(int& steps) noexcept {
    if (++steps < kAttentionSteps) return true;
    steps = 0;
    return false;
}

// One step of the move-away fade: out in steps of 50 to 0, in by 25 up to 255.
constexpr BYTE NextFadeOpacity(BYTE opacity, bool fadingIn) noexcept {
    if (fadingIn) return opacity < 230 ? static_cast<BYTE>(opacity + 25) : BYTE{255};
    return opacity <= 50 ? BYTE{0} : static_cast<BYTE>(opacity - 50);
}

// One step of the countdown's and the idle modes' fade-out.
constexpr BYTE LowerIdleOpacity(BYTE opacity) noexcept {
    return opacity < kIdleFadeStep ? BYTE{0} : static_cast<BYTE>(opacity - kIdleFadeStep);
}

// How far a countdown or an idle time has come: `percent` of its limit, and the value the
// indicator shows.
struct Progress {
    std::uint32_t percent;
    std::uint32_t indicator;

    constexpr bool operator==(const Progress&) const = default;
};

constexpr Progress ProgressOf(std::uint64_t elapsedMs, DWORD limitMs) noexcept {
    const std::uint64_t limit = std::max<DWORD>(limitMs, 1);
    const std::uint64_t scaled = elapsedMs * 100;
    const auto bounded = [](std::uint64_t value) {
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, kIndicatorLimit));
    };
    return {bounded(scaled / limit), bounded(scaled / (limit + kIndicatorLagMs))};
}

// The countdown at main tick `tick` (1 at its start, one more per tick of 30 ms) with the
// auto-exit delay `delayMs`.
constexpr Progress CountdownProgress(DWORD tick, DWORD delayMs) noexcept {
    const std::uint64_t elapsed = std::uint64_t{tick == 0 ? 0 : tick - 1} * kMainTickMs;
    return ProgressOf(elapsed, delayMs);
}

// The idleness after `idleMs` without input.
constexpr Progress IdleProgress(DWORD idleMs) noexcept {
    return ProgressOf(idleMs, kIdleLimitMs);
}

} // namespace MainWindowTimers

// The main window's own timers and what they keep between ticks. The main tick's id and the fade
// live in the application, where the input hooks and the mixer panes reach them.
struct WindowTimers {
    UINT_PTR deviceWatch = 0; // timer 111, while the window has no device
    UINT_PTR attention = 0;   // timer 104
    UINT_PTR repaint = 0;     // timer 101
    // Steps the attention wave has taken; 0 while it does not run.
    int attentionSteps = 0;
    // A WM_DEVICECHANGE came without a server, at this tick count: the device count is watched.
    bool deviceChangePending = false;
    DWORD deviceChangeTick = 0;
};
