#pragma once
// The control interface of the simulated sound card: the functions that winmm.dll exports beside
// the mixer functions, for tests and tools that drive the card while programs run on it. Each one
// acts on the card that every process of the same session shares (see SharedState.h); devices are
// named by their current index, lines and controls by their ids.
//
// Changes made here reach the programs as the driver's changes would: every window that opened
// the device receives MM_MIXM_CONTROL_CHANGE or MM_MIXM_LINE_CHANGE, and adding or removing a
// device posts WM_DEVICECHANGE (DBT_DEVNODES_CHANGED) to every top-level window of the session's
// processes.

#include <windows.h>

#include <mmsystem.h>

#define SIMCARD_NONE 0xFFFFFFFFu
#define SIMCARD_ANY 0xFFFFFFFFu
#define SIMCARD_ALWAYS 0xFFFFFFFFu
#define SIMCARD_MAX_VALUES 128u

// The mixer functions, as the call log and the injected failures name them. The ANSI and wide
// forms of a function share one number.
enum SimCardFunction : DWORD {
    SIMCARD_GETNUMDEVS = 1,
    SIMCARD_GETDEVCAPS,
    SIMCARD_OPEN,
    SIMCARD_CLOSE,
    SIMCARD_GETLINEINFO,
    SIMCARD_GETLINECONTROLS,
    SIMCARD_GETCONTROLDETAILS,
    SIMCARD_SETCONTROLDETAILS,
    SIMCARD_GETID,
    SIMCARD_MESSAGE,
};

// Makes calls of one function fail with a chosen error once their arguments have passed the
// checks: the next `count` matching calls (SIMCARD_ALWAYS: every one). A call matches when its
// device, line and control are those given, each SIMCARD_ANY matching everything. A call that
// names a control matches its control's line too. mixerGetNumDevs "fails" by reporting 0 devices.
struct SimCardFault {
    DWORD function;
    DWORD device;
    DWORD lineId;
    DWORD controlId;
    DWORD count;
    MMRESULT error;
};

// Makes calls fail at random, each call of the chosen functions that has passed its checks and
// met no failure of SimCardFailCalls failing with a chance of `perMille` in a thousand, with one
// of the given errors. `functions` holds a bit (1 << SIMCARD_...) for each function that may fail.
// The same seed gives the same failures to the same sequence of calls; `perMille` 0 stops them.
struct SimCardRandomFaults {
    DWORD functions;
    DWORD perMille;
    DWORD seed;
    DWORD errorCount; // 1 to 4
    MMRESULT errors[4];
};

// One mixer call as the card saw it.
struct SimCardCall {
    DWORD function;
    BOOL ansi;
    DWORD processId;
    DWORD device; // index of the device the call reached, SIMCARD_NONE when it reached none
    DWORD flags;  // the call's flags argument; mixerMessage's message

    DWORD lineId;    // the line the call named or reached, SIMCARD_NONE when none
    DWORD controlId; // the control the call named, SIMCARD_NONE when none
    DWORD channels;  // cChannels and cMultipleItems of a details call
    DWORD items;
    MMRESULT result;
    DWORD valueCount; // values given to mixerSetControlDetails (the first 16 are kept here)
    DWORD values[16];
};

// The GDI objects of a process: in all, and by their type as GetObjectType names it (OBJ_PEN 1
// to OBJ_COLORSPACE 14).
struct SimCardGdiCount {
    UINT total;
    UINT byType[16];
};

// The values last given to mixerSetControlDetails for one control, as passed: `channels` groups
// of `items` values (channel-major, as the mixer interface lays them out).
struct SimCardWrite {
    DWORD processId;
    DWORD channels;
    DWORD items;
    DWORD count;
    DWORD values[SIMCARD_MAX_VALUES];
};

