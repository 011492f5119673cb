#pragma once
// The arithmetic of a fader row: the 0-100 position and the balance marker of a control's
// channel values, the channel values for a position or a marker, and the colours of the level
// scale. Values are the control's unsigned 32-bit units; bounds may be anything from 0 to
// 0xFFFFFFFF, so products are formed in 64 bits and every value handed back for writing lies
// within the bounds.
#include <windows.h>

#include <vector>

namespace FaderMath {

inline constexpr DWORD kMaxPosition = 100;

struct FaderBounds {
    DWORD minimum = 0;
    DWORD maximum = 0xFFFFFFFF;
};

// The first two channel values of a control; an entry with one channel has only `first`.
struct ChannelPair {
    DWORD first = 0;
    DWORD second = 0;
    bool operator==(const ChannelPair&) const = default;
};

// The louder of the first two channels decides the position: 0 to 100, halves rounded up; a
// value below the minimum gives 0, above the maximum 100; a fader without range sits at 0.
DWORD FaderPosition(FaderBounds bounds, DWORD louder);

// The level that shows as `position`: the minimum plus the range share, rounded up.
DWORD LevelForPosition(FaderBounds bounds, DWORD position);

// Where the balance marker stands for the first two channel values, with `centre` the middle
// of the balance button: the centre for equal values, left of it while the first channel is
// louder (0 when the second is silent), right of it while the second is (2 * centre when the
// first is silent). The values (0, 1) give 2 * centre + 1.
DWORD BalanceMarker(DWORD first, DWORD second, DWORD centre);

// The first two channel values that put the louder channel at `level` and the balance at
// `marker`. A marker beyond 2 * centre counts as 2 * centre. Both values lie within the bounds.
ChannelPair ValuesForMarker(DWORD marker, DWORD level, DWORD centre, FaderBounds bounds);

// The channel values that a typed, spun or clicked position writes: one value for an entry of at
// most one channel; otherwise the pair that keeps the balance at `marker`, repeated over the
// entry's channels (even channels take the first, odd ones the second).
std::vector<DWORD> ValuesForPosition(DWORD position, FaderBounds bounds, DWORD channelCount, DWORD marker,
                                     DWORD centre);

// The quieter channel over the louder: 1.0 centred, smaller further off centre; NaN for two
// silent channels.
double ChannelRatio(DWORD first, DWORD second);

// The number of coloured columns of a level scale `width` pixels wide at `position`.
int LevelColumns(DWORD position, int width);

// Column x of a level scale `width` pixels wide: from green 217 at the left to red 217 at the
// right.
COLORREF ScaleColour(int x, int width);

// The luma of a colour in all three channels: how an entry that is not heard is drawn.
COLORREF GreyForm(COLORREF colour);

// The colour of balance column x (0 at the outer edge, centre - 1 beside the centre): from green
// 217 at the edge toward `endColour`, the level's colour, at the centre.
COLORREF BalanceColumnColour(int x, int centre, COLORREF endColour);

// How much of the quieter channel's half shows over the background: 255 * (quieter - minimum) /
// (louder - minimum).
BYTE FadeAlpha(DWORD quieter, DWORD louder, DWORD minimum);

// `full` weighted by alpha over the background weighted by the rest.
COLORREF FadedColour(COLORREF full, BYTE alpha, COLORREF background);

// The spin button's wedge colour at `position`: the level scale's colour at that column.
COLORREF WedgeColour(DWORD position);

// The wedge's anti-aliasing pixels: mostly background with a trace of the wedge colour.
COLORREF SoftColour(COLORREF background, COLORREF full);

// The background of a highlighted row: the window colour a tenth of the way to the highlight.
COLORREF HighlightTint(COLORREF window, COLORREF highlight);

} // namespace FaderMath
