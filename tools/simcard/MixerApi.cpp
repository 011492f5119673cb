// The mixer functions of winmm.dll over the simulated card, as Windows documents them and strict
// about it: a structure size, a channel or item count, a flag, an id, a handle or a value that the
// documentation does not allow gives its documented error. Where the documentation leaves room:
//   - handles belong to the process that opened them; a mixer device number may be passed where a
//     handle is expected with MIXER_OBJECTF_MIXER (and the other way round), as Windows allows;
//   - wave, MIDI and auxiliary device numbers reach the mixer whose lines name them as targets;
//     there are no such handles here;
//   - a line index or id that does not exist is MIXERR_INVALLINE, a control id MIXERR_INVALCONTROL;
//   - MIXER_GETLINECONTROLSF_ALL on a line without controls is MMSYSERR_INVALPARAM;
//   - a value outside a control's bounds, or a single-select list with other than one item
//     selected on a channel, is MIXERR_INVALVALUE; meters are read-only (MMSYSERR_INVALPARAM);
//   - reading one channel of a control that keeps several gives the largest of them; writing one
//     sets them all;
//   - a change notifies every opener of the device; a write that changes nothing notifies none.
#include "tools/simcard/SharedState.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace simcard {
namespace {

constexpr DWORD kObjectMask = 0xF0000000;

// Where the mixer object of a call led.
struct Reached {
    Device* device = nullptr;
    UINT index = 0;
    OpenHandle* handle = nullptr;
};

MMRESULT DeviceOfTarget(State& state, DWORD targetType, UINT_PTR number, Reached& reached) {
    for (UINT d = 0; d < state.deviceCount; ++d) {
        const Device& device = state.devices[d];
        for (UINT i = 0; i < device.lineCount; ++i) {
            if (device.lines[i].target.type != targetType || device.lines[i].target.deviceId != number)
                continue;
            reached.device = &state.devices[d];
            reached.index = d;
            return MMSYSERR_NOERROR;
        }
    }
    return MMSYSERR_BADDEVICEID;
}

MMRESULT Resolve(State& state, UINT_PTR object, DWORD objectFlags, Reached& reached, SimCardCall& call) {
    MMRESULT result = MMSYSERR_NOERROR;
    switch (objectFlags) {
    case MIXER_OBJECTF_MIXER:
        if (object < state.deviceCount) {
            reached.device = &state.devices[object];
            reached.index = static_cast<UINT>(object);
            break;
        }
        if (!State::LooksLikeHandle(object)) return MMSYSERR_BADDEVICEID;
        [[fallthrough]];
    case MIXER_OBJECTF_HMIXER:
        reached.handle = state.FindHandle(static_cast<DWORD>(object));
        if (!reached.handle) return MMSYSERR_INVALHANDLE;
        reached.device = state.DeviceByUid(reached.handle->deviceUid, reached.index);
        if (!reached.device) return MMSYSERR_NODRIVER;
        break;
    case MIXER_OBJECTF_WAVEOUT:
        result = DeviceOfTarget(state, MIXERLINE_TARGETTYPE_WAVEOUT, object, reached);
        break;
    case MIXER_OBJECTF_WAVEIN:
        result = DeviceOfTarget(state, MIXERLINE_TARGETTYPE_WAVEIN, object, reached);
        break;
    case MIXER_OBJECTF_MIDIOUT:
        result = DeviceOfTarget(state, MIXERLINE_TARGETTYPE_MIDIOUT, object, reached);
        break;
    case MIXER_OBJECTF_MIDIIN:
        result = DeviceOfTarget(state, MIXERLINE_TARGETTYPE_MIDIIN, object, reached);
        break;
    case MIXER_OBJECTF_AUX:
        result = DeviceOfTarget(state, MIXERLINE_TARGETTYPE_AUX, object, reached);
        break;
    case MIXER_OBJECTF_HWAVEOUT:
    case MIXER_OBJECTF_HWAVEIN:
    case MIXER_OBJECTF_HMIDIOUT:
    case MIXER_OBJECTF_HMIDIIN:
        return MMSYSERR_INVALHANDLE;
    default:
        return MMSYSERR_INVALFLAG;
    }
    if (result == MMSYSERR_NOERROR) call.device = reached.index;
    return result;
}

// Runs one mixer call under the state's lock and logs it.
template <class Body>
MMRESULT Run(DWORD function, bool ansi, DWORD flags, Body body) noexcept {
    try {
        StateAccess state;
        if (!state) return MMSYSERR_ERROR;
        SimCardCall call{};
        call.function = function;
        call.ansi = ansi;
        call.processId = GetCurrentProcessId();
        call.flags = flags;
        call.device = call.lineId = call.controlId = SIMCARD_NONE;
        call.result = body(*state, call);
        state->Log(call);
        state->AnswerGdiRequest();
        return call.result;
    } catch (const std::bad_alloc&) {
        return MMSYSERR_NOMEM;
    } catch (...) {
        return MMSYSERR_ERROR;
    }
}

template <std::size_t N>
void ToAnsi(char (&field)[N], const wchar_t* text) {
    if (!WideCharToMultiByte(CP_ACP, 0, text, -1, field, static_cast<int>(N), nullptr, nullptr))
        field[N - 1] = '\0';
}

template <std::size_t N>
void ToWide(wchar_t (&field)[N], const char* text) {
    if (!MultiByteToWideChar(CP_ACP, 0, text, -1, field, static_cast<int>(N))) field[N - 1] = L'\0';
}

// --- capabilities and handles ---

MMRESULT GetDevCaps(State& state, SimCardCall& call, UINT_PTR id, MIXERCAPSW& caps) {
    Reached reached;
    if (MMRESULT error = Resolve(state, id, MIXER_OBJECTF_MIXER, reached, call)) return error;
    if (MMRESULT error = state.InjectedFailure(call)) return error;
    const Device& device = *reached.device;
    caps = MIXERCAPSW{};
    caps.wMid = device.mid;
    caps.wPid = device.pid;
    caps.vDriverVersion = device.version;
    CopyName(caps.szPname, device.name);
    caps.fdwSupport = device.support;
    caps.cDestinations = reached.device->DestinationCount();
    return MMSYSERR_NOERROR;
}

// --- lines ---

bool IsComponentType(DWORD type) {
    return type <= MIXERLINE_COMPONENTTYPE_DST_LAST ||
           (type >= MIXERLINE_COMPONENTTYPE_SRC_FIRST && type <= MIXERLINE_COMPONENTTYPE_SRC_LAST);
}

void DescribeLine(Device& device, const Line& line, MIXERLINEW& out) {
    out.dwDestination = device.DestinationIndexOf(line);
    out.dwSource = line.IsSource() ? device.IndexOf(line) : 0;
    out.dwLineID = line.id;
    out.fdwLine = line.flags;
    out.dwUser = 0;
    out.dwComponentType = line.componentType;
    out.cChannels = line.channels;
    out.cConnections = line.IsSource() ? 0 : device.SourceCount(line);
    out.cControls = device.ControlCount(line);
    CopyName(out.szShortName, line.shortName);
    CopyName(out.szName, line.name);
    out.Target.dwType = line.target.type;
    out.Target.dwDeviceID = line.target.deviceId;
    out.Target.wMid = line.target.mid;
    out.Target.wPid = line.target.pid;
    out.Target.vDriverVersion = line.target.version;
    CopyName(out.Target.szPname, line.target.pname);
}

// `line` carries the query's input members and receives the line.
MMRESULT GetLineInfo(State& state, SimCardCall& call, HMIXEROBJ object, MIXERLINEW& line, DWORD flags) {
    if (flags & ~(kObjectMask | MIXER_GETLINEINFOF_QUERYMASK)) return MMSYSERR_INVALFLAG;
    Reached reached;
    if (MMRESULT error =
            Resolve(state, reinterpret_cast<UINT_PTR>(object), flags & kObjectMask, reached, call))
        return error;
    Device& device = *reached.device;
    Line* found = nullptr;
    switch (flags & MIXER_GETLINEINFOF_QUERYMASK) {
    case MIXER_GETLINEINFOF_DESTINATION:
        found = device.Destination(line.dwDestination);
        break;
    case MIXER_GETLINEINFOF_SOURCE:
        if (Line* destination = device.Destination(line.dwDestination))
            found = device.Source(*destination, line.dwSource);
        break;
    case MIXER_GETLINEINFOF_LINEID:
        found = device.FindLine(line.dwLineID);
        break;
    case MIXER_GETLINEINFOF_COMPONENTTYPE:
        if (!IsComponentType(line.dwComponentType)) return MMSYSERR_INVALPARAM;
        for (UINT i = 0; i < device.lineCount && !found; ++i)
            if (device.lines[i].componentType == line.dwComponentType) found = &device.lines[i];
        break;
    case MIXER_GETLINEINFOF_TARGETTYPE:
        if (line.Target.dwType > MIXERLINE_TARGETTYPE_AUX) return MMSYSERR_INVALPARAM;
        for (UINT i = 0; i < device.lineCount && !found; ++i) {
            const Target& target = device.lines[i].target;
            if (target.type == line.Target.dwType && std::wcscmp(target.pname, line.Target.szPname) == 0)
                found = &device.lines[i];
        }
        break;
    default:
        return MMSYSERR_INVALFLAG;
    }
    if (!found) return MIXERR_INVALLINE;
    call.lineId = found->id;
    if (MMRESULT error = state.InjectedFailure(call)) return error;
    DescribeLine(device, *found, line);
    return MMSYSERR_NOERROR;
}

// --- controls ---

void DescribeControl(const Control& control, MIXERCONTROLW& out) {
    out = MIXERCONTROLW{};
    out.cbStruct = sizeof(MIXERCONTROLW);
    out.dwControlID = control.id;
    out.dwControlType = control.type;
    out.fdwControl = control.flags;
    out.cMultipleItems = control.items;
    CopyName(out.szShortName, control.shortName);
    CopyName(out.szName, control.name);
    out.Bounds.dwMinimum = control.minimum;
    out.Bounds.dwMaximum = control.maximum;
    out.Metrics.cSteps = control.steps;
}

void ToAnsi(const MIXERCONTROLW& wide, MIXERCONTROLA& out) {
    out = MIXERCONTROLA{};
    out.cbStruct = sizeof(MIXERCONTROLA);
    out.dwControlID = wide.dwControlID;
    out.dwControlType = wide.dwControlType;
    out.fdwControl = wide.fdwControl;
    out.cMultipleItems = wide.cMultipleItems;
    ToAnsi(out.szShortName, wide.szShortName);
    ToAnsi(out.szName, wide.szName);
    std::memcpy(&out.Bounds, &wide.Bounds, sizeof out.Bounds);
    std::memcpy(&out.Metrics, &wide.Metrics, sizeof out.Metrics);
}

// `request` carries the query's members (its control array is not touched); the controls found
// go to `found`.
MMRESULT GetLineControls(State& state, SimCardCall& call, HMIXEROBJ object, MIXERLINECONTROLSW& request,
                         DWORD flags, DWORD controlSize, std::vector<MIXERCONTROLW>& found) {
    if (flags & ~(kObjectMask | MIXER_GETLINECONTROLSF_QUERYMASK)) return MMSYSERR_INVALFLAG;
    Reached reached;
    if (MMRESULT error =
            Resolve(state, reinterpret_cast<UINT_PTR>(object), flags & kObjectMask, reached, call))
        return error;
    const DWORD query = flags & MIXER_GETLINECONTROLSF_QUERYMASK;
    if (query > MIXER_GETLINECONTROLSF_ONEBYTYPE) return MMSYSERR_INVALFLAG;
    if (request.cbmxctrl != controlSize || !request.pamxctrl) return MMSYSERR_INVALPARAM;
    Device& device = *reached.device;
    const Control* single = nullptr;
    const Line* line = nullptr;
    if (query == MIXER_GETLINECONTROLSF_ONEBYID) {
        single = device.FindControl(request.dwControlID);
        if (!single) return MIXERR_INVALCONTROL;
        call.controlId = single->id;
        call.lineId = single->lineId;
        if (request.cControls != 1) return MMSYSERR_INVALPARAM;
    } else {
        line = device.FindLine(request.dwLineID);
        if (!line) return MIXERR_INVALLINE;
        call.lineId = line->id;
        if (query == MIXER_GETLINECONTROLSF_ALL) {
            if (request.cControls == 0 || request.cControls != device.ControlCount(*line))
                return MMSYSERR_INVALPARAM;
        } else {
            if (request.cControls != 1) return MMSYSERR_INVALPARAM;
            for (UINT i = 0; i < device.controlCount && !single; ++i)
                if (device.controls[i].lineId == line->id && device.controls[i].type == request.dwControlType)
                    single = &device.controls[i];
            if (!single) return MIXERR_INVALCONTROL;
            call.controlId = single->id;
        }
    }
    if (MMRESULT error = state.InjectedFailure(call)) return error;
    if (single) {
        request.dwLineID = single->lineId;
        DescribeControl(*single, found.emplace_back());
    } else {
        for (UINT i = 0; i < device.controlCount; ++i)
            if (device.controls[i].lineId == line->id)
                DescribeControl(device.controls[i], found.emplace_back());
    }
    return MMSYSERR_NOERROR;
}

// --- control details ---

struct ControlOfCall {
    Device* device;
    Control* control;
    Line* line;
};

// The control a details call names, checked against the shape the call gives its values.
MMRESULT FindDetails(State& state, SimCardCall& call, HMIXEROBJ object, const MIXERCONTROLDETAILS* details,
                     DWORD flags, DWORD queryMask, ControlOfCall& found) {
    if (!details || details->cbStruct != sizeof(MIXERCONTROLDETAILS)) return MMSYSERR_INVALPARAM;
    if (flags & ~(kObjectMask | queryMask)) return MMSYSERR_INVALFLAG;
    Reached reached;
    if (MMRESULT error =
            Resolve(state, reinterpret_cast<UINT_PTR>(object), flags & kObjectMask, reached, call))
        return error;
    call.channels = details->cChannels;
    call.items = details->cMultipleItems;
    found.device = reached.device;
    found.control = reached.device->FindControl(details->dwControlID);
    if (!found.control) return MIXERR_INVALCONTROL;
    found.line = reached.device->FindLine(found.control->lineId);
    call.controlId = found.control->id;
    call.lineId = found.line->id;
    return MMSYSERR_NOERROR;
}

MMRESULT CheckShape(const ControlOfCall& found, const MIXERCONTROLDETAILS& details, DWORD elementSize) {
    const Control& control = *found.control;
    if (IsCustom(control.type)) {
        // cMultipleItems carries the owner window of a custom control's dialog here.
        if (details.cChannels != 0 || details.cbDetails != control.steps) return MMSYSERR_INVALPARAM;
    } else {
        const bool uniform = control.flags & MIXERCONTROL_CONTROLF_UNIFORM;
        if (details.cChannels != 1 && (uniform || details.cChannels != found.line->channels))
            return MMSYSERR_INVALPARAM;
        if (details.cMultipleItems != control.items || details.cbDetails != elementSize)
            return MMSYSERR_INVALPARAM;
    }
    return details.paDetails ? MMSYSERR_NOERROR : MMSYSERR_INVALPARAM;
}

DWORD ItemsOf(const Control& control) {
    return control.items ? control.items : 1;
}

bool Louder(const Control& control, DWORD a, DWORD b) {
    return IsSigned(control.type) ? static_cast<LONG>(a) > static_cast<LONG>(b) : a > b;
}

void CopyValuesOut(const ControlOfCall& found, DWORD channels, DWORD* out) {
    const Control& control = *found.control;
    if (IsCustom(control.type)) {
        std::memcpy(out, control.values, control.steps);
        return;
    }
    const DWORD kept = ChannelsOf(control, *found.line), items = ItemsOf(control);
    if (channels == kept) {
        std::copy_n(control.values, kept * items, out);
        return;
    }
    for (DWORD k = 0; k < items; ++k) {
        out[k] = control.values[k];
        for (DWORD c = 1; c < kept; ++c)
            if (Louder(control, control.values[c * items + k], out[k]))
                out[k] = control.values[c * items + k];
    }
}

void CopyTextsOut(const ControlOfCall& found, DWORD channels, void* out, bool ansi) {
    const Control& control = *found.control;
    for (DWORD c = 0; c < channels; ++c) {
        for (DWORD k = 0; k < control.items; ++k) {
            const ListItem& item = control.list[k];
            if (ansi) {
                auto& text = static_cast<MIXERCONTROLDETAILS_LISTTEXTA*>(out)[c * control.items + k];
                text.dwParam1 = item.param1;
                text.dwParam2 = item.param2;
                ToAnsi(text.szName, item.name);
            } else {
                auto& text = static_cast<MIXERCONTROLDETAILS_LISTTEXTW*>(out)[c * control.items + k];
                text.dwParam1 = item.param1;
                text.dwParam2 = item.param2;
                CopyName(text.szName, item.name);
            }
        }
    }
}

MMRESULT GetControlDetails(HMIXEROBJ object, MIXERCONTROLDETAILS* details, DWORD flags, bool ansi) {
    return Run(SIMCARD_GETCONTROLDETAILS, ansi, flags, [&](State& state, SimCardCall& call) -> MMRESULT {
        ControlOfCall found{};
        if (MMRESULT error =
                FindDetails(state, call, object, details, flags, MIXER_GETCONTROLDETAILSF_QUERYMASK, found))
            return error;
        const DWORD query = flags & MIXER_GETCONTROLDETAILSF_QUERYMASK;
        if (query == MIXER_GETCONTROLDETAILSF_LISTTEXT) {
            if (!(found.control->flags & MIXERCONTROL_CONTROLF_MULTIPLE)) return MMSYSERR_INVALPARAM;
            const DWORD size =
                ansi ? sizeof(MIXERCONTROLDETAILS_LISTTEXTA) : sizeof(MIXERCONTROLDETAILS_LISTTEXTW);
            if (MMRESULT error = CheckShape(found, *details, size)) return error;
            if (MMRESULT error = state.InjectedFailure(call)) return error;
            CopyTextsOut(found, details->cChannels, details->paDetails, ansi);
            return MMSYSERR_NOERROR;
        }
        if (query != MIXER_GETCONTROLDETAILSF_VALUE) return MMSYSERR_INVALFLAG;
        if (MMRESULT error = CheckShape(found, *details, sizeof(DWORD))) return error;
        if (MMRESULT error = state.InjectedFailure(call)) return error;
        CopyValuesOut(found, details->cChannels, static_cast<DWORD*>(details->paDetails));
        return MMSYSERR_NOERROR;
    });
}

MMRESULT CheckNewValues(const Control& control, DWORD channels, const DWORD* values) {
    const DWORD controlClass = control.type & MIXERCONTROL_CT_CLASS_MASK;
    if (controlClass == MIXERCONTROL_CT_CLASS_METER) return MMSYSERR_INVALPARAM;
    if (IsCustom(control.type)) return MMSYSERR_NOERROR;
    const DWORD items = ItemsOf(control);
    if (IsSingleSelect(control.type)) {
        for (DWORD c = 0; c < channels; ++c)
            if (std::count_if(values + c * items, values + (c + 1) * items, [](DWORD v) { return v != 0; }) !=
                1)
                return MIXERR_INVALVALUE;
    }
    if ((control.type & MIXERCONTROL_CT_UNITS_MASK) == MIXERCONTROL_CT_UNITS_BOOLEAN) return MMSYSERR_NOERROR;
    for (DWORD k = 0; k < channels * items; ++k) {
        const bool inside = IsSigned(control.type)
                                ? static_cast<LONG>(values[k]) >= static_cast<LONG>(control.minimum) &&
                                      static_cast<LONG>(values[k]) <= static_cast<LONG>(control.maximum)
                                : values[k] >= control.minimum && values[k] <= control.maximum;
        if (!inside) return MIXERR_INVALVALUE;
    }
    return MMSYSERR_NOERROR;
}

// Stores checked values; true when the control changed.
bool StoreValues(const ControlOfCall& found, DWORD channels, const DWORD* values) {
    Control& control = *found.control;
    DWORD stored[kMaxValues];
    const DWORD count = ValueCountOf(control, *found.line);
    if (IsCustom(control.type)) {
        std::memcpy(stored, control.values, sizeof stored);
        std::memcpy(stored, values, control.steps);
    } else {
        const DWORD items = ItemsOf(control);
        const bool boolean = (control.type & MIXERCONTROL_CT_UNITS_MASK) == MIXERCONTROL_CT_UNITS_BOOLEAN;
        for (DWORD k = 0; k < count; ++k) {
            const DWORD value = channels == 1 ? values[k % items] : values[k];
            stored[k] = boolean ? (value != 0 ? 1 : 0) : value;
        }
    }
    if (std::equal(stored, stored + count, control.values)) return false;
    std::copy_n(stored, count, control.values);
    return true;
}

} // namespace
} // namespace simcard

