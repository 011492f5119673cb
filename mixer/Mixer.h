#pragma once
// The thin layer over the multimedia mixer functions: the one place that knows the structure
// sizes, the query flags, and how many values a control's details take (its channels times its
// items). Every call reports failure as false and leaves its output untouched or empty, so callers
// never go on with values that were not read.
#include <windows.h>

#include <mmsystem.h>

#include <vector>

namespace Mixer {

// The class of a control type (MIXERCONTROL_CT_CLASS_*).
inline DWORD ControlClass(DWORD controlType) {
    return controlType & MIXERCONTROL_CT_CLASS_MASK;
}
inline bool IsListClass(DWORD controlType) {
    return ControlClass(controlType) == MIXERCONTROL_CT_CLASS_LIST;
}
// A multiplexer or a single-select list: exactly one item is picked.
inline bool IsSingleSelect(DWORD controlType) {
    return controlType == MIXERCONTROL_CONTROLTYPE_MUX ||
           controlType == MIXERCONTROL_CONTROLTYPE_SINGLESELECT;
}
// A list whose items are source lines with controls of their own.
inline bool HasItemLines(DWORD controlType) {
    return controlType == MIXERCONTROL_CONTROLTYPE_MUX || controlType == MIXERCONTROL_CONTROLTYPE_MIXER;
}
inline bool IsDisabled(const MIXERCONTROLW& control) {
    return (control.fdwControl & MIXERCONTROL_CONTROLF_DISABLED) != 0;
}

// How the details of one control are laid out: `channels` values per item, `items` items, the
// first channel of item k at index k × channels. A uniform control has one channel; a line that
// reports no channel is taken as having one, so that stepping by channels always advances.
struct ControlShape {
    DWORD controlId = 0;
    DWORD channels = 1;
    DWORD items = 1;
    DWORD multipleItems = 0; // cMultipleItems as passed: the item count of a MULTIPLE control, else 0

    DWORD ValueCount() const { return channels * items; }
};

// Channels and items of a control on its line. `withItems` false reads only the first item's
// channels, as a fader or switch is read. A shape whose value count would be absurd (a driver
// reporting thousands of channels or items) is refused.
bool ShapeOf(const MIXERCONTROLW& control, const MIXERLINEW& line, bool withItems, ControlShape& shape);

// Owns a handle from mixerOpen; the destructor closes it.
class Handle {
public:
    Handle() = default;
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    // Opens the device; with a window, the mixer posts it MM_MIXM_LINE_CHANGE and
    // MM_MIXM_CONTROL_CHANGE for every change of the device's lines and controls.
    bool Open(UINT deviceId, HWND callbackWindow);
    void Close();

    HMIXER Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HMIXER handle_{};
};

UINT DeviceCount();
bool DeviceCaps(UINT deviceId, MIXERCAPSW& caps);

// The queries on an open handle. The handle goes to every call as the mixer object itself, with
// no object-type flag.
class Device {
public:
    explicit Device(HMIXER handle) : handle_(handle) {}

    bool DestinationLine(DWORD destination, MIXERLINEW& line) const;
    bool SourceLine(DWORD destination, DWORD source, MIXERLINEW& line) const;
    bool LineById(DWORD lineId, MIXERLINEW& line) const;
    // Every control of the line, in the order the driver reports them; empty for a line without.
    bool LineControls(const MIXERLINEW& line, std::vector<MIXERCONTROLW>& controls) const;
    bool ControlById(DWORD lineId, DWORD controlId, MIXERCONTROLW& control) const;

    // Unsigned and boolean details are both one DWORD per value.
    bool ReadValues(const ControlShape& shape, std::vector<DWORD>& values) const;
    // The values of a fader or a switch: as ReadValues, and false unless every channel of the
    // first item has one (a driver may report a multiple control without items).
    bool ReadChannelValues(const ControlShape& shape, std::vector<DWORD>& values) const;
    bool WriteValues(const ControlShape& shape, const std::vector<DWORD>& values) const;
    bool ReadListTexts(const ControlShape& shape, std::vector<MIXERCONTROLDETAILS_LISTTEXTW>& texts) const;

    // The line `lineId`, its control `controlId` and the control's shape, with all its items or
    // the first only.
    bool ReadControlOfLine(DWORD lineId, DWORD controlId, bool withItems, MIXERCONTROLW& control,
                           ControlShape& shape) const;

private:
    HMIXER handle_;
};

// A list control (a multiplexer, a mixer or a select list) as the mixer reports it: the text and
// the values of each item. Item i's channels are values i * channels to i * channels + channels - 1.
class ListControl {
public:
    bool Read(const Device& device, const MIXERLINEW& line, const MIXERCONTROLW& control);
    bool ReadById(const Device& device, DWORD lineId, DWORD controlId);
    bool Write(const Device& device) const { return device.WriteValues(shape_, values_); }

    const MIXERCONTROLW& Control() const { return control_; }
    bool IsSingleSelect() const { return Mixer::IsSingleSelect(control_.dwControlType); }
    bool HasItemLines() const { return Mixer::HasItemLines(control_.dwControlType); }
    bool IsDisabled() const { return Mixer::IsDisabled(control_); }

    DWORD ItemCount() const { return shape_.items; }
    const MIXERCONTROLDETAILS_LISTTEXTW& ItemText(DWORD item) const { return texts_[item * shape_.channels]; }
    // The item's first channel is 1: it is picked.
    bool IsOn(DWORD item) const { return values_[item * shape_.channels] == 1; }
    // Some channel of the item is 1: it counts as picked.
    bool IsPicked(DWORD item) const;
    DWORD PickedCount() const;
    void SetItem(DWORD item, bool picked);

private:
    MIXERCONTROLW control_{};
    ControlShape shape_;
    std::vector<MIXERCONTROLDETAILS_LISTTEXTW> texts_;
    std::vector<DWORD> values_;
};

} // namespace Mixer
