#include "mixer/MixerItem.h"

#include <mmsystem.h>

#include <algorithm>

#include "mixer/FaderMath.h"

namespace {

FaderMath::FaderBounds BoundsOf(const FaderBlock& fader) {
    return {fader.bounds.first, fader.bounds.second};
}

// The first two channel values; the only one twice for a single channel.
FaderMath::ChannelPair FirstTwo(const FaderBlock& fader) {
    const unsigned long* first = fader.values.GetAt(0);
    const unsigned long* second = fader.values.GetAt(1);
    if (!first) return {};
    return {*first, second ? *second : *first};
}

} // namespace

void FaderBlock::Clear() {
    enabled = false;
    values.RemoveAll();
    bounds.first = 0;
    bounds.second = kNoMaximum;
}

MixerItem::MixerItem(unsigned long lineId_, const MStringEx<wchar_t>& name_) : lineId(lineId_), name(name_) {}

bool MixerItem::operator==(const MixerItem& other) const {
    return owner == other.owner && window == other.window && level == other.level && lineId == other.lineId &&
           name.Equals(other.name) && FaderBlockEquals(faderBlock, other.faderBlock) &&
           SwitchBlockEquals(switchBlock, other.switchBlock);
}

unsigned long MixerItem::GetFaderPosition() const {
    if (!HasFader()) return 0;
    const FaderMath::ChannelPair values = FirstTwo(faderBlock);
    return FaderMath::FaderPosition(BoundsOf(faderBlock), std::max(values.first, values.second));
}

unsigned long MixerItem::GetBalanceMarker(unsigned long centre) const {
    const FaderMath::ChannelPair values = FirstTwo(faderBlock);
    return FaderMath::BalanceMarker(values.first, values.second, centre);
}

double MixerItem::GetChannelRatio() const {
    const FaderMath::ChannelPair values = FirstTwo(faderBlock);
    return FaderMath::ChannelRatio(values.first, values.second);
}

unsigned long MixerItem::GetMinChannelValue() const {
    const FaderMath::ChannelPair values = FirstTwo(faderBlock);
    return std::min(values.first, values.second);
}

unsigned long MixerItem::GetMaxChannelValue() const {
    const FaderMath::ChannelPair values = FirstTwo(faderBlock);
    return std::max(values.first, values.second);
}

void MixerItem::SetChannelValues(unsigned long count, const unsigned long* channelValues) {
    faderBlock.values.RemoveAll();
    for (unsigned long i = 0; i < count; ++i) faderBlock.values.Emplace(channelValues[i]);
    faderBlock.values.BuildIndex();
}

void MixerItem::SetFader(const MIXERCONTROLW& control, const unsigned long* channelValues,
                         unsigned long count) {
    faderBlock.control.first = control.dwControlID;
    faderBlock.control.second = control.dwControlType;
    SetChannelValues(count, channelValues);
    faderBlock.enabled = (control.fdwControl & MIXERCONTROL_CONTROLF_DISABLED) == 0;
    faderBlock.bounds.first = control.Bounds.dwMinimum;
    faderBlock.bounds.second = control.Bounds.dwMaximum;
}

void MixerItem::SetSwitch(const MIXERCONTROLW& control, bool switchOn) {
    switchBlock.enabled = (control.fdwControl & MIXERCONTROL_CONTROLF_DISABLED) == 0;
    switchBlock.on = switchOn;
    switchBlock.control.first = true;
    switchBlock.control.second.first = control.dwControlID;
    switchBlock.control.second.second = control.dwControlType;
}

unsigned long RescaleChannelValue(unsigned long value, const Pair<unsigned long, unsigned long>& from,
                                  const Pair<unsigned long, unsigned long>& to) {
    if (to.second <= to.first) return to.first;
    if (from.second <= from.first) return to.first;
    const unsigned long inFrom = std::clamp(value, from.first, from.second);
    // Both factors fit 32 bits, so the product fits 64; the quotient is at most the range of `to`.
    const unsigned long long share = static_cast<unsigned long long>(inFrom - from.first) *
                                     (to.second - to.first) / (from.second - from.first);
    return to.first + static_cast<unsigned long>(share);
}

unsigned long DefaultChannelValue(const Pair<unsigned long, unsigned long>& bounds) {
    if (bounds.second <= bounds.first) return bounds.first;
    // A third of the range counted from 0, as the level is for the usual minimum of 0; a raised
    // minimum that lies above it is the nearest level the control takes.
    return std::max(bounds.first, (bounds.second - bounds.first) / 3);
}

bool FaderBlockEquals(const FaderBlock& a, const FaderBlock& b) {
    return a.control.second == b.control.second && a.control.first == b.control.first &&
           a.bounds.second == b.bounds.second && a.bounds.first == b.bounds.first &&
           UnsignedListEquals(a.values, b.values) && a.enabled == b.enabled;
}

bool SwitchBlockEquals(const SwitchBlock& a, const SwitchBlock& b) {
    return a.enabled == b.enabled && a.singleSelect == b.singleSelect && a.on == b.on &&
           a.ControlType() == b.ControlType() && a.ControlId() == b.ControlId() &&
           a.HasControl() == b.HasControl();
}

bool ChannelValuesEqual(const MixerItem& a, const MixerItem& b) {
    return UnsignedListEquals(a.faderBlock.values, b.faderBlock.values);
}

bool IsSameEntry(const MixerItem& shown, const MixerItem& fresh) {
    if (shown.level != fresh.level || shown.lineId != fresh.lineId || !shown.name.Equals(fresh.name))
        return false;
    if (shown.HasFader() != fresh.HasFader()) return false;
    if (shown.HasFader() && (shown.faderBlock.control.first != fresh.faderBlock.control.first ||
                             shown.faderBlock.control.second != fresh.faderBlock.control.second))
        return false;
    if (shown.HasSwitchControl() != fresh.HasSwitchControl()) return false;
    return !shown.HasSwitchControl() || (shown.switchBlock.ControlId() == fresh.switchBlock.ControlId() &&
                                         shown.switchBlock.ControlType() == fresh.switchBlock.ControlType());
}

bool IsSwitchActive(const MixerItem& item) {
    const SwitchBlock& block = item.switchBlock;
    if (!block.enabled) return true;
    if (block.singleSelect) return block.on;
    if (block.ControlType() == MIXERCONTROL_CONTROLTYPE_MUTE) return !block.on;
    return block.on;
}