using namespace simcard;

extern "C" {

UINT WINAPI mixerGetNumDevs(void) {
    UINT count = 0;
    Run(SIMCARD_GETNUMDEVS, false, 0, [&](State& state, SimCardCall& call) -> MMRESULT {
        if (MMRESULT error = state.InjectedFailure(call)) return error;
        count = state.deviceCount;
        return MMSYSERR_NOERROR;
    });
    return count;
}

MMRESULT WINAPI mixerGetDevCapsW(UINT_PTR uMxId, LPMIXERCAPSW pmxcaps, UINT cbmxcaps) {
    return Run(SIMCARD_GETDEVCAPS, false, 0, [&](State& state, SimCardCall& call) -> MMRESULT {
        MIXERCAPSW caps;
        if (MMRESULT error = GetDevCaps(state, call, uMxId, caps)) return error;
        if (cbmxcaps == 0) return MMSYSERR_NOERROR; // nothing is copied, as documented
        if (!pmxcaps) return MMSYSERR_INVALPARAM;
        std::memcpy(pmxcaps, &caps, std::min<std::size_t>(cbmxcaps, sizeof caps));
        return MMSYSERR_NOERROR;
    });
}

MMRESULT WINAPI mixerGetDevCapsA(UINT_PTR uMxId, LPMIXERCAPSA pmxcaps, UINT cbmxcaps) {
    return Run(SIMCARD_GETDEVCAPS, true, 0, [&](State& state, SimCardCall& call) -> MMRESULT {
        MIXERCAPSW wide;
        if (MMRESULT error = GetDevCaps(state, call, uMxId, wide)) return error;
        if (cbmxcaps == 0) return MMSYSERR_NOERROR;
        if (!pmxcaps) return MMSYSERR_INVALPARAM;
        MIXERCAPSA caps{};
        caps.wMid = wide.wMid;
        caps.wPid = wide.wPid;
        caps.vDriverVersion = wide.vDriverVersion;
        ToAnsi(caps.szPname, wide.szPname);
        caps.fdwSupport = wide.fdwSupport;
        caps.cDestinations = wide.cDestinations;
        std::memcpy(pmxcaps, &caps, std::min<std::size_t>(cbmxcaps, sizeof caps));
        return MMSYSERR_NOERROR;
    });
}

MMRESULT WINAPI mixerOpen(LPHMIXER phmx, UINT uMxId, DWORD_PTR dwCallback, DWORD_PTR dwInstance,
                          DWORD fdwOpen) {
    (void)dwInstance; // only a callback function would receive it, and mixers take windows
    return Run(SIMCARD_OPEN, false, fdwOpen, [&](State& state, SimCardCall& call) -> MMRESULT {
        if (fdwOpen & ~(kObjectMask | CALLBACK_TYPEMASK)) return MMSYSERR_INVALFLAG;
        const DWORD callback = fdwOpen & CALLBACK_TYPEMASK;
        if (callback != CALLBACK_NULL && callback != CALLBACK_WINDOW) return MMSYSERR_INVALFLAG;
        if (!phmx) return MMSYSERR_INVALPARAM;
        const HWND window = callback == CALLBACK_WINDOW ? reinterpret_cast<HWND>(dwCallback) : nullptr;
        if (window && !IsWindow(window)) return MMSYSERR_INVALPARAM;
        Reached reached;
        if (MMRESULT error = Resolve(state, uMxId, fdwOpen & kObjectMask, reached, call)) return error;
        if (MMRESULT error = state.InjectedFailure(call)) return error;
        OpenHandle* handle = state.OpenHandleFor(reached.device->uid, window);
        if (!handle) return MMSYSERR_NOMEM;
        *phmx = reinterpret_cast<HMIXER>(static_cast<UINT_PTR>(handle->value));
        return MMSYSERR_NOERROR;
    });
}

MMRESULT WINAPI mixerClose(HMIXER hmx) {
    return Run(SIMCARD_CLOSE, false, 0, [&](State& state, SimCardCall& call) -> MMRESULT {
        OpenHandle* handle = state.FindHandle(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(hmx)));
        if (!handle) return MMSYSERR_INVALHANDLE;
        UINT index;
        if (state.DeviceByUid(handle->deviceUid, index)) call.device = index;
        if (MMRESULT error = state.InjectedFailure(call)) return error;
        *handle = OpenHandle{};
        return MMSYSERR_NOERROR;
    });
}

