#pragma once
// Where the main window stands and how high it is: the stored placement of each combination of
// device, line, view and options, and the arithmetic that keeps a window within the limits of its
// pane and on a monitor. The arithmetic is kept apart as functions of values.
#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "app/main_window/Settings.h"
#include "library/String.h"
#include "mixer/VolarixMixer.h"

// The value "%s DL%d AM%d F%d" under the settings key: one REG_BINARY of exactly these 20 bytes
// for each device (by the name its driver reports), line (always 0 in the Standard view, which
// shows every line), view and pair of options. The fields are signed screen pixels.
struct StoredPlacement {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t flipFlopReturnHeight = 0; // 0: Flip-Flop has no height to return to
};
static_assert(sizeof(StoredPlacement) == 20, "the stored placement is exactly 20 bytes");

[[nodiscard]] MStringEx<wchar_t> PlacementValueName(const MStringEx<wchar_t>& oemName,
                                                    VolarixMixer::AppearanceMode view, unsigned line,
                                                    DeviceFlags flags);
// "LLDSID": the handle of the main window that stored a placement last, 0 once it was closed.
[[nodiscard]] MStringEx<wchar_t> LastWindowValueName();

// The heights a window may have for the pane it shows, frame included: the pane with its least
// rows and with all of them.
struct HeightLimits {
    int least = 0;
    int full = 0;

    [[nodiscard]] constexpr int Limit(int height) const noexcept {
        return std::max(least, std::min(height, full));
    }
    // Halfway, for a combination without a stored placement.
    [[nodiscard]] constexpr int Default() const noexcept { return (least + full) / 2; }
};

// Stored coordinates may be any numbers; kept within what a screen can have, the arithmetic on
// them cannot overflow.
constexpr int kCoordinateLimit = 0x7FFF;
[[nodiscard]] constexpr int LimitCoordinate(std::int32_t value) noexcept {
    return static_cast<int>(std::clamp<std::int32_t>(value, -kCoordinateLimit, kCoordinateLimit));
}

// A restored rectangle that left the monitors, brought into the work area of the nearest one:
// as wide as the view asks, its left and top edges inside, its bottom no lower than the work
// area's but never making it lower than the least height.
[[nodiscard]] constexpr RECT FitIntoWorkArea(RECT rect, const RECT& work, int width,
                                             int leastHeight) noexcept {
    const int height = rect.bottom - rect.top;
    rect.left = std::max(work.left, std::min(work.right - width, rect.left));
    rect.top = std::max(work.top, std::min(work.bottom - height, rect.top));
    rect.right = rect.left + width;
    rect.bottom = std::max(std::min(work.bottom, rect.top + height), rect.top + leastHeight);
    return rect;
}

// The rectangle moved, keeping its size, so that its left and top edges lie in the work area and
// as much of it as fits.
[[nodiscard]] constexpr RECT ShiftIntoWorkArea(RECT rect, const RECT& work) noexcept {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    rect.left = std::max(work.left, std::min(rect.left, work.right - width));
    rect.top = std::max(work.top, std::min(rect.top, work.bottom - height));
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    return rect;
}

// The same for the work area of the monitor nearest to the rectangle; unchanged when the system
// cannot say which that is.
[[nodiscard]] RECT ShiftOntoNearestWorkArea(const RECT& rect);

// How far a second instance stands right of and below the first one at the same place: half of
// the caption and frame, at least 5 pixels.
[[nodiscard]] constexpr int SecondInstanceOffset(int captionHeight, int frameHeight) noexcept {
    return std::max(5, (captionHeight + frameHeight) / 2);
}

// What the window's height is on a change, for Flip-Flop to go back to: when it has just reached
// `fullHeight`, the height it had before; otherwise none.
[[nodiscard]] constexpr int FlipFlopReturnAfter(int newHeight, int lastHeight, int fullHeight) noexcept {
    return newHeight == fullHeight ? lastHeight : 0;
}

// The height Flip-Flop goes to from the full height: the remembered one when it lies between the
// short and the full height and is not the full height itself, else the short height.
[[nodiscard]] constexpr int FlipFlopShortHeight(int returnHeight, int target, HeightLimits limits) noexcept {
    if (returnHeight == target || returnHeight > limits.full || returnHeight < limits.least)
        return limits.least;
    return returnHeight;
}

// How far below its top edge a window that Move brings under the pointer holds it: a tenth of the
// window's height, at most 10 pixels.
[[nodiscard]] constexpr int MoveGripDepth(int height) noexcept {
    constexpr int kHeightShare = 10;
    constexpr int kMaxDepth = 10;
    return std::min(height / kHeightShare, kMaxDepth);
}

// Which edges a WM_SIZING drag moves.
[[nodiscard]] constexpr bool MovesLeft(UINT edge) noexcept {
    return edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
}
[[nodiscard]] constexpr bool MovesRight(UINT edge) noexcept {
    return edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
}
[[nodiscard]] constexpr bool MovesTop(UINT edge) noexcept {
    return edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
}
[[nodiscard]] constexpr bool MovesBottom(UINT edge) noexcept {
    return edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
}

// The rectangle of a WM_SIZING step put back within the limits by the edges being dragged: the
// width never changes, the height stays between the least and the full one.
[[nodiscard]] constexpr RECT LimitSizing(UINT edge, RECT rect, int width, HeightLimits limits) noexcept {
    if (MovesLeft(edge)) rect.left = rect.right - width;
    if (MovesRight(edge)) rect.right = rect.left + width;
    const int asked = rect.bottom - rect.top;
    const int height = limits.Limit(asked < 0 ? -asked : asked);
    if (MovesTop(edge)) rect.top = rect.bottom - height;
    if (MovesBottom(edge)) rect.bottom = rect.top + height;
    return rect;
}

// Which sizing edge the pointer takes on the window's upper or lower border: the one it is
// nearer to, whichever the system guessed; equal distances keep the guess.
[[nodiscard]] constexpr LRESULT NearerSizingEdge(LRESULT hit, int fromTop, int fromBottom) noexcept {
    constexpr LRESULT kTopToBottom = HTBOTTOM - HTTOP;
    if (hit >= HTTOP && hit <= HTTOPRIGHT && fromTop > fromBottom) return hit + kTopToBottom;
    if (hit >= HTBOTTOM && hit <= HTBOTTOMRIGHT && fromTop < fromBottom) return hit - kTopToBottom;
    return hit;
}
