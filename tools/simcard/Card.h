#pragma once
// The simulated sound card as it lives in the shared memory of a session: plain records of fixed
// size, without pointers, so that every process can read them at whatever address its view has.
// Lines and controls are kept in the order they were added; a destination's index and a source's
// index within its destination follow from that order.
#include <windows.h>

#include <mmsystem.h>

#include "tools/simcard/SimCardApi.h"

#include <cstddef>
#include <vector>

namespace simcard {

constexpr UINT kMaxDevices = 8;
constexpr UINT kMaxLines = 32;    // per device, destinations and sources together
constexpr UINT kMaxControls = 96; // per device
constexpr UINT kMaxChannels = 8;
constexpr UINT kMaxItems = 16;
constexpr UINT kMaxValues = kMaxChannels * kMaxItems;
constexpr UINT kMaxCustomBytes = kMaxValues * sizeof(DWORD);
constexpr UINT kKeyChars = 24;
constexpr DWORD kNoLine = 0xFFFFFFFF;

// One item of a list control. The items of a multiplexer or mixer list show lines: the first
// parameter is the line's id, the second its component type, and the name follows the line's.
struct ListItem {
    DWORD param1;
    DWORD param2;
    BOOL showsLine;
    wchar_t name[MIXER_LONG_NAME_CHARS];
};

struct Control {
    DWORD id;
    DWORD lineId;
    DWORD type;
    DWORD flags; // MIXERCONTROL_CONTROLF_*
    DWORD items; // cMultipleItems; 0 unless MIXERCONTROL_CONTROLF_MULTIPLE
    DWORD minimum;
    DWORD maximum; // the bounds; signed types keep their LONG bit patterns
    DWORD steps;   // cSteps, or cbCustomData of a custom control
    wchar_t shortName[MIXER_SHORT_NAME_CHARS];
    wchar_t name[MIXER_LONG_NAME_CHARS];
    // Channel-major: all items of the first channel, then all of the second. A uniform control
    // keeps one channel. A custom control keeps its bytes here.
    DWORD values[kMaxValues];
    ListItem list[kMaxItems];
    SimCardWrite lastWrite; // what mixerSetControlDetails was last given; count 0 before
};

struct Target {
    DWORD type; // MIXERLINE_TARGETTYPE_*
    DWORD deviceId;
    WORD mid;
    WORD pid;
    MMVERSION version;
    wchar_t pname[MAXPNAMELEN];
};

struct Line {
    DWORD id;
    DWORD destinationId; // kNoLine for a destination
    DWORD componentType;
    DWORD channels;
    DWORD flags; // MIXERLINE_LINEF_*
    wchar_t key[kKeyChars];
    wchar_t shortName[MIXER_SHORT_NAME_CHARS];
    wchar_t name[MIXER_LONG_NAME_CHARS];
    Target target;

    bool IsSource() const { return destinationId != kNoLine; }
};

struct Device {
    DWORD uid; // stays with the device while indexes shift; open handles refer to it
    WORD mid;
    WORD pid;
    MMVERSION version;
    DWORD support;
    wchar_t name[MAXPNAMELEN];
    UINT lineCount;
    Line lines[kMaxLines];
    UINT controlCount;
    Control controls[kMaxControls];
    DWORD nextControlId;

    Line* FindLine(DWORD id);
    Control* FindControl(DWORD id);
    Line* Destination(UINT index);
    Line* Source(const Line& destination, UINT index);
    UINT DestinationCount() const;
    UINT SourceCount(const Line& destination) const;
    UINT ControlCount(const Line& line) const;
    // The index of a destination, or of a source within its destination.
    UINT IndexOf(const Line& line) const;
    // A line's destination index: its own for a destination.
    UINT DestinationIndexOf(const Line& line);

    // Changes that programs hear of: the ids of the lines and of the list controls that changed.
    struct Changes {
        std::vector<DWORD> lines;
        std::vector<DWORD> lists;
    };
    void RemoveControl(DWORD id);
    // Removes a line with its controls, a destination with its sources, and the list items that
    // show them; a list left without items goes too.
    void RemoveLine(DWORD id, Changes& changes);
    void RenameLine(Line& line, const wchar_t* newName, const wchar_t* shortName, Changes& changes);
};

// Channels that a control keeps values for, and values in all.
DWORD ChannelsOf(const Control& control, const Line& line);
DWORD ValueCountOf(const Control& control, const Line& line);
bool IsSigned(DWORD controlType);
bool IsCustom(DWORD controlType);
bool IsSingleSelect(DWORD controlType);
bool ShowsLines(DWORD controlType); // multiplexer and mixer lists

// Copies a text into a fixed field, cut to fit and always terminated.
template <std::size_t N>
void CopyName(wchar_t (&field)[N], const wchar_t* text) {
    std::size_t i = 0;
    for (; text && text[i] && i + 1 < N; ++i) field[i] = text[i];
    for (; i < N; ++i) field[i] = L'\0';
}

} // namespace simcard