extern "C" {
// Replaces every device with those of a card description; forgets injected failures, the call
// log and open handles' devices (their later calls give MMSYSERR_NODRIVER). Meant for the start of
// a test, before programs open the card. A null text loads the built-in card. On failure the card
// is left as it was and `error` receives the parser's message.
BOOL WINAPI SimCardLoadCard(LPCWSTR text, LPWSTR error, UINT errorChars);
BOOL WINAPI SimCardLoadCardFile(LPCWSTR path, LPWSTR error, UINT errorChars);
// The message of this process's last failed control call, or of the card named by VX_SIMCARD
// when it could not be loaded; returns its length, 0 when there is none.
UINT WINAPI SimCardLastError(LPWSTR text, UINT chars);

// The id of a line named by its key in the card or its name; SIMCARD_NONE when there is none.
DWORD WINAPI SimCardFindLine(UINT device, LPCWSTR line);
// The id of a control of a line (null: any line) named by its name or its kind ("volume",
// "mute", ...); the first in the line's order. SIMCARD_NONE when there is none.
DWORD WINAPI SimCardFindControl(UINT device, LPCWSTR line, LPCWSTR control);

// A control's values, channel-major; returns how many it holds (0: no such control) and copies
// at most `count`.
UINT WINAPI SimCardGetValues(UINT device, DWORD controlId, DWORD* values, UINT count);
// Sets a control's values as the driver would: unchecked against the bounds or the rules of a
// selector, so a test can show a program what a faulty driver reports. `count` is 1 (every
// value) or the number the control holds. Notifies every opener, also when nothing changed.
BOOL WINAPI SimCardSetValues(UINT device, DWORD controlId, const DWORD* values, UINT count);
// Sets a control's flags (MIXERCONTROL_CONTROLF_DISABLED is the one worth changing).
BOOL WINAPI SimCardSetControlFlags(UINT device, DWORD controlId, DWORD flags);
BOOL WINAPI SimCardRenameControl(UINT device, DWORD controlId, LPCWSTR name, LPCWSTR shortName);
// Renames a line; the items of selectors that show it are renamed with it. A null short name
// is taken from the name.
BOOL WINAPI SimCardRenameLine(UINT device, DWORD lineId, LPCWSTR name, LPCWSTR shortName);
// Posts a notification (MM_MIXM_LINE_CHANGE or MM_MIXM_CONTROL_CHANGE) to every opener of the
// device without changing anything.
BOOL WINAPI SimCardNotify(UINT device, UINT message, DWORD id);

// Adds a control to a line, described as in a card ("onoff \"Loudness\" = on"); returns its id.
DWORD WINAPI SimCardAddControl(UINT device, DWORD lineId, LPCWSTR description);
BOOL WINAPI SimCardRemoveControl(UINT device, DWORD controlId);
// Adds a source to a destination, or with SIMCARD_NONE a destination, described as in a card: the
// line's statement, then its controls, one a line. Returns the new line's id.
DWORD WINAPI SimCardAddLine(UINT device, DWORD destinationId, LPCWSTR description);
// Removes a source, or a destination with all its sources, with the lines' controls and the
// selector items that show them.
BOOL WINAPI SimCardRemoveLine(UINT device, DWORD lineId);
// Appends a device described as in a card; returns its index.
UINT WINAPI SimCardAddDevice(LPCWSTR description);
BOOL WINAPI SimCardRemoveDevice(UINT device);

BOOL WINAPI SimCardFailCalls(const SimCardFault* fault);
// Forgets the failures of SimCardFailCalls and stops the random ones.
void WINAPI SimCardClearFaults();
BOOL WINAPI SimCardFailAtRandom(const SimCardRandomFaults* faults);

// Writes the card refused for what they were given since the card was loaded: values outside a
// control's bounds, a single-select list without exactly one item on a channel, a meter written,
// or a channel, item or size count that the control does not have. A faulty driver or a vanished
// control does not count, nor does a failure the card was told to give. `first` receives the
// first such call when there was one.
UINT WINAPI SimCardRefusedWrites(SimCardCall* first);

// The number of GDI objects of a process of the session, counted inside it: GetGuiResources
// answers 0 under Wine, but a process can count its own objects. The card counts at the next
// mixer call that the process makes after the request, and keeps the answer until the next
// request; SimCardGdiObjects is FALSE until then.
BOOL WINAPI SimCardRequestGdiObjects(DWORD processId);
BOOL WINAPI SimCardGdiObjects(DWORD processId, SimCardGdiCount* objects);

// Mixer handles open in one process (0: in every process that still runs).
UINT WINAPI SimCardOpenHandles(DWORD processId);

// The call log: the number of mixer calls since the card was loaded or the log cleared, and one
// of the last 256 of them by its number (0 the first).
UINT WINAPI SimCardCallCount();
BOOL WINAPI SimCardGetCall(UINT index, SimCardCall* call);
void WINAPI SimCardClearCalls();
BOOL WINAPI SimCardGetLastWrite(UINT device, DWORD controlId, SimCardWrite* write);
}