MMRESULT WINAPI mixerGetID(HMIXEROBJ hmxobj, UINT* puMxId, DWORD fdwId) {
    return Run(SIMCARD_GETID, false, fdwId, [&](State& state, SimCardCall& call) -> MMRESULT {
        if (fdwId & ~kObjectMask) return MMSYSERR_INVALFLAG;
        if (!puMxId) return MMSYSERR_INVALPARAM;
        Reached reached;
        if (MMRESULT error = Resolve(state, reinterpret_cast<UINT_PTR>(hmxobj), fdwId, reached, call))
            return error;
        if (MMRESULT error = state.InjectedFailure(call)) return error;
        *puMxId = reached.index;
        return MMSYSERR_NOERROR;
    });
}

DWORD WINAPI mixerMessage(HMIXER hmx, UINT uMsg, DWORD_PTR dwParam1, DWORD_PTR dwParam2) {
    (void)dwParam1;
    (void)dwParam2;
    return Run(SIMCARD_MESSAGE, false, uMsg, [&](State& state, SimCardCall& call) -> MMRESULT {
        Reached reached;
        if (Resolve(state, reinterpret_cast<UINT_PTR>(hmx), MIXER_OBJECTF_MIXER, reached, call))
            return MMSYSERR_INVALHANDLE;
        if (uMsg < DRV_USER) return MMSYSERR_INVALPARAM;
        if (MMRESULT error = state.InjectedFailure(call)) return error;
        return MMSYSERR_NOTSUPPORTED; // the simulated driver knows no messages of its own
    });
}

