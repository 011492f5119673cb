#include "tools/simcard/Card.h"

#include <algorithm>

namespace simcard {

Line* Device::FindLine(DWORD id) {
    for (UINT i = 0; i < lineCount; ++i)
        if (lines[i].id == id) return &lines[i];
    return nullptr;
}

Control* Device::FindControl(DWORD id) {
    for (UINT i = 0; i < controlCount; ++i)
        if (controls[i].id == id) return &controls[i];
    return nullptr;
}

Line* Device::Destination(UINT index) {
    for (UINT i = 0; i < lineCount; ++i)
        if (!lines[i].IsSource() && index-- == 0) return &lines[i];
    return nullptr;
}

Line* Device::Source(const Line& destination, UINT index) {
    for (UINT i = 0; i < lineCount; ++i)
        if (lines[i].destinationId == destination.id && index-- == 0) return &lines[i];
    return nullptr;
}

UINT Device::DestinationCount() const {
    UINT count = 0;
    for (UINT i = 0; i < lineCount; ++i) count += lines[i].IsSource() ? 0 : 1;
    return count;
}

UINT Device::SourceCount(const Line& destination) const {
    UINT count = 0;
    for (UINT i = 0; i < lineCount; ++i) count += lines[i].destinationId == destination.id ? 1 : 0;
    return count;
}

UINT Device::ControlCount(const Line& line) const {
    UINT count = 0;
    for (UINT i = 0; i < controlCount; ++i) count += controls[i].lineId == line.id ? 1 : 0;
    return count;
}

UINT Device::IndexOf(const Line& line) const {
    UINT index = 0;
    for (UINT i = 0; i < lineCount && &lines[i] != &line; ++i)
        if (lines[i].destinationId == line.destinationId) ++index;
    return index;
}

UINT Device::DestinationIndexOf(const Line& line) {
    if (!line.IsSource()) return IndexOf(line);
    const Line* destination = FindLine(line.destinationId);
    return destination ? IndexOf(*destination) : 0;
}

void Device::RemoveControl(DWORD id) {
    Control* control = FindControl(id);
    if (!control) return;
    std::copy(control + 1, controls + controlCount, control);
    --controlCount;
}

namespace {

// Takes item `k` out of a list; a single-select list whose selection it was selects its first
// item, as a driver would.
void RemoveItem(Control& control, const Line& line, DWORD k) {
    const DWORD channels = ChannelsOf(control, line), items = control.items;
    DWORD kept = 0;
    for (DWORD c = 0; c < channels; ++c)
        for (DWORD j = 0; j < items; ++j)
            if (j != k) control.values[kept++] = control.values[c * items + j];
    std::copy(control.list + k + 1, control.list + items, control.list + k);
    control.items = items - 1;
    if (!IsSingleSelect(control.type) || control.items == 0) return;
    for (DWORD c = 0; c < channels; ++c) {
        DWORD* first = control.values + c * control.items;
        if (std::none_of(first, first + control.items, [](DWORD v) { return v != 0; })) first[0] = 1;
    }
}

} // namespace

void Device::RemoveLine(DWORD id, Changes& changes) {
    Line* line = FindLine(id);
    if (!line) return;
    if (!line->IsSource()) {
        while (Line* source = Source(*line, 0)) RemoveLine(source->id, changes);
        line = FindLine(id);
        changes.lines.push_back(id);
    } else {
        changes.lines.push_back(line->destinationId);
    }
    for (UINT i = controlCount; i-- > 0;)
        if (controls[i].lineId == id) RemoveControl(controls[i].id);
    for (UINT i = controlCount; i-- > 0;) {
        Control& control = controls[i];
        for (DWORD k = control.items; k-- > 0;) {
            if (!control.list[k].showsLine || control.list[k].param1 != id) continue;
            RemoveItem(control, *FindLine(control.lineId), k);
            changes.lists.push_back(control.id);
        }
        if ((control.flags & MIXERCONTROL_CONTROLF_MULTIPLE) && control.items == 0) {
            changes.lines.push_back(control.lineId);
            RemoveControl(control.id);
        }
    }
    std::copy(line + 1, lines + lineCount, line);
    --lineCount;
}

void Device::RenameLine(Line& line, const wchar_t* newName, const wchar_t* shortName, Changes& changes) {
    CopyName(line.name, newName);
    CopyName(line.shortName, shortName ? shortName : newName);
    changes.lines.push_back(line.id);
    for (UINT i = 0; i < controlCount; ++i) {
        Control& control = controls[i];
        for (DWORD k = 0; k < control.items; ++k) {
            if (!control.list[k].showsLine || control.list[k].param1 != line.id) continue;
            CopyName(control.list[k].name, newName);
            changes.lists.push_back(control.id);
        }
    }
}

DWORD ChannelsOf(const Control& control, const Line& line) {
    if (IsCustom(control.type)) return 1;
    return (control.flags & MIXERCONTROL_CONTROLF_UNIFORM) ? 1 : line.channels;
}

DWORD ValueCountOf(const Control& control, const Line& line) {
    if (IsCustom(control.type)) return (control.steps + sizeof(DWORD) - 1) / sizeof(DWORD);
    return ChannelsOf(control, line) * (control.items ? control.items : 1);
}

bool IsSigned(DWORD controlType) {
    switch (controlType & MIXERCONTROL_CT_UNITS_MASK) {
    case MIXERCONTROL_CT_UNITS_SIGNED:
    case MIXERCONTROL_CT_UNITS_DECIBELS:
        return true;
    default:
        return false;
    }
}

bool IsCustom(DWORD controlType) {
    return (controlType & MIXERCONTROL_CT_CLASS_MASK) == MIXERCONTROL_CT_CLASS_CUSTOM;
}

bool IsSingleSelect(DWORD controlType) {
    return controlType == MIXERCONTROL_CONTROLTYPE_MUX ||
           controlType == MIXERCONTROL_CONTROLTYPE_SINGLESELECT;
}

bool ShowsLines(DWORD controlType) {
    return controlType == MIXERCONTROL_CONTROLTYPE_MUX || controlType == MIXERCONTROL_CONTROLTYPE_MIXER;
}

} // namespace simcard
