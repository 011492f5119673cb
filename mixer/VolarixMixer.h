#pragma once
// The program's shared enumerations. Their values are stored in the registry and compared as
// numbers, so they never change.

namespace VolarixMixer {

// The keys by which a line's entries are arranged; the commands 314 to 317 and 319 choose them.
enum MixerSortCriteria : unsigned long {
    SortByName = 1,
    SortBySwitch = 2,
    SortByFader = 3,
    SortByBalance = 4,
    SortByDriverOrder = 5,
};

// The main window's six views.
enum AppearanceMode : unsigned long {
    Standard = 0,
    Minimal2 = 1,
    Minimal1 = 2,
    Minimal1Lines = 3,
    Minimal1Mixers = 4,
    Minimal1Faders = 5,
};

// How the main window behaves towards the mouse and while the user is idle. The Agile modes move
// out of the pointer's way; the Fade and Hide modes react to idleness.
enum OperationMode : unsigned long {
    Fixed = 0,
    FixedFade = 1,
    FixedHide = 2,
    Agile = 3,
    AgileFade = 4,
    AgileHide = 5,
};

inline bool IsMinimal1View(AppearanceMode mode) {
    return mode >= Minimal1;
}
inline bool IsAgileMode(OperationMode mode) {
    return mode >= Agile;
}
inline bool IsIdleMode(OperationMode mode) {
    return mode != Fixed && mode != Agile;
}

} // namespace VolarixMixer