MMRESULT WINAPI mixerGetLineInfoW(HMIXEROBJ hmxobj, LPMIXERLINEW pmxl, DWORD fdwInfo) {
    return Run(SIMCARD_GETLINEINFO, false, fdwInfo, [&](State& state, SimCardCall& call) -> MMRESULT {
        if (!pmxl || pmxl->cbStruct != sizeof(MIXERLINEW)) return MMSYSERR_INVALPARAM;
        return GetLineInfo(state, call, hmxobj, *pmxl, fdwInfo);
    });
}

MMRESULT WINAPI mixerGetLineInfoA(HMIXEROBJ hmxobj, LPMIXERLINEA pmxl, DWORD fdwInfo) {
    return Run(SIMCARD_GETLINEINFO, true, fdwInfo, [&](State& state, SimCardCall& call) -> MMRESULT {
        if (!pmxl || pmxl->cbStruct != sizeof(MIXERLINEA)) return MMSYSERR_INVALPARAM;
        MIXERLINEW line{};
        line.cbStruct = sizeof line;
        line.dwDestination = pmxl->dwDestination;
        line.dwSource = pmxl->dwSource;
        line.dwLineID = pmxl->dwLineID;
        line.dwComponentType = pmxl->dwComponentType;
        line.Target.dwType = pmxl->Target.dwType;
        ToWide(line.Target.szPname, pmxl->Target.szPname);
        if (MMRESULT error = GetLineInfo(state, call, hmxobj, line, fdwInfo)) return error;
        pmxl->dwDestination = line.dwDestination;
        pmxl->dwSource = line.dwSource;
        pmxl->dwLineID = line.dwLineID;
        pmxl->fdwLine = line.fdwLine;
        pmxl->dwUser = line.dwUser;
        pmxl->dwComponentType = line.dwComponentType;
        pmxl->cChannels = line.cChannels;
        pmxl->cConnections = line.cConnections;
        pmxl->cControls = line.cControls;
        ToAnsi(pmxl->szShortName, line.szShortName);
        ToAnsi(pmxl->szName, line.szName);
        pmxl->Target.dwType = line.Target.dwType;
        pmxl->Target.dwDeviceID = line.Target.dwDeviceID;
        pmxl->Target.wMid = line.Target.wMid;
        pmxl->Target.wPid = line.Target.wPid;
        pmxl->Target.vDriverVersion = line.Target.vDriverVersion;
        ToAnsi(pmxl->Target.szPname, line.Target.szPname);
        return MMSYSERR_NOERROR;
    });
}

