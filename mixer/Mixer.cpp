#include "mixer/Mixer.h"

#include <cstdint>

namespace Mixer {

namespace {

// The structure sizes the mixer functions are given; on this platform they are the types' own.
static_assert(sizeof(MIXERLINEW) == 280);
static_assert(sizeof(MIXERLINECONTROLSW) == 24);
static_assert(sizeof(MIXERCONTROLW) == 228);
static_assert(sizeof(MIXERCONTROLDETAILS) == 24);
static_assert(sizeof(MIXERCONTROLDETAILS_LISTTEXTW) == 136);
static_assert(sizeof(MIXERCONTROLDETAILS_UNSIGNED) == 4 && sizeof(MIXERCONTROLDETAILS_BOOLEAN) == 4);
static_assert(sizeof(MIXERCAPSW) == 80);

// Far beyond any real device (eight channels, a few dozen inputs), yet small enough that a driver
// reporting nonsense cannot make a read allocate without bound.
constexpr std::uint64_t kMaxValues = 0x10000;

HMIXEROBJ Object(HMIXER handle) {
    return reinterpret_cast<HMIXEROBJ>(handle);
}

MIXERCONTROLDETAILS Details(const ControlShape& shape, DWORD elementSize, void* elements) {
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = shape.controlId;
    details.cChannels = shape.channels;
    details.cMultipleItems = shape.multipleItems;
    details.cbDetails = elementSize;
    details.paDetails = elements;
    return details;
}

// A driver's name need not end inside its field.
template <size_t N>
void Terminate(wchar_t (&text)[N]) {
    text[N - 1] = L'\0';
}

bool GetLine(HMIXER handle, MIXERLINEW& line, DWORD query) {
    line.cbStruct = sizeof line;
    if (mixerGetLineInfoW(Object(handle), &line, query) != MMSYSERR_NOERROR) return false;
    Terminate(line.szShortName);
    Terminate(line.szName);
    Terminate(line.Target.szPname);
    return true;
}

void Terminate(MIXERCONTROLW& control) {
    Terminate(control.szShortName);
    Terminate(control.szName);
}

} // namespace

bool ShapeOf(const MIXERCONTROLW& control, const MIXERLINEW& line, bool withItems, ControlShape& shape) {
    ControlShape result;
    result.controlId = control.dwControlID;
    result.channels =
        (control.fdwControl & MIXERCONTROL_CONTROLF_UNIFORM) || line.cChannels == 0 ? 1 : line.cChannels;
    const bool multiple = withItems && (control.fdwControl & MIXERCONTROL_CONTROLF_MULTIPLE);
    result.multipleItems = multiple ? control.cMultipleItems : 0;
    result.items = multiple ? control.cMultipleItems : 1;
    if (static_cast<std::uint64_t>(result.channels) * result.items > kMaxValues) return false;
    shape = result;
    return true;
}

bool Handle::Open(UINT deviceId, HWND callbackWindow) {
    Close();
    const DWORD_PTR callback = reinterpret_cast<DWORD_PTR>(callbackWindow);
    const DWORD flags = callbackWindow ? CALLBACK_WINDOW : 0;
    HMIXER opened{};
    if (mixerOpen(&opened, deviceId, callback, 0, flags) != MMSYSERR_NOERROR) return false;
    handle_ = opened;
    return true;
}

void Handle::Close() {
    if (handle_) mixerClose(handle_);
    handle_ = nullptr;
}

UINT DeviceCount() {
    return mixerGetNumDevs();
}

bool DeviceCaps(UINT deviceId, MIXERCAPSW& caps) {
    return mixerGetDevCapsW(deviceId, &caps, sizeof caps) == MMSYSERR_NOERROR;
}

bool Device::DestinationLine(DWORD destination, MIXERLINEW& line) const {
    line = MIXERLINEW{};
    line.dwDestination = destination;
    return GetLine(handle_, line, MIXER_GETLINEINFOF_DESTINATION);
}

bool Device::SourceLine(DWORD destination, DWORD source, MIXERLINEW& line) const {
    line = MIXERLINEW{};
    line.dwDestination = destination;
    line.dwSource = source;
    return GetLine(handle_, line, MIXER_GETLINEINFOF_SOURCE);
}

bool Device::LineById(DWORD lineId, MIXERLINEW& line) const {
    line = MIXERLINEW{};
    line.dwLineID = lineId;
    return GetLine(handle_, line, MIXER_GETLINEINFOF_LINEID);
}

bool Device::LineControls(const MIXERLINEW& line, std::vector<MIXERCONTROLW>& controls) const {
    controls.clear();
    if (line.cControls == 0) return true;
    if (line.cControls > kMaxValues) return false;
    std::vector<MIXERCONTROLW> read(line.cControls, MIXERCONTROLW{});
    MIXERLINECONTROLSW query{};
    query.cbStruct = sizeof query;
    query.dwLineID = line.dwLineID;
    query.cControls = line.cControls;
    query.cbmxctrl = sizeof(MIXERCONTROLW);
    query.pamxctrl = read.data();
    if (mixerGetLineControlsW(Object(handle_), &query, MIXER_GETLINECONTROLSF_ALL) != MMSYSERR_NOERROR)
        return false;
    for (auto& control : read) Terminate(control);
    controls = std::move(read);
    return true;
}

bool Device::ControlById(DWORD lineId, DWORD controlId, MIXERCONTROLW& control) const {
    MIXERCONTROLW read{};
    read.cbStruct = sizeof read;
    MIXERLINECONTROLSW query{};
    query.cbStruct = sizeof query;
    // Windows fills the line in; Wine reads the control id as one of the line given.
    query.dwLineID = lineId;
    query.dwControlID = controlId;
    query.cControls = 1;
    query.cbmxctrl = sizeof(MIXERCONTROLW);
    query.pamxctrl = &read;
    if (mixerGetLineControlsW(Object(handle_), &query, MIXER_GETLINECONTROLSF_ONEBYID) != MMSYSERR_NOERROR)
        return false;
    Terminate(read);
    control = read;
    return true;
}

bool Device::ReadValues(const ControlShape& shape, std::vector<DWORD>& values) const {
    // A list without items has nothing to read.
    if (shape.ValueCount() == 0) {
        values.clear();
        return true;
    }
    std::vector<DWORD> read(shape.ValueCount(), 0);
    MIXERCONTROLDETAILS details = Details(shape, sizeof(DWORD), read.data());
    if (mixerGetControlDetailsW(Object(handle_), &details, MIXER_GETCONTROLDETAILSF_VALUE) !=
        MMSYSERR_NOERROR)
        return false;
    values = std::move(read);
    return true;
}

bool Device::ReadChannelValues(const ControlShape& shape, std::vector<DWORD>& values) const {
    std::vector<DWORD> read;
    if (!ReadValues(shape, read) || read.size() < shape.channels) return false;
    values = std::move(read);
    return true;
}

bool Device::WriteValues(const ControlShape& shape, const std::vector<DWORD>& values) const {
    if (values.size() != shape.ValueCount()) return false;
    if (values.empty()) return true;
    std::vector<DWORD> written(values);
    MIXERCONTROLDETAILS details = Details(shape, sizeof(DWORD), written.data());
    return mixerSetControlDetails(Object(handle_), &details, MIXER_SETCONTROLDETAILSF_VALUE) ==
           MMSYSERR_NOERROR;
}

bool Device::ReadListTexts(const ControlShape& shape,
                           std::vector<MIXERCONTROLDETAILS_LISTTEXTW>& texts) const {
    if (shape.ValueCount() == 0) {
        texts.clear();
        return true;
    }
    std::vector<MIXERCONTROLDETAILS_LISTTEXTW> read(shape.ValueCount(), MIXERCONTROLDETAILS_LISTTEXTW{});
    MIXERCONTROLDETAILS details = Details(shape, sizeof(MIXERCONTROLDETAILS_LISTTEXTW), read.data());
    if (mixerGetControlDetailsW(Object(handle_), &details, MIXER_GETCONTROLDETAILSF_LISTTEXT) !=
        MMSYSERR_NOERROR)
        return false;
    for (auto& text : read) Terminate(text.szName);
    texts = std::move(read);
    return true;
}

bool Device::ReadControlOfLine(DWORD lineId, DWORD controlId, bool withItems, MIXERCONTROLW& control,
                               ControlShape& shape) const {
    MIXERLINEW line;
    return LineById(lineId, line) && ControlById(lineId, controlId, control) &&
           ShapeOf(control, line, withItems, shape);
}

bool ListControl::Read(const Device& device, const MIXERLINEW& line, const MIXERCONTROLW& control) {
    ControlShape shape;
    std::vector<MIXERCONTROLDETAILS_LISTTEXTW> texts;
    std::vector<DWORD> values;
    if (!ShapeOf(control, line, true, shape) || !device.ReadListTexts(shape, texts) ||
        !device.ReadValues(shape, values))
        return false;
    control_ = control;
    shape_ = shape;
    texts_ = std::move(texts);
    values_ = std::move(values);
    return true;
}

bool ListControl::ReadById(const Device& device, DWORD lineId, DWORD controlId) {
    MIXERLINEW line;
    MIXERCONTROLW control;
    return device.LineById(lineId, line) && device.ControlById(lineId, controlId, control) &&
           Read(device, line, control);
}

bool ListControl::IsPicked(DWORD item) const {
    for (DWORD channel = 0; channel < shape_.channels; ++channel)
        if (values_[item * shape_.channels + channel] == 1) return true;
    return false;
}

DWORD ListControl::PickedCount() const {
    DWORD picked = 0;
    for (DWORD item = 0; item < ItemCount(); ++item)
        if (IsPicked(item)) ++picked;
    return picked;
}

void ListControl::SetItem(DWORD item, bool picked) {
    for (DWORD channel = 0; channel < shape_.channels; ++channel)
        values_[item * shape_.channels + channel] = picked ? 1 : 0;
}

} // namespace Mixer
