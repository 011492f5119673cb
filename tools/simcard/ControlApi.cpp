// The control interface (SimCardApi.h) over the shared state.
#include "tools/simcard/CardParser.h"
#include "tools/simcard/SharedState.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <string>

namespace simcard {
namespace {

// A refused control call; its message is kept for SimCardLastError.
struct Refusal {
    std::wstring message;
};

// The message of this process's last refused control call. The control interface serves tests,
// which call it from one thread.
std::wstring lastError;

template <class Result, class Body>
Result Act(Result refused, Body body) noexcept {
    try {
        StateAccess state;
        if (!state) throw Refusal{L"the simulated card's shared state cannot be reached"};
        lastError.clear();
        return body(*state);
    } catch (const Refusal& refusal) {
        lastError = refusal.message;
    } catch (const std::bad_alloc&) {
        lastError = L"out of memory";
    } catch (...) {
        lastError = L"an unexpected failure";
    }
    return refused;
}

Device& DeviceOf(State& state, UINT index) {
    Device* device = state.DeviceAt(index);
    if (!device) throw Refusal{L"there is no device " + std::to_wstring(index)};
    return *device;
}

Line& LineOf(Device& device, DWORD id) {
    Line* line = device.FindLine(id);
    if (!line) throw Refusal{L"the device has no line " + std::to_wstring(id)};
    return *line;
}

Control& ControlOf(Device& device, DWORD id) {
    Control* control = device.FindControl(id);
    if (!control) throw Refusal{L"the device has no control " + std::to_wstring(id)};
    return *control;
}

const wchar_t* TextOf(LPCWSTR text) {
    if (!text) throw Refusal{L"a text is missing"};
    return text;
}

void Tell(State& state, Device& device, const Device::Changes& changes) {
    for (DWORD line : changes.lines) state.NotifyOpeners(device, MM_MIXM_LINE_CHANGE, line);
    for (DWORD list : changes.lists)
        if (device.FindControl(list)) state.NotifyOpeners(device, MM_MIXM_CONTROL_CHANGE, list);
}

std::vector<DWORD> SessionProcesses(State& state) {
    state.ForgetDeadProcesses();
    std::vector<DWORD> processes;
    std::copy_if(std::begin(state.processes), std::end(state.processes), std::back_inserter(processes),
                 [](DWORD process) { return process != 0; });
    return processes;
}

std::wstring Prefixed(const std::wstring& error) {
    return L"the description, " + error;
}

} // namespace
} // namespace simcard

using namespace simcard;