MMRESULT WINAPI mixerGetLineControlsW(HMIXEROBJ hmxobj, LPMIXERLINECONTROLSW pmxlc, DWORD fdwControls) {
    return Run(SIMCARD_GETLINECONTROLS, false, fdwControls, [&](State& state, SimCardCall& call) -> MMRESULT {
        if (!pmxlc || pmxlc->cbStruct != sizeof(MIXERLINECONTROLSW)) return MMSYSERR_INVALPARAM;
        std::vector<MIXERCONTROLW> found;
        if (MMRESULT error =
                GetLineControls(state, call, hmxobj, *pmxlc, fdwControls, sizeof(MIXERCONTROLW), found))
            return error;
        std::copy(found.begin(), found.end(), pmxlc->pamxctrl);
        return MMSYSERR_NOERROR;
    });
}

MMRESULT WINAPI mixerGetLineControlsA(HMIXEROBJ hmxobj, LPMIXERLINECONTROLSA pmxlc, DWORD fdwControls) {
    return Run(SIMCARD_GETLINECONTROLS, true, fdwControls, [&](State& state, SimCardCall& call) -> MMRESULT {
        if (!pmxlc || pmxlc->cbStruct != sizeof(MIXERLINECONTROLSA)) return MMSYSERR_INVALPARAM;
        MIXERLINECONTROLSW request{};
        request.cbStruct = sizeof request;
        request.dwLineID = pmxlc->dwLineID;
        request.dwControlID = pmxlc->dwControlID; // shares its place with dwControlType
        request.cControls = pmxlc->cControls;
        request.cbmxctrl = pmxlc->cbmxctrl;
        request.pamxctrl = reinterpret_cast<LPMIXERCONTROLW>(pmxlc->pamxctrl);
        std::vector<MIXERCONTROLW> found;
        if (MMRESULT error =
                GetLineControls(state, call, hmxobj, request, fdwControls, sizeof(MIXERCONTROLA), found))
            return error;
        pmxlc->dwLineID = request.dwLineID;
        for (std::size_t i = 0; i < found.size(); ++i) ToAnsi(found[i], pmxlc->pamxctrl[i]);
        return MMSYSERR_NOERROR;
    });
}

