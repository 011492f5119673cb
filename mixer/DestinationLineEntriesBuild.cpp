// Building the entries: the destination and its lines and controls become records, and each
// record a row.
#include "mixer/DestinationLineEntries.h"

#include <shlwapi.h>

#include "mixer/AdjustMixer.h"
#include "mixer/MixerHost.h"
#include "mixer/MixerItem.h"
#include "mixer/MixerMessages.h"
#include "resources/volarix/mixer/LineEntriesIds.h"

namespace {

constexpr DWORD kEntriesHelpId = 0x20083;
// Visual styles draw the spin buttons from version 6.0 of the common controls on.
constexpr DWORD kThemedControlsVersion = 0x60000;

DWORD CommonControlsVersion() {
    const MStringEx<wchar_t> name = MStringEx<wchar_t>::LoadResourceString(IDS_COMMON_CONTROLS_LIBRARY);
    HMODULE library = LoadLibraryW(name.Text());
    if (!library) return 0;
    DWORD version = 0;
    const auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "DllGetVersion")));
    DLLVERSIONINFO info{};
    info.cbSize = sizeof info;
    if (getVersion && SUCCEEDED(getVersion(&info)))
        version = (info.dwMajorVersion << 16) + info.dwMinorVersion;
    FreeLibrary(library);
    return version;
}

const MIXERCONTROLW* FirstListControl(const std::vector<MIXERCONTROLW>& controls) {
    for (const MIXERCONTROLW& control : controls)
        if (Mixer::IsListClass(control.dwControlType)) return &control;
    return nullptr;
}

} // namespace

CDestinationLineEntries::CDestinationLineEntries(const unsigned long* mixerId_,
                                                 const unsigned long* destinationIndex_, long* listMode_)
    : CDialog(IDD_LINE_ENTRIES), listMode(listMode_), mixerId(mixerId_), destinationIndex(destinationIndex_),
      themedControls(CommonControlsVersion() >= kThemedControlsVersion) {}

CDestinationLineEntries::~CDestinationLineEntries() {
    DropRows();
}

BOOL CDestinationLineEntries::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowContextHelpId(*this, kEntriesHelpId);
    rebuildPosted = false;
    openRowMenu = nullptr; // the rows of an earlier window are gone with their menus
    bool built = false;
    try {
        built = BuildEntries();
    } catch (...) {
        // Whatever failed, the destination is shown without rows rather than half built.
        built = false;
    }
    if (!built) {
        DropRows();
        return TRUE;
    }
    FormGroups();
    CreateRowWindows();
    return TRUE;
}

bool CDestinationLineEntries::BuildEntries() {
    if (!mixer.Open(*mixerId, *this)) return false;
    MIXERLINEW destination;
    if (!Device().DestinationLine(*destinationIndex, destination)) return false;
    destinationName = destination.szName;

    std::vector<MIXERCONTROLW> controls;
    const bool controlsRead = Device().LineControls(destination, controls);
    *listMode = controlsRead && FirstListControl(controls) ? 0 : 1;
    lineIds.first = destination.dwLineID;
    return IsListMode() ? BuildListMode(destination, controls) : BuildSourcesMode(destination);
}

bool CDestinationLineEntries::BuildSourcesMode(const MIXERLINEW& destination) {
    MList<MixerItem> items;
    if (!CollectSources(destination, items)) return false;
    AddRows(items, nullptr);
    return true;
}

bool CDestinationLineEntries::CollectSources(const MIXERLINEW& destination, MList<MixerItem>& items) {
    const auto collect = [&](const MIXERLINEW& line) {
        return line.cControls == 0 ||
               CollectLineItems(nullptr, line.dwLineID, items, false) != Collected::Failed;
    };
    // The destination itself first, then each source that can be read.
    if (!collect(destination)) return false;
    for (DWORD source = 0; source < destination.cConnections; ++source) {
        MIXERLINEW line;
        if (Device().SourceLine(*destinationIndex, source, line) && !collect(line)) return false;
    }
    return true;
}

