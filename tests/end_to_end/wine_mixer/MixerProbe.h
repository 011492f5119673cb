#pragma once
// What a test and the mixer probe library share. Wine keeps a mixer level inside the process that
// set it, so the level that a program wrote can only be read in that program: the library is
// hooked into the program's window thread and reads the mixer there when the test asks.
#include <windows.h>

#include <mmsystem.h>

inline constexpr wchar_t kMixerProbeMapping[] = L"VolarixTestMixerProbe";
// The hook procedure that the library exports, for SetWindowsHookEx with WH_GETMESSAGE.
inline constexpr char kMixerProbeHook[] = "ProbeMixer";

// A named mapping of this record is shared by the test and the probe. The test names the device,
// raises `asked` and wakes the thread; the probe reads the first destination of the first device
// of that name and then sets `answered` to `asked`.
struct MixerProbeExchange {
    volatile LONG asked;
    volatile LONG answered;
    wchar_t device[MAXPNAMELEN];
    BOOL read;    // whether the device, its volume and its mute were found and read
    DWORD volume; // the first channel
    BOOL mute;
};

// Opens the first mixer device of that name; the caller closes it.
inline HMIXER OpenMixerNamed(const wchar_t* name) {
    for (UINT id = 0; id < mixerGetNumDevs(); ++id) {
        MIXERCAPSW caps{};
        HMIXER mixer{};
        if (mixerGetDevCapsW(id, &caps, sizeof caps) == MMSYSERR_NOERROR && lstrcmpW(caps.szPname, name) == 0)
            return mixerOpen(&mixer, id, 0, 0, MIXER_OBJECTF_MIXER) == MMSYSERR_NOERROR ? mixer : nullptr;
    }
    return nullptr;
}

// The control of that type on the device's first destination line.
inline bool DestinationControl(HMIXER mixer, DWORD type, MIXERCONTROLW& control) {
    const auto object = reinterpret_cast<HMIXEROBJ>(mixer);
    MIXERLINEW line{};
    line.cbStruct = sizeof line;
    if (mixerGetLineInfoW(object, &line, MIXER_GETLINEINFOF_DESTINATION) != MMSYSERR_NOERROR) return false;
    control = {};
    control.cbStruct = sizeof control;
    MIXERLINECONTROLSW controls{};
    controls.cbStruct = sizeof controls;
    controls.dwLineID = line.dwLineID;
    controls.dwControlType = type;
    controls.cControls = 1;
    controls.cbmxctrl = sizeof control;
    controls.pamxctrl = &control;
    return mixerGetLineControlsW(object, &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE) == MMSYSERR_NOERROR;
}

// Reads or writes a control as one value for every channel; unsigned and boolean details are
// both one DWORD.
inline bool ControlValue(HMIXER mixer, const MIXERCONTROLW& control, DWORD& value, bool write) {
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = control.dwControlID;
    details.cChannels = 1;
    details.cbDetails = sizeof value;
    details.paDetails = &value;
    const auto object = reinterpret_cast<HMIXEROBJ>(mixer);
    return (write ? mixerSetControlDetails(object, &details, MIXER_SETCONTROLDETAILSF_VALUE)
                  : mixerGetControlDetailsW(object, &details, MIXER_GETCONTROLDETAILSF_VALUE)) ==
           MMSYSERR_NOERROR;
}