MMRESULT WINAPI mixerGetControlDetailsW(HMIXEROBJ hmxobj, LPMIXERCONTROLDETAILS pmxcd, DWORD fdwDetails) {
    return GetControlDetails(hmxobj, pmxcd, fdwDetails, false);
}

MMRESULT WINAPI mixerGetControlDetailsA(HMIXEROBJ hmxobj, LPMIXERCONTROLDETAILS pmxcd, DWORD fdwDetails) {
    return GetControlDetails(hmxobj, pmxcd, fdwDetails, true);
}

MMRESULT WINAPI mixerSetControlDetails(HMIXEROBJ hmxobj, LPMIXERCONTROLDETAILS pmxcd, DWORD fdwDetails) {
    return Run(SIMCARD_SETCONTROLDETAILS, false, fdwDetails,
               [&](State& state, SimCardCall& call) -> MMRESULT {
                   ControlOfCall found{};
                   if (MMRESULT error = FindDetails(state, call, hmxobj, pmxcd, fdwDetails,
                                                    MIXER_SETCONTROLDETAILSF_QUERYMASK, found))
                       return error;
                   const DWORD query = fdwDetails & MIXER_SETCONTROLDETAILSF_QUERYMASK;
                   if (query > MIXER_SETCONTROLDETAILSF_CUSTOM) return MMSYSERR_INVALFLAG;
                   // No dialog is shown for a custom control: its data is taken as given.
                   if (query == MIXER_SETCONTROLDETAILSF_CUSTOM && !IsCustom(found.control->type))
                       return MMSYSERR_INVALPARAM;
                   if (MMRESULT error = CheckShape(found, *pmxcd, sizeof(DWORD))) {
                       call.result = error;
                       state.NoteRefusedWrite(call);
                       return error;
                   }

                   const Control& control = *found.control;
                   const auto* values = static_cast<const DWORD*>(pmxcd->paDetails);
                   DWORD customData[kMaxValues] = {};
                   if (IsCustom(control.type)) {
                       std::memcpy(customData, pmxcd->paDetails, control.steps);
                       values = customData;
                   }
                   const DWORD count = IsCustom(control.type) ? ValueCountOf(control, *found.line)
                                                              : pmxcd->cChannels * ItemsOf(control);
                   call.valueCount = count;
                   std::copy_n(values, std::min<DWORD>(count, 16), call.values);
                   if (MMRESULT error =
                           CheckNewValues(control, IsCustom(control.type) ? 1 : pmxcd->cChannels, values)) {
                       call.result = error;
                       state.NoteRefusedWrite(call);
                       return error;
                   }
                   if (MMRESULT error = state.InjectedFailure(call)) return error;

                   SimCardWrite& write = found.control->lastWrite;
                   write.processId = call.processId;
                   write.channels = pmxcd->cChannels;
                   write.items = control.items;
                   write.count = count;
                   std::copy_n(values, count, write.values);
                   if (StoreValues(found, pmxcd->cChannels, values))
                       state.NotifyOpeners(*found.device, MM_MIXM_CONTROL_CHANGE, control.id);
                   return MMSYSERR_NOERROR;
               });
}

} // extern "C"