bool CDestinationLineEntries::BuildListMode(const MIXERLINEW& destination,
                                            const std::vector<MIXERCONTROLW>& controls) {
    // The selector itself is one of the destination's controls; any other gives rows of its own.
    if (destination.cControls > 1) {
        MList<MixerItem> items;
        if (CollectLineItems(nullptr, destination.dwLineID, items, true) == Collected::Failed) return false;
        AddRows(items, &destinationRows);
    }

    // Further selectors are not shown.
    const MIXERCONTROLW& list = *FirstListControl(controls);
    lineIds.second = list.dwControlID;
    Mixer::ListControl selector;
    if (!selector.Read(Device(), destination, list)) return false;

    for (DWORD i = 0; i < selector.ItemCount(); ++i) {
        const MIXERCONTROLDETAILS_LISTTEXTW& text = selector.ItemText(i);
        auto record = std::make_unique<MixerItem>(text.dwParam1, MStringEx<wchar_t>(text.szName));
        SetItemState(*record, selector, i);
        CAdjustMixer& row = AddRow(std::move(record));
        listItemRows.Emplace(&row);
        if (!selector.HasItemLines()) continue;
        // The item's line: its first volume joins the item's row, its other controls follow it.
        MList<MixerItem> items;
        if (CollectLineItems(&row.Item(), row.Item().lineId, items, false) == Collected::Failed) return false;
        AddRows(items, nullptr);
    }
    PickFirstItemIfNeeded(selector);
    return true;
}

CDestinationLineEntries::Collected CDestinationLineEntries::CollectLineItems(MixerItem* parent,
                                                                             unsigned long lineId,
                                                                             MList<MixerItem>& items,
                                                                             bool labels) {
    MIXERLINEW line;
    std::vector<MIXERCONTROLW> controls;
    if (!Device().LineById(lineId, line) || !Device().LineControls(line, controls)) return Collected::Failed;

    const std::uint32_t firstNew = items.GetCount();
    MixerItem* main =
        parent ? parent : items.Emplace(line.dwLineID, MStringEx<wchar_t>(labels ? L"" : line.szName));
    for (const MIXERCONTROLW& control : controls) {
        const DWORD type = control.dwControlType;
        switch (Mixer::ControlClass(type)) {
        case MIXERCONTROL_CT_CLASS_FADER: {
            Mixer::ControlShape shape;
            std::vector<DWORD> values;
            if (!Mixer::ShapeOf(control, line, true, shape) || !Device().ReadChannelValues(shape, values))
                continue;
            MixerItem* receiver = type == MIXERCONTROL_CONTROLTYPE_VOLUME && !main->HasFader()
                                      ? main
                                      : items.Emplace(line.dwLineID, MStringEx<wchar_t>(control.szName));
            receiver->SetFader(control, values.data(), shape.channels);
            if (labels) AppendControlLabel(type, *receiver);
            break;
        }
        case MIXERCONTROL_CT_CLASS_SWITCH: {
            Mixer::ControlShape shape;
            std::vector<DWORD> values;
            if (!Mixer::ShapeOf(control, line, true, shape) || !ReadSwitchValues(shape, values)) continue;
            MixerItem* receiver =
                !parent && type == MIXERCONTROL_CONTROLTYPE_MUTE && !main->HasSwitchControl()
                    ? main
                    : items.Emplace(line.dwLineID, MStringEx<wchar_t>(control.szName));
            receiver->SetSwitch(control, values[0] != 0);
            if (labels) AppendControlLabel(type, *receiver);
            break;
        }
        default:
            // Meters, numbers, sliders, times, lists and custom controls give no entry.
            break;
        }
    }
    if (main->name.IsEmpty()) main->name = line.szName;

    // Only what this line gave counts: the list may hold the records of lines before it.
    bool useful = main->HasFader() || main->HasSwitchControl();
    for (std::uint32_t i = firstNew; i < items.GetCount(); ++i)
        useful = useful || items.GetAt(i)->HasFader() || items.GetAt(i)->HasSwitchControl();
    if (useful) return Collected::Entries;
    // A line with nothing to adjust (a meter only, say) is passed by like a line without controls.
    while (items.GetCount() > firstNew) items.RemoveTail();
    return Collected::NoEntries;
}

