// The speakers' mute switches: found once on every opened sound device, read whenever the icon is
// refreshed, and the driver's notice of a change to one of them.
#include <algorithm>
#include <vector>

#include "resources/vxserver/TrayIds.h"
#include "server/ServerMessages.h"
#include "server/VXServerDlg.h"

using namespace ServerMessages;

namespace {

using Text = MStringEx<wchar_t>;

// Whether the control's name holds the word "mute" on its own, in any letter case.
bool NamesMute(const MIXERCONTROLW& control) {
    const Text name = Text::FormatResource(IDS_FRAMED_WORD_FORMAT, L' ', control.szName, L' ');
    const Text word =
        Text::FormatResource(IDS_FRAMED_WORD_FORMAT, L' ', Text::LoadResourceString(IDS_MUTE_WORD), L' ');
    return name.Find(word) != Text::kNotFound;
}

} // namespace

namespace TrayIcon {

bool SettleChannels(std::vector<DWORD>& values) {
    const auto on = std::count_if(values.begin(), values.end(), [](DWORD value) { return value != 0; });
    if (on == 0 || on == static_cast<std::ptrdiff_t>(values.size())) return false;
    std::fill(values.begin(), values.end(), 0);
    return true;
}

} // namespace TrayIcon

bool CVXServerDlg::MuteControlData::IsMuted() const {
    const Mixer::Device device(mixer);
    MIXERCONTROLW control{};
    Mixer::ControlShape shape;
    if (!device.ReadControlOfLine(lineId, controlId, false, control, shape)) return false;
    std::vector<DWORD> values;
    if (!device.ReadChannelValues(shape, values)) return false;
    values.resize(shape.channels);
    if (TrayIcon::SettleChannels(values) && !device.WriteValues(shape, values)) return false;
    return !Mixer::IsDisabled(control) && values[0] != 0;
}

// The switches of a destination's own line and of its sources; where the destination picks its
// sources from a list, the lines that the list names.
void CVXServerDlg::CollectMuteControls(HMIXER mixer, DWORD destination) {
    const Mixer::Device device(mixer);
    MIXERLINEW line{};
    if (!device.DestinationLine(destination, line)) return;
    std::vector<MIXERCONTROLW> controls;
    if (!device.LineControls(line, controls)) controls.clear();
    const auto list = std::find_if(controls.begin(), controls.end(), [](const MIXERCONTROLW& control) {
        return Mixer::IsListClass(control.dwControlType);
    });
    if (list != controls.end()) {
        if (controls.size() > 1) CollectLineControls(mixer, line.dwLineID);
        if (!Mixer::HasItemLines(list->dwControlType)) return;
        Mixer::ControlShape shape;
        std::vector<MIXERCONTROLDETAILS_LISTTEXTW> items;
        if (!Mixer::ShapeOf(*list, line, true, shape) || !device.ReadListTexts(shape, items)) return;
        for (DWORD item = 0; item < shape.items; ++item)
            CollectLineControls(mixer, items[item * shape.channels].dwParam1);
        return;
    }
    if (line.cControls != 0) CollectLineControls(mixer, line.dwLineID);
    for (DWORD source = 0; source < line.cConnections; ++source) {
        MIXERLINEW sourceLine{};
        if (device.SourceLine(destination, source, sourceLine) && sourceLine.cControls != 0)
            CollectLineControls(mixer, sourceLine.dwLineID);
    }
}

// Only speaker lines count, and of their switches those named for muting.
void CVXServerDlg::CollectLineControls(HMIXER mixer, DWORD lineId) {
    const Mixer::Device device(mixer);
    MIXERLINEW line{};
    std::vector<MIXERCONTROLW> controls;
    if (!device.LineById(lineId, line) || !device.LineControls(line, controls)) return;
    if (line.dwComponentType != MIXERLINE_COMPONENTTYPE_DST_SPEAKERS) return;
    for (const MIXERCONTROLW& control : controls) {
        if (Mixer::ControlClass(control.dwControlType) != MIXERCONTROL_CT_CLASS_SWITCH || !NamesMute(control))
            continue;
        const MuteControlData mute{mixer, line.dwLineID, control.dwControlID};
        muteControls_.AddIfKeyAbsent({mute.GetKey(), mute});
    }
}

// Changes of other controls cost no more than this look-up.
LRESULT CVXServerDlg::OnMixerControlChange(WPARAM mixer, LPARAM controlId) {
    const MuteControlData::Key changed{reinterpret_cast<HMIXER>(mixer), static_cast<DWORD>(controlId)};
    if (muteControls_.FindKey(changed) != WatchedSwitches::kNotFound)
        PostMessageW(*this, UM_UPDATE_TRAY_ICON, 0, 0);
    return 1;
}
