// How a device pane shows its lines for a view mode, shares its height among them and paints the
// gaps between them.
#include "mixer/AudioDevice.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "framework/OwnMessages.h"
#include "mixer/MixerHost.h"
#include "mixer/MixerMessages.h"

using VolarixMixer::AppearanceMode;

namespace DeviceLayout {

namespace {

int Gaps(size_t lines) {
    return kLineGap * static_cast<int>(lines);
}

template <class Height>
int SumOf(std::span<const LineHeights> lines, Height height) {
    return std::accumulate(lines.begin(), lines.end(), 0,
                           [&](int sum, const LineHeights& line) { return sum + height(line); });
}

} // namespace

int ContentHeight(AppearanceMode view, std::span<const LineHeights> lines, size_t selected) {
    if (lines.empty()) return 0;
    if (view == VolarixMixer::Standard)
        return SumOf(lines, [](const LineHeights& l) { return l.full; }) + Gaps(lines.size());
    const LineHeights& line = lines[std::min(selected, lines.size() - 1)];
    return (view == VolarixMixer::Minimal2 ? line.full : line.rows) + kLineGap;
}

int MinimumContentHeight(AppearanceMode view, std::span<const LineHeights> lines, size_t selected) {
    if (lines.empty()) return 0;
    if (view == VolarixMixer::Standard)
        return SumOf(lines, [](const LineHeights& l) { return l.minimum; }) + Gaps(lines.size());
    const LineHeights& line = lines[std::min(selected, lines.size() - 1)];
    return (view == VolarixMixer::Minimal2 ? line.minimum : line.oneRow) + kLineGap;
}

std::vector<int> ShareHeights(std::span<const LineHeights> lines, int clientHeight) {
    // A line whose proportional share is below its minimum is fixed at the minimum, and the
    // others share what is left, until every remaining share is large enough. The products are
    // 64-bit, so tall windows cannot overflow them; a window too low for the minimum heights
    // leaves nothing to share, and the cut at the bottom then decides.
    std::vector<int> heights(lines.size(), 0);
    std::vector<bool> fixed(lines.size(), false);
    for (bool restart = true; restart;) {
        restart = false;
        std::int64_t total = 0;
        std::int64_t available = clientHeight - Gaps(lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            if (fixed[i])
                available -= lines[i].minimum;
            else
                total += lines[i].full;
        }
        available = std::max<std::int64_t>(available, 0);
        for (size_t i = 0; i < lines.size() && !restart; ++i) {
            if (fixed[i]) continue;
            const std::int64_t share = total > 0 ? lines[i].full * available / total : 0;
            if (lines[i].minimum > share) {
                fixed[i] = true;
                heights[i] = lines[i].minimum;
                restart = true;
            } else {
                heights[i] = static_cast<int>(share);
            }
        }
    }
    return heights;
}

std::vector<LineSpan> StackLines(std::span<const LineHeights> lines, int clientHeight) {
    const std::vector<int> heights = ShareHeights(lines, clientHeight);
    std::vector<LineSpan> spans;
    spans.reserve(lines.size());
    int y = 0;
    for (int height : heights) {
        const int top = y + kLineGap;
        const int bottom = std::max(top, std::min(top + height, clientHeight));
        spans.push_back({top, bottom});
        y = bottom;
    }
    return spans;
}

} // namespace DeviceLayout

// ---------------------------------------------------------------------------------------------
// The device window

std::vector<LineHeights> CAudioDevice::HeightsOfLines() const {
    std::vector<LineHeights> heights;
    for (const CDestinationLine& line : lines) heights.push_back(line.Heights());
    return heights;
}

void CAudioDevice::ShowLinesForView() {
    const bool standard = TheMixerHost().ViewMode() == VolarixMixer::Standard;
    unsigned long index = 0;
    for (CDestinationLine& line : lines) {
        if (!standard && index != selectedLine) {
            ShowWindow(line, SW_HIDE);
        } else {
            ShowWindow(line, SW_SHOW);
            line.ShowHeaderForView();
        }
        ++index;
    }
}

int CAudioDevice::GetContentHeight() const {
    return DeviceLayout::ContentHeight(TheMixerHost().ViewMode(), HeightsOfLines(), selectedLine);
}

int CAudioDevice::GetMinimumContentHeight() const {
    return DeviceLayout::MinimumContentHeight(TheMixerHost().ViewMode(), HeightsOfLines(), selectedLine);
}

void CAudioDevice::Layout(int clientHeight) {
    if (lines.IsEmpty()) return;
    RECT client{};
    GetClientRect(*this, &client);
    const auto place = [&](CDestinationLine& line, int top, int bottom) {
        const RECT where{client.left, top, client.right, bottom};
        line.SetPlacement(where);
        MoveWindow(line, where.left, where.top, where.right - where.left, where.bottom - where.top, FALSE);
    };
    if (TheMixerHost().ViewMode() != VolarixMixer::Standard) {
        // The other lines are hidden and keep their places.
        if (CDestinationLine* line = CurrentLine()) place(*line, DeviceLayout::kLineGap, client.bottom);
        return;
    }
    const std::vector<DeviceLayout::LineSpan> spans =
        DeviceLayout::StackLines(HeightsOfLines(), clientHeight);
    size_t i = 0;
    for (CDestinationLine& line : lines) {
        place(line, spans[i].top, spans[i].bottom);
        ++i;
    }
}

void CAudioDevice::ShowAll(int showCommand) {
    for (CDestinationLine& line : lines) {
        ShowWindow(line.Entries(), showCommand);
        ShowWindow(line, showCommand);
    }
    ShowWindow(*this, showCommand);
}

void CAudioDevice::OnSize(UINT, int, int height) {
    Default();
    Layout(height);
}

// The lines paint themselves; only the gaps between them, and the space below the last, are
// erased.
BOOL CAudioDevice::OnEraseBkgnd(HDC dc) {
    RECT rest{};
    GetClientRect(*this, &rest);
    const HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    for (const CDestinationLine& line : lines) {
        if (!IsWindowVisible(line)) continue;
        RECT place{};
        GetWindowRect(line, &place);
        MapWindowPoints(HWND_DESKTOP, *this, reinterpret_cast<POINT*>(&place), 2);
        const RECT gap{rest.left, rest.top, place.right, place.top};
        if (!IsRectEmpty(&gap)) FillRect(dc, &gap, face);
        rest.top = place.bottom;
    }
    if (!IsRectEmpty(&rest)) FillRect(dc, &rest, face);
    return TRUE;
}

// A press between the lines moves the main window.
void CAudioDevice::OnLButtonDown(UINT flags, POINT at) {
    ClientToScreen(*this, &at);
    OwnMessages::Send(GetParent(*this), VolarixMixer::UM_CHILD_LBUTTONDOWN, flags,
                      reinterpret_cast<LPARAM>(&at));
}