bool CDestinationLineEntries::ReadSwitchValues(const Mixer::ControlShape& shape, std::vector<DWORD>& values) {
    if (!Device().ReadChannelValues(shape, values)) return false;
    // A switch whose channels disagree is shown off, and made so when the mixer takes it.
    DWORD set = 0;
    for (DWORD channel = 0; channel < shape.channels; ++channel)
        if (values[channel] != 0) ++set;
    if (set == 0 || set == shape.channels) return true;
    std::vector<DWORD> cleared = values;
    for (DWORD channel = 0; channel < shape.channels; ++channel) cleared[channel] = 0;
    if (Device().WriteValues(shape, cleared)) values = std::move(cleared);
    return true;
}

void CDestinationLineEntries::SetItemState(MixerItem& record, const Mixer::ListControl& selector,
                                           DWORD item) {
    record.switchBlock.enabled = !selector.IsDisabled();
    record.switchBlock.singleSelect = selector.IsSingleSelect();
    record.switchBlock.on = selector.IsOn(item);
}

void CDestinationLineEntries::PickFirstItemIfNeeded(Mixer::ListControl& selector) {
    if (!selector.IsSingleSelect() || selector.PickedCount() == 1) return;
    for (DWORD i = 0; i < selector.ItemCount(); ++i) selector.SetItem(i, i == 0);
    if (!selector.Write(Device())) return;
    // The rows follow the items by position: two items may carry the same text.
    DWORD i = 0;
    for (CAdjustMixer* row : listItemRows) {
        MixerItem& record = row->Item();
        const bool picked = i++ == 0;
        if (record.switchBlock.on == picked) continue;
        record.switchBlock.on = picked;
        if (IsWindow(*row)) SendMessageW(*row, VolarixMixer::UM_REFRESH_ENTRY, 0, VolarixMixer::RefreshAll);
    }
}

CAdjustMixer& CDestinationLineEntries::AddRow(std::unique_ptr<MixerItem> record) {
    return *rows.Append(
        std::make_unique<CAdjustMixer>(this, std::move(record), &openRowMenu, themedControls));
}

void CDestinationLineEntries::AddRows(MList<MixerItem>& items, MList<CAdjustMixer*>* alsoIn) {
    while (std::unique_ptr<MixerItem> record = items.RemoveHead()) {
        CAdjustMixer& row = AddRow(std::move(record));
        if (alsoIn) alsoIn->Emplace(&row);
    }
}

void CDestinationLineEntries::FormGroups() {
    // A Basic row leads a group; rows of the further levels join the group before them.
    for (CAdjustMixer& row : rows) {
        if (row.Item().level == MixerEntryLevel::Basic || groups.IsEmpty())
            groups.Emplace(&row);
        else
            groups.GetTail()->second.Emplace(&row);
    }
}

void CDestinationLineEntries::CreateRowWindows() {
    for (CAdjustMixer& row : rows) {
        if (row.Create(*this)) continue;
        TheMixerHost().RequestPrematureQuit(IDS_ENTRIES_INIT_FAILED);
        return;
    }
}

void CDestinationLineEntries::DropRows() {
    displayRows.RemoveAll();
    listItemRows.RemoveAll();
    destinationRows.RemoveAll();
    groups.RemoveAll();
    for (CAdjustMixer& row : rows)
        if (IsWindow(row)) row.DestroyWindow();
    rows.RemoveAll();
}

void CDestinationLineEntries::OnDestroy() {
    Default();
    KillTimer(*this, kRebuildTimer);
    rebuildWaiting = false;
    DropRows();
    mixer.Close();
}

MixerItem* CDestinationLineEntries::FindItemByName(const wchar_t* text) const {
    for (const CAdjustMixer& row : rows)
        if (row.Item().name == text) return const_cast<MixerItem*>(&row.Item());
    return nullptr;
}

bool CDestinationLineEntries::HasUsefulEntries() const {
    if (rows.GetCount() > 1) return true;
    if (rows.IsEmpty()) return false;
    const MixerItem& item = rows.GetAt(0)->Item();
    return item.HasFader() || item.HasSwitchControl();
}
