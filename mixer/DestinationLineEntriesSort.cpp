// The order of the rows: groups sorted by their leaders, members within each group, the
// destination's own rows always first.
#include "mixer/DestinationLineEntries.h"

#include "mixer/AdjustMixer.h"
#include "mixer/MixerItem.h"

namespace {

bool GoesBefore(const SortCriteria& criteria, const CAdjustMixer* a, const CAdjustMixer* b) {
    return CompareEntries(criteria, a->Item(), b->Item());
}

} // namespace

void CDestinationLineEntries::SortEntries(const SortCriteria& criteria, bool noPlacement) {
    MList<RowGroup> destinationGroups;
    MList<RowGroup> otherGroups;
    while (std::unique_ptr<RowGroup> group = groups.RemoveHead())
        (IsDestinationRow(group->first) ? destinationGroups : otherGroups).Append(std::move(group));

    for (MList<RowGroup>* part : {&destinationGroups, &otherGroups}) {
        while (!part->IsEmpty()) {
            // A later group replaces the candidate only when the candidate does not stay before
            // it, so groups that tie keep the order driver order gives them.
            std::uint32_t best = 0;
            for (std::uint32_t i = 1; i < part->GetCount(); ++i)
                if (!GoesBefore(criteria, part->GetAt(best)->first, part->GetAt(i)->first)) best = i;
            std::unique_ptr<RowGroup> group = part->RemoveAt(best);
            group->second.SortBy(
                [&](const CAdjustMixer* a, const CAdjustMixer* b) { return GoesBefore(criteria, a, b); });
            groups.Append(std::move(group));
        }
    }

    displayRows.RemoveAll();
    for (const RowGroup& group : groups) {
        displayRows.Emplace(group.first);
        for (CAdjustMixer* member : group.second) displayRows.Emplace(member);
    }

    // The display order is the tab order.
    HWND previous = HWND_TOP;
    for (CAdjustMixer* row : displayRows) {
        SetWindowPos(*row, previous, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS |
                         SWP_NOOWNERZORDER);
        previous = *row;
    }

    if (noPlacement) return;
    PlaceRowsFrom(GetScrollPos(*this, SB_VERT));
    RedrawWindow(*this, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
