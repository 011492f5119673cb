#pragma once
// The state of the simulated card that every process of a session shares: the devices, the open
// mixer handles with their callback windows, the injected failures and the call log, in a named
// file mapping guarded by a named mutex.
//
// A session is a family of processes: the first process that loads the DLL without finding
// VX_SIMCARD_SESSION in its environment names a session after itself and puts the name there, so
// the programs it starts share its card while test programs running side by side in one Wine
// prefix each have their own. Setting VX_SIMCARD_SESSION beforehand joins processes started
// apart. The first process of a session creates the card, from the file that VX_SIMCARD names or
// else the built-in card; it lasts until the last process of the session has ended.
#include "tools/simcard/Card.h"

#include <string>
#include <string_view>
#include <vector>

namespace simcard {

constexpr UINT kMaxHandles = 256;
constexpr UINT kMaxFaults = 16;
constexpr UINT kMaxCalls = 256;
constexpr UINT kMaxProcesses = 64;

struct OpenHandle {
    DWORD value; // 0: the slot is free
    DWORD deviceUid;
    DWORD processId;
    DWORD window; // the callback window, 0 for none
};

struct State {
    DWORD magic;
    DWORD layout; // sizeof(State): two builds of the DLL never share a state
    UINT deviceCount;
    DWORD nextDeviceUid;
    Device devices[kMaxDevices];
    DWORD handleSerial;
    OpenHandle handles[kMaxHandles];
    UINT faultCount;
    SimCardFault faults[kMaxFaults];
    UINT callCount;
    SimCardCall calls[kMaxCalls];
    SimCardRandomFaults randomFaults; // perMille 0: none
    DWORD randomState;                // of the generator behind them
    UINT refusedWrites;
    SimCardCall firstRefusedWrite;
    DWORD gdiProcess; // the process whose GDI objects were asked for, 0 for none
    BOOL gdiAnswered; // whether that process has counted them since
    SimCardGdiCount gdiObjects;
    wchar_t loadError[256];
    DWORD processes[kMaxProcesses]; // the session's processes that reached the card; 0: free

    Device* DeviceAt(UINT index) { return index < deviceCount ? &devices[index] : nullptr; }
    // The device an open handle refers to, and its index; null once the device is gone.
    Device* DeviceByUid(DWORD uid, UINT& index);

    // Replaces the devices, forgetting faults and calls; false leaves everything as it was.
    bool LoadCard(std::wstring_view text, std::wstring& error);
    // Takes a device parsed elsewhere and gives it its identity.
    void AddDevice(const Device& device);
    void RemoveDevice(UINT index);

    // Open handles belong to one process; a handle value names one opening for as long as it is
    // open, so a closed handle stays invalid even when its slot is reused.
    OpenHandle* OpenHandleFor(DWORD deviceUid, HWND window);
    OpenHandle* FindHandle(DWORD value);
    static bool LooksLikeHandle(UINT_PTR value);
    // Handles of processes that ended without closing them, and the processes themselves.
    void ForgetDeadProcesses();
    void JoinSession(DWORD processId);

    // Posts a mixer notification to every window that opened the device.
    void NotifyOpeners(const Device& device, UINT message, DWORD id);

    // The error of the first injected failure that matches the call, counting it, or else of a
    // random failure; 0 when none.
    MMRESULT InjectedFailure(const SimCardCall& call);
    void Log(const SimCardCall& call);
    void NoteRefusedWrite(const SimCardCall& call);
    // Counts this process's GDI objects when they were asked for.
    void AnswerGdiRequest();
};

// Exclusive access to the session's state for the length of one call. Empty (false) when the
// state cannot be reached, which the mixer functions report as MMSYSERR_ERROR.
class StateAccess {
public:
    StateAccess();
    ~StateAccess();
    StateAccess(const StateAccess&) = delete;
    StateAccess& operator=(const StateAccess&) = delete;

    explicit operator bool() const { return state_ != nullptr; }
    State& operator*() const { return *state_; }
    State* operator->() const { return state_; }

private:
    State* state_ = nullptr;
};

void OnProcessAttach(HMODULE module);
void OnProcessDetach();

// Posts WM_DEVICECHANGE to every top-level window of the session's processes, as Windows does
// to every top-level window when a device comes or goes. Called without the state's lock.
void BroadcastDeviceChange(const std::vector<DWORD>& processes);

// The card built into the DLL.
std::wstring BuiltInCard();

// A card file as text: UTF-8 (with or without its byte-order mark) or UTF-16 with its mark. A
// path that begins with a slash is a path of the host system.
bool ReadCardFile(const wchar_t* path, std::wstring& text, std::wstring& error);

} // namespace simcard
