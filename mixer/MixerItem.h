#pragma once
// One entry of a destination line, shown as one fader row: a mixer line with its main volume and
// mute, a further fader or switch control of a line, or one item of a selector (the multiplexer
// or mixer list of a recording destination). The entries window builds the records; from then on
// the row that shows one owns it.
#include <windows.h>

#include <mmsystem.h>

#include "library/List.h"
#include "library/String.h"

class MixerControl;

// Levels group rows and drive the Advanced and Extended filters. Every entry the program builds
// is Basic, so each group holds one row and no filter hides anything.
enum class MixerEntryLevel : unsigned long { Basic = 0, Advanced = 1, Extended = 2 };

inline constexpr unsigned long kNoMaximum = 0xFFFFFFFF;

// The entry's fader. An entry has a fader exactly when `values` is not empty.
struct FaderBlock {
    Pair<unsigned long, unsigned long> control{0, 0};         // dwControlID, dwControlType
    Pair<unsigned long, unsigned long> bounds{0, kNoMaximum}; // dwMinimum, dwMaximum
    MList<unsigned long> values;                              // one per channel, in channel order
    bool enabled = false; // the control is not MIXERCONTROL_CONTROLF_DISABLED

    bool HasValues() const { return values.GetCount() != 0; }
    // What a failed read leaves: no values, not enabled, the widest bounds; the ids stay.
    void Clear();
};

// The entry's switch control, or for a selector item the selector's state and the item's pick.
// An entry has a switch control exactly when `control.first` is set; a selector item has none of
// its own (the entries window keeps the selector's id).
struct SwitchBlock {
    bool enabled = false;      // the control (or the selector) is not disabled
    bool singleSelect = false; // an item of a multiplexer or single-select list
    bool on = false;           // switch: its first channel is not 0; item: it is picked
    Pair<bool, Pair<unsigned long, unsigned long>> control{false, Pair<unsigned long, unsigned long>{0, 0}};

    bool HasControl() const { return control.first; }
    unsigned long ControlId() const { return control.second.first; }
    unsigned long ControlType() const { return control.second.second; }
};

struct MixerItem {
    MixerItem(unsigned long lineId_, const MStringEx<wchar_t>& name_);
    MixerItem(const MixerItem&) = delete;
    MixerItem& operator=(const MixerItem&) = delete;

    MixerControl* owner = nullptr; // set by the row that shows the entry
    HWND* window = nullptr;        // that row's window handle
    MixerEntryLevel level = MixerEntryLevel::Basic;
    unsigned long lineId; // dwLineID; for a selector item the dwParam1 of its text
    MStringEx<wchar_t> name;
    FaderBlock faderBlock;
    SwitchBlock switchBlock;

    // Every field in turn; records of two rows differ at least in `window`.
    bool operator==(const MixerItem& other) const;

    bool HasFader() const { return faderBlock.HasValues(); }
    bool HasSwitchControl() const { return switchBlock.HasControl(); }
    unsigned long ChannelValueCount() const { return faderBlock.values.GetCount(); }

    // The louder of the first two channels as 0 to 100; 0 without values or with an empty range.
    unsigned long GetFaderPosition() const;
    bool IsFaderAtZero() const { return !HasFader() || GetFaderPosition() == 0; }
    // Where the balance marker stands for a centre at `centre`; needs two channel values.
    unsigned long GetBalanceMarker(unsigned long centre) const;
    // The quieter over the louder of the first two channels: 1.0 is centred. Needs two values.
    double GetChannelRatio() const;
    // The smaller and the larger of the first two channel values (the only one when there is one).
    unsigned long GetMinChannelValue() const;
    unsigned long GetMaxChannelValue() const;

    void SetChannelValues(unsigned long count, const unsigned long* channelValues);

    // What a read of the entry's fader control gives it: the control's ids, bounds and state and
    // the first `count` of the values.
    void SetFader(const MIXERCONTROLW& control, const unsigned long* channelValues, unsigned long count);
    // What a read of the entry's switch control gives it.
    void SetSwitch(const MIXERCONTROLW& control, bool switchOn);
};

// A channel value read in bounds `from`, expressed in bounds `to`: the same share of the range,
// always within `to`. A value outside `from` counts as its nearer end; a range of nothing counts
// as its minimum.
unsigned long RescaleChannelValue(unsigned long value, const Pair<unsigned long, unsigned long>& from,
                                  const Pair<unsigned long, unsigned long>& to);
// The level given to a channel for which no value was asked: a third of the range, but never
// below the minimum.
unsigned long DefaultChannelValue(const Pair<unsigned long, unsigned long>& bounds);

bool FaderBlockEquals(const FaderBlock& a, const FaderBlock& b);
bool SwitchBlockEquals(const SwitchBlock& a, const SwitchBlock& b);
bool ChannelValuesEqual(const MixerItem& a, const MixerItem& b);

// Whether `fresh`, just read from the mixer, describes the entry that `shown` describes: same
// level, line, name, and the same fader and switch controls. Values and states may differ.
bool IsSameEntry(const MixerItem& shown, const MixerItem& fresh);

// Whether the entry's switch lets it count as active: no usable switch, a picked selector item,
// an unmuted Mute, or any other switch that is on.
bool IsSwitchActive(const MixerItem& item);
