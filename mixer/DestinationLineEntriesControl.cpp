// What the rows ask of their owner: the writes to the mixer, and which rows an entry's state
// affects. A write changes nothing the row shows: the mixer's notification re-reads the control.
#include "mixer/DestinationLineEntries.h"

#include "mixer/AdjustMixer.h"
#include "mixer/MixerHost.h"
#include "mixer/MixerItem.h"

bool CDestinationLineEntries::ToggleSwitch(MixerItem& item) {
    TheMixerHost().RestartAutoExitCountdown();
    if (!mixer) return false;
    const long itemIndex = ListItemIndex(item);
    return itemIndex >= 0 ? ToggleListItem(static_cast<DWORD>(itemIndex)) : ToggleSwitchControl(item);
}

bool CDestinationLineEntries::ToggleListItem(DWORD itemIndex) {
    Mixer::ListControl selector;
    if (!selector.ReadById(Device(), lineIds.first, lineIds.second) || itemIndex >= selector.ItemCount())
        return false;
    if (selector.IsSingleSelect()) {
        // Picking the picked item writes the same pick again.
        for (DWORD i = 0; i < selector.ItemCount(); ++i) selector.SetItem(i, i == itemIndex);
    } else {
        selector.SetItem(itemIndex, !selector.IsPicked(itemIndex));
    }
    return selector.Write(Device());
}

bool CDestinationLineEntries::ToggleSwitchControl(const MixerItem& item) {
    if (!item.HasSwitchControl()) return false;
    MIXERCONTROLW control;
    Mixer::ControlShape shape;
    std::vector<DWORD> values;
    if (!Device().ReadControlOfLine(item.lineId, item.switchBlock.ControlId(), true, control, shape) ||
        !Device().ReadChannelValues(shape, values))
        return false;
    // Each channel is inverted on its own.
    for (DWORD channel = 0; channel < shape.channels; ++channel)
        values[channel] = values[channel] == 0 ? 1 : 0;
    return Device().WriteValues(shape, values);
}

bool CDestinationLineEntries::SetFaderValues(MixerItem& item, const MList<unsigned long>& values) {
    TheMixerHost().RestartAutoExitCountdown();
    if (!mixer) return false;
    // The values are in the bounds the row last saw; the control's may have changed since.
    const Pair<unsigned long, unsigned long> asked = item.faderBlock.bounds;
    item.faderBlock.Clear();
    MIXERCONTROLW control;
    Mixer::ControlShape shape;
    // A fader with bands (an equalizer) is written whole: the row sets its first band's channels
    // and the others are written back as they are.
    std::vector<DWORD> written;
    if (!Device().ReadControlOfLine(item.lineId, item.faderBlock.control.first, true, control, shape) ||
        !Device().ReadChannelValues(shape, written))
        return false;

    const Pair<unsigned long, unsigned long> bounds(control.Bounds.dwMinimum, control.Bounds.dwMaximum);
    for (DWORD channel = 0; channel < shape.channels; ++channel) {
        const unsigned long* value = values.GetAt(channel);
        written[channel] = value ? RescaleChannelValue(*value, asked, bounds) : DefaultChannelValue(bounds);
    }
    const bool wrote = Device().WriteValues(shape, written);
    // Whether or not the mixer took them, the record holds what the mixer has now.
    std::vector<DWORD> readBack;
    if (!Device().ReadChannelValues(shape, readBack)) return false;
    item.SetFader(control, readBack.data(), shape.channels);
    return wrote;
}

bool CDestinationLineEntries::IsEntryActive(const MixerItem& item) {
    // A muted destination silences every entry of a recording line.
    for (CAdjustMixer* row : destinationRows) {
        const MixerItem& own = row->Item();
        if (own.switchBlock.enabled && !IsSwitchActive(own)) return false;
    }
    for (const RowGroup& group : groups) {
        const bool isLeader = &group.first->Item() == &item;
        bool isMember = false;
        for (CAdjustMixer* member : group.second) isMember = isMember || &member->Item() == &item;
        if (!isLeader && !isMember) continue;
        const bool leaderActive = IsSwitchActive(group.first->Item());
        return group.second.IsEmpty() ? leaderActive : leaderActive && IsSwitchActive(item);
    }
    return true;
}

void CDestinationLineEntries::InvalidateDependentEntries(const MixerItem& item) {
    for (CAdjustMixer* row : CollectDependentEntries(item)) InvalidateRect(*row, nullptr, TRUE);
}

MList<CAdjustMixer*> CDestinationLineEntries::CollectDependentEntries(const MixerItem& item) {
    MList<CAdjustMixer*> dependent;
    CAdjustMixer* const own = RowOf(item);
    if (own && IsDestinationRow(own)) {
        // Every row's activity depends on the destination's own switch.
        for (CAdjustMixer& row : rows)
            if (&row != own) dependent.Emplace(&row);
        return dependent;
    }
    for (const RowGroup& group : groups) {
        bool holds = group.first == own;
        for (CAdjustMixer* member : group.second) holds = holds || member == own;
        if (!holds) continue;
        if (group.first != own) dependent.Emplace(group.first);
        for (CAdjustMixer* member : group.second)
            if (member != own) dependent.Emplace(member);
        break;
    }
    return dependent;
}

bool CDestinationLineEntries::IsBeforeInDriverOrder(const MixerItem& a, const MixerItem& b, bool direction) {
    // The rows stand in the order in which the mixer reported lines and controls.
    for (const CAdjustMixer& row : rows) {
        if (row.Item() == a) return direction;
        if (row.Item() == b) return !direction;
    }
    return true;
}

unsigned long UsageCountOf(const UsageTable& usage, const MixerItem& item,
                           std::optional<unsigned long> listControlId) {
    const auto countOf = [&usage](unsigned long controlId) {
        unsigned short count = 0;
        usage.LookupKey(controlId, count);
        return static_cast<unsigned long>(count);
    };
    unsigned long total = item.HasFader() ? countOf(item.faderBlock.control.first) : 0;
    if (listControlId)
        total += countOf(*listControlId);
    else if (item.HasSwitchControl())
        total += countOf(item.switchBlock.ControlId());
    return total;
}

unsigned long CDestinationLineEntries::GetUsageCount(const MixerItem& item) {
    return UsageCountOf(usage, item, IsListMode() ? std::optional(lineIds.second) : std::nullopt);
}

long CDestinationLineEntries::ListItemIndex(const MixerItem& item) const {
    if (!IsListMode()) return -1;
    long index = 0;
    for (const CAdjustMixer* row : listItemRows) {
        if (&row->Item() == &item) return index;
        ++index;
    }
    return -1;
}

bool CDestinationLineEntries::IsDestinationRow(const CAdjustMixer* row) const {
    for (const CAdjustMixer* own : destinationRows)
        if (own == row) return true;
    return false;
}

CAdjustMixer* CDestinationLineEntries::RowOf(const MixerItem& item) {
    for (CAdjustMixer& row : rows)
        if (&row.Item() == &item) return &row;
    return nullptr;
}