extern "C" {

BOOL WINAPI SimCardLoadCard(LPCWSTR text, LPWSTR error, UINT errorChars) {
    std::wstring message;
    const BOOL loaded = Act(FALSE, [&](State& state) -> BOOL {
        if (!state.LoadCard(text ? std::wstring(text) : BuiltInCard(), message)) throw Refusal{message};
        return TRUE;
    });
    if (!loaded && error && errorChars) lstrcpynW(error, lastError.c_str(), static_cast<int>(errorChars));
    return loaded;
}

BOOL WINAPI SimCardLoadCardFile(LPCWSTR path, LPWSTR error, UINT errorChars) {
    std::wstring text, message;
    if (!path || !ReadCardFile(path, text, message)) {
        lastError = std::wstring(L"the card ") + (path ? path : L"(none)") + L": " + message;
        if (error && errorChars) lstrcpynW(error, lastError.c_str(), static_cast<int>(errorChars));
        return FALSE;
    }
    return SimCardLoadCard(text.c_str(), error, errorChars);
}

UINT WINAPI SimCardLastError(LPWSTR text, UINT chars) {
    std::wstring message = lastError;
    if (message.empty()) {
        Act(0, [&](State& state) {
            message = state.loadError;
            return 0;
        });
    }
    if (text && chars) lstrcpynW(text, message.c_str(), static_cast<int>(chars));
    return static_cast<UINT>(message.size());
}

DWORD WINAPI SimCardFindLine(UINT device, LPCWSTR line) {
    return Act(SIMCARD_NONE, [&](State& state) -> DWORD {
        const Line* found = FindLineByName(DeviceOf(state, device), TextOf(line));
        if (!found) throw Refusal{std::wstring(L"the device has no line ") + line};
        return found->id;
    });
}

DWORD WINAPI SimCardFindControl(UINT device, LPCWSTR line, LPCWSTR control) {
    return Act(SIMCARD_NONE, [&](State& state) -> DWORD {
        Device& card = DeviceOf(state, device);
        const Line* owner = line ? FindLineByName(card, line) : nullptr;
        if (line && !owner) throw Refusal{std::wstring(L"the device has no line ") + line};
        const Control* found = FindControlByName(card, owner, TextOf(control));
        if (!found) throw Refusal{std::wstring(L"there is no control ") + control};
        return found->id;
    });
}

UINT WINAPI SimCardGetValues(UINT device, DWORD controlId, DWORD* values, UINT count) {
    return Act(0u, [&](State& state) -> UINT {
        Device& card = DeviceOf(state, device);
        const Control& control = ControlOf(card, controlId);
        const UINT held = ValueCountOf(control, LineOf(card, control.lineId));
        if (values) std::copy_n(control.values, std::min(held, count), values);
        return held;
    });
}

BOOL WINAPI SimCardSetValues(UINT device, DWORD controlId, const DWORD* values, UINT count) {
    return Act(FALSE, [&](State& state) -> BOOL {
        Device& card = DeviceOf(state, device);
        Control& control = ControlOf(card, controlId);
        const UINT held = ValueCountOf(control, LineOf(card, control.lineId));
        if (!values || (count != 1 && count != held))
            throw Refusal{L"the control holds " + std::to_wstring(held) + L" values"};
        for (UINT k = 0; k < held; ++k) control.values[k] = values[count == 1 ? 0 : k];
        state.NotifyOpeners(card, MM_MIXM_CONTROL_CHANGE, control.id);
        return TRUE;
    });
}

BOOL WINAPI SimCardSetControlFlags(UINT device, DWORD controlId, DWORD flags) {
    return Act(FALSE, [&](State& state) -> BOOL {
        Device& card = DeviceOf(state, device);
        Control& control = ControlOf(card, controlId);
        if ((flags ^ control.flags) & ~MIXERCONTROL_CONTROLF_DISABLED)
            throw Refusal{L"only MIXERCONTROL_CONTROLF_DISABLED can change while the card runs"};
        control.flags = flags;
        state.NotifyOpeners(card, MM_MIXM_CONTROL_CHANGE, control.id);
        return TRUE;
    });
}

BOOL WINAPI SimCardRenameControl(UINT device, DWORD controlId, LPCWSTR name, LPCWSTR shortName) {
    return Act(FALSE, [&](State& state) -> BOOL {
        Device& card = DeviceOf(state, device);
        Control& control = ControlOf(card, controlId);
        CopyName(control.name, TextOf(name));
        CopyName(control.shortName, shortName ? shortName : name);
        state.NotifyOpeners(card, MM_MIXM_CONTROL_CHANGE, control.id);
        return TRUE;
    });
}

BOOL WINAPI SimCardRenameLine(UINT device, DWORD lineId, LPCWSTR name, LPCWSTR shortName) {
    return Act(FALSE, [&](State& state) -> BOOL {
        Device& card = DeviceOf(state, device);
        Device::Changes changes;
        card.RenameLine(LineOf(card, lineId), TextOf(name), shortName, changes);
        Tell(state, card, changes);
        return TRUE;
    });
}

BOOL WINAPI SimCardNotify(UINT device, UINT message, DWORD id) {
    return Act(FALSE, [&](State& state) -> BOOL {
        const Device& card = DeviceOf(state, device);
        if (message != MM_MIXM_LINE_CHANGE && message != MM_MIXM_CONTROL_CHANGE)
            throw Refusal{L"the mixer sends MM_MIXM_LINE_CHANGE and MM_MIXM_CONTROL_CHANGE only"};
        state.NotifyOpeners(card, message, id);
        return TRUE;
    });
}

DWORD WINAPI SimCardAddControl(UINT device, DWORD lineId, LPCWSTR description) {
    return Act(SIMCARD_NONE, [&](State& state) -> DWORD {
        Device& card = DeviceOf(state, device);
        DWORD id = SIMCARD_NONE;
        std::wstring error;
        if (!ParseControl(TextOf(description), card, lineId, id, error)) throw Refusal{Prefixed(error)};
        state.NotifyOpeners(card, MM_MIXM_LINE_CHANGE, lineId);
        return id;
    });
}

BOOL WINAPI SimCardRemoveControl(UINT device, DWORD controlId) {
    return Act(FALSE, [&](State& state) -> BOOL {
        Device& card = DeviceOf(state, device);
        const DWORD lineId = ControlOf(card, controlId).lineId;
        card.RemoveControl(controlId);
        state.NotifyOpeners(card, MM_MIXM_LINE_CHANGE, lineId);
        return TRUE;
    });
}

DWORD WINAPI SimCardAddLine(UINT device, DWORD destinationId, LPCWSTR description) {
    return Act(SIMCARD_NONE, [&](State& state) -> DWORD {
        Device& card = DeviceOf(state, device);
        DWORD id = SIMCARD_NONE;
        std::wstring error;
        if (!ParseLine(TextOf(description), device, card, destinationId, id, error))
            throw Refusal{Prefixed(error)};
        // A new destination changes no line that a program has read.
        if (destinationId != SIMCARD_NONE) state.NotifyOpeners(card, MM_MIXM_LINE_CHANGE, destinationId);
        return id;
    });
}

BOOL WINAPI SimCardRemoveLine(UINT device, DWORD lineId) {
    return Act(FALSE, [&](State& state) -> BOOL {
        Device& card = DeviceOf(state, device);
        LineOf(card, lineId);
        Device::Changes changes;
        card.RemoveLine(lineId, changes);
        Tell(state, card, changes);
        return TRUE;
    });
}

UINT WINAPI SimCardAddDevice(LPCWSTR description) {
    std::vector<DWORD> processes;
    const UINT index = Act(SIMCARD_NONE, [&](State& state) -> UINT {
        if (state.deviceCount >= kMaxDevices)
            throw Refusal{L"a card has at most " + std::to_wstring(kMaxDevices) + L" devices"};
        auto device = std::make_unique<Device>();
        std::wstring error;
        if (!ParseDevice(TextOf(description), state.deviceCount, *device, error))
            throw Refusal{Prefixed(error)};
        state.AddDevice(*device);
        processes = SessionProcesses(state);
        return state.deviceCount - 1;
    });
    if (index != SIMCARD_NONE) BroadcastDeviceChange(processes);
    return index;
}

BOOL WINAPI SimCardRemoveDevice(UINT device) {
    std::vector<DWORD> processes;
    const BOOL removed = Act(FALSE, [&](State& state) -> BOOL {
        DeviceOf(state, device);
        state.RemoveDevice(device);
        processes = SessionProcesses(state);
        return TRUE;
    });
    if (removed) BroadcastDeviceChange(processes);
    return removed;
}

BOOL WINAPI SimCardFailCalls(const SimCardFault* fault) {
    return Act(FALSE, [&](State& state) -> BOOL {
        if (!fault || fault->count == 0) throw Refusal{L"a failure needs a count"};
        if (state.faultCount >= kMaxFaults)
            throw Refusal{L"at most " + std::to_wstring(kMaxFaults) + L" failures wait at a time"};
        state.faults[state.faultCount++] = *fault;
        return TRUE;
    });
}

void WINAPI SimCardClearFaults() {
    Act(0, [](State& state) {
        state.randomFaults = SimCardRandomFaults{};
        return state.faultCount = 0;
    });
}

BOOL WINAPI SimCardFailAtRandom(const SimCardRandomFaults* faults) {
    return Act(FALSE, [&](State& state) -> BOOL {
        if (!faults || faults->perMille > 1000) throw Refusal{L"a chance is 0 to 1000 in a thousand"};
        if (faults->perMille && (faults->errorCount == 0 || faults->errorCount > std::size(faults->errors)))
            throw Refusal{L"random failures need 1 to 4 errors"};
        state.randomFaults = *faults;
        state.randomState = faults->seed;
        return TRUE;
    });
}

UINT WINAPI SimCardRefusedWrites(SimCardCall* first) {
    return Act(0u, [&](State& state) -> UINT {
        if (first && state.refusedWrites) *first = state.firstRefusedWrite;
        return state.refusedWrites;
    });
}

BOOL WINAPI SimCardRequestGdiObjects(DWORD processId) {
    return Act(FALSE, [&](State& state) -> BOOL {
        if (!processId) throw Refusal{L"the request needs a process"};
        state.gdiProcess = processId;
        state.gdiAnswered = FALSE;
        // This process answers at once, as it is making a call of the card.
        state.AnswerGdiRequest();
        return TRUE;
    });
}

BOOL WINAPI SimCardGdiObjects(DWORD processId, SimCardGdiCount* objects) {
    return Act(FALSE, [&](State& state) -> BOOL {
        if (!objects) throw Refusal{L"the count is missing"};
        if (state.gdiProcess != processId || !state.gdiAnswered) return FALSE;
        *objects = state.gdiObjects;
        return TRUE;
    });
}

UINT WINAPI SimCardOpenHandles(DWORD processId) {
    return Act(0u, [&](State& state) -> UINT {
        state.ForgetDeadProcesses();
        return static_cast<UINT>(
            std::count_if(std::begin(state.handles), std::end(state.handles), [&](const OpenHandle& handle) {
                return handle.value && (!processId || handle.processId == processId);
            }));
    });
}

UINT WINAPI SimCardCallCount() {
    return Act(0u, [](State& state) { return state.callCount; });
}

BOOL WINAPI SimCardGetCall(UINT index, SimCardCall* call) {
    return Act(FALSE, [&](State& state) -> BOOL {
        if (!call || index >= state.callCount || state.callCount - index > kMaxCalls)
            throw Refusal{L"the log does not hold call " + std::to_wstring(index)};
        *call = state.calls[index % kMaxCalls];
        return TRUE;
    });
}

void WINAPI SimCardClearCalls() {
    Act(0, [](State& state) { return state.callCount = 0; });
}

BOOL WINAPI SimCardGetLastWrite(UINT device, DWORD controlId, SimCardWrite* write) {
    return Act(FALSE, [&](State& state) -> BOOL {
        const Control& control = ControlOf(DeviceOf(state, device), controlId);
        if (!write) throw Refusal{L"the record is missing"};
        *write = control.lastWrite;
        return control.lastWrite.count != 0;
    });
}

} // extern "C"
