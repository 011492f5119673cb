#pragma once
// What a fader row asks of the window that owns its entry. A row never reaches the mixer itself:
// it turns the user's action into one of these calls on its record's `owner`, and the mixer's
// change notification brings the result back to the row (the entries window re-reads the control).
#include "library/List.h"

struct MixerItem;

class MixerControl {
public:
    // Inverts the entry's switch, or picks the entry's item of a selector. The row shows the new
    // state only when the notification has re-read it. False when nothing could be written.
    virtual bool ToggleSwitch(MixerItem& item) = 0;
    // Writes the channel values, given in the record's current bounds, and stores what the mixer
    // reads back into the record. False when nothing was written.
    virtual bool SetFaderValues(MixerItem& item, const MList<unsigned long>& values) = 0;
    // Whether the row draws its entry as active: not muted, and the picked item of a selector.
    virtual bool IsEntryActive(const MixerItem& item) = 0;
    // Redraws the rows whose activity depends on this entry's switch.
    virtual void InvalidateDependentEntries(const MixerItem& item) = 0;
    // Whether `a` comes before `b` in the order the mixer reported them (reversed when `direction`
    // is false).
    virtual bool IsBeforeInDriverOrder(const MixerItem& a, const MixerItem& b, bool direction) = 0;
    virtual unsigned long GetUsageCount(const MixerItem& item) = 0;

protected:
    ~MixerControl() = default;
};
