// The mixer's change notifications: whoever changed a control or a line (a row of this program,
// another program, the driver), the records are read again. Where the new state still fits the
// rows, they are corrected in place; where it does not, the line rebuilds the whole area.
#include "mixer/DestinationLineEntries.h"

#include "framework/OwnMessages.h"
#include "mixer/AdjustMixer.h"
#include "mixer/MixerHost.h"
#include "mixer/MixerItem.h"
#include "mixer/MixerMessages.h"

using VolarixMixer::RefreshAll;
using VolarixMixer::RefreshFader;
using VolarixMixer::UM_REFRESH_ENTRY;

namespace {

// How often a rebuild that waits for a menu or a drag to end looks again.
constexpr UINT kRebuildRetryMs = 100;

void Refresh(CAdjustMixer& row, VolarixMixer::RefreshPart part) {
    SendMessageW(row, UM_REFRESH_ENTRY, 0, part);
}

} // namespace

LRESULT CDestinationLineEntries::OnMixerControlChange(WPARAM, LPARAM controlIdParameter) {
    const auto controlId = static_cast<unsigned long>(controlIdParameter);
    if (IsListMode() && controlId == lineIds.second) {
        if (!RereadSelector()) RequestRebuild();
        return 1;
    }
    for (CAdjustMixer& row : rows) {
        MixerItem& record = row.Item();
        if (record.HasFader() && record.faderBlock.control.first == controlId) {
            if (!RereadFader(record)) {
                RequestRebuild();
                return 1;
            }
            Refresh(row, RefreshFader);
        }
        if (record.HasSwitchControl() && record.switchBlock.ControlId() == controlId) {
            if (!RereadSwitch(record)) {
                RequestRebuild();
                return 1;
            }
            Refresh(row, RefreshAll);
        }
    }
    return 1;
}

bool CDestinationLineEntries::RereadSelector() {
    Mixer::ListControl selector;
    if (!selector.ReadById(Device(), lineIds.first, lineIds.second)) return false;
    if (listItemRows.GetCount() != selector.ItemCount()) return false;
    DWORD i = 0;
    for (CAdjustMixer* row : listItemRows) {
        MixerItem& record = row->Item();
        const SwitchBlock before = record.switchBlock;
        SetItemState(record, selector, i);
        if (record.switchBlock.on != before.on || record.switchBlock.enabled != before.enabled)
            Refresh(*row, RefreshAll);
        const MIXERCONTROLDETAILS_LISTTEXTW& text = selector.ItemText(i);
        if (!(record.name == text.szName) || record.lineId != text.dwParam1) return false;
        ++i;
    }
    if (selector.IsSingleSelect() && selector.PickedCount() != 1) {
        PickFirstItemIfNeeded(selector);
        InvalidateRect(*this, nullptr, FALSE);
        UpdateWindow(*this);
    }
    return true;
}

bool CDestinationLineEntries::RereadFader(MixerItem& record) {
    record.faderBlock.Clear();
    MIXERCONTROLW control;
    Mixer::ControlShape shape;
    std::vector<DWORD> values;
    if (!Device().ReadControlOfLine(record.lineId, record.faderBlock.control.first, true, control, shape) ||
        !Device().ReadChannelValues(shape, values))
        return false;
    record.SetFader(control, values.data(), shape.channels);
    return true;
}

bool CDestinationLineEntries::RereadSwitch(MixerItem& record) {
    record.switchBlock.enabled = false;
    record.switchBlock.singleSelect = false;
    record.switchBlock.on = false;
    MIXERCONTROLW control;
    Mixer::ControlShape shape;
    std::vector<DWORD> values;
    if (!Device().ReadControlOfLine(record.lineId, record.switchBlock.ControlId(), true, control, shape) ||
        !ReadSwitchValues(shape, values))
        return false;
    record.SetSwitch(control, values[0] != 0);
    return true;
}

LRESULT CDestinationLineEntries::OnMixerLineChange(WPARAM, LPARAM lineIdParameter) {
    const auto lineId = static_cast<unsigned long>(lineIdParameter);
    try {
        if (lineId == lineIds.first)
            IsListMode() ? RereadListDestination() : RereadSourcesDestination();
        else if (!RereadLine(lineId))
            throw RecreateLineException{};
    } catch (const RecreateLineException&) {
        RequestRebuild();
    }
    return 1;
}

void CDestinationLineEntries::RereadListDestination() {
    // The build once more, into records only; the first difference to the rows ends it.
    MIXERLINEW destination;
    std::vector<MIXERCONTROLW> controls;
    if (!Device().LineById(lineIds.first, destination) || !(destinationName == destination.szName) ||
        !Device().LineControls(destination, controls))
        throw RecreateLineException{};
    const MIXERCONTROLW* list = nullptr;
    for (const MIXERCONTROLW& control : controls)
        if (!list && Mixer::IsListClass(control.dwControlType)) list = &control;
    if (!list) throw RecreateLineException{};

    MList<MixerItem> fresh;
    if (destination.cControls > 1 &&
        CollectLineItems(nullptr, destination.dwLineID, fresh, true) == Collected::Failed)
        throw RecreateLineException{};
    lineIds.second = list->dwControlID;
    Mixer::ListControl selector;
    if (!selector.Read(Device(), destination, *list)) throw RecreateLineException{};
    for (DWORD i = 0; i < selector.ItemCount(); ++i) {
        const MIXERCONTROLDETAILS_LISTTEXTW& text = selector.ItemText(i);
        MixerItem* record = fresh.Emplace(text.dwParam1, MStringEx<wchar_t>(text.szName));
        SetItemState(*record, selector, i);
        if (!selector.HasItemLines()) continue;
        MList<MixerItem> itemLine;
        if (CollectLineItems(record, record->lineId, itemLine, false) == Collected::Failed)
            throw RecreateLineException{};
        while (std::unique_ptr<MixerItem> more = itemLine.RemoveHead()) fresh.Append(std::move(more));
    }
    // The rebuild makes the pick unique.
    if (selector.IsSingleSelect() && selector.PickedCount() != 1) throw RecreateLineException{};
    if (selector.ItemCount() != listItemRows.GetCount()) throw RecreateLineException{};
    TakeFreshRecords(fresh);
}

void CDestinationLineEntries::RereadSourcesDestination() {
    // A destination changes when sources come or go: all its lines are read again.
    MIXERLINEW destination;
    MList<MixerItem> fresh;
    if (!Device().LineById(lineIds.first, destination) || !(destinationName == destination.szName) ||
        !CollectSources(destination, fresh))
        throw RecreateLineException{};
    TakeFreshRecords(fresh);
}

void CDestinationLineEntries::TakeFreshRecords(MList<MixerItem>& fresh) {
    if (fresh.GetCount() != rows.GetCount()) throw RecreateLineException{};
    for (CAdjustMixer& row : rows) {
        std::unique_ptr<MixerItem> record = fresh.RemoveHead();
        if (!IsSameEntry(row.Item(), *record)) throw RecreateLineException{};
        row.ReplaceItem(std::move(record), this);
    }
}

bool CDestinationLineEntries::RereadLine(unsigned long lineId) {
    // Each run of rows that show the line takes the line's fresh records, one for one.
    std::uint32_t i = 0;
    while (i < rows.GetCount()) {
        if (rows.GetAt(i)->Item().lineId != lineId) {
            ++i;
            continue;
        }
        MList<MixerItem> fresh;
        if (!CollectRowsOfLine(*rows.GetAt(i), lineId, fresh)) return false;
        if (rows.GetCount() - i < fresh.GetCount()) return false;
        while (std::unique_ptr<MixerItem> record = fresh.RemoveHead()) {
            CAdjustMixer& row = *rows.GetAt(i);
            if (!IsSameEntry(row.Item(), *record)) return false;
            row.ReplaceItem(std::move(record), this);
            ++i;
        }
        // Fewer records than rows: an entry of the line has gone.
        if (i < rows.GetCount() && rows.GetAt(i)->Item().lineId == lineId) return false;
    }
    return true;
}

bool CDestinationLineEntries::CollectRowsOfLine(const CAdjustMixer& first, unsigned long lineId,
                                                MList<MixerItem>& fresh) {
    if (!IsListItemRow(first)) return CollectLineItems(nullptr, lineId, fresh, false) == Collected::Entries;
    // An input's line is read as the build reads it, into the input's pick row, which keeps the
    // pick: that is the selector's, and the line does not change it.
    const MixerItem& shown = first.Item();
    MixerItem* pick = fresh.Emplace(shown.lineId, shown.name);
    pick->switchBlock = shown.switchBlock;
    return CollectLineItems(pick, lineId, fresh, false) != Collected::Failed;
}

bool CDestinationLineEntries::IsListItemRow(const CAdjustMixer& row) const {
    for (const CAdjustMixer* item : listItemRows)
        if (item == &row) return true;
    return false;
}

void CDestinationLineEntries::RequestRebuild() {
    if (rebuildPosted) return;
    // A rebuild destroys the rows: not while one of them tracks its menu or a drag.
    if (IsBusy()) {
        rebuildWaiting = true;
        SetTimer(*this, kRebuildTimer, kRebuildRetryMs, nullptr);
        return;
    }
    rebuildWaiting = false;
    KillTimer(*this, kRebuildTimer);
    rebuildPosted = true;
    OwnMessages::Post(GetParent(*this), VolarixMixer::UM_RECREATE_ENTRIES, 0, 1);
}

bool CDestinationLineEntries::IsBusy() const {
    if (openRowMenu) return true;
    const HWND captured = TheMixerHost().CapturedWindow();
    return captured && captured == GetCapture() && IsChild(*this, captured);
}

void CDestinationLineEntries::OnTimer(UINT_PTR timerId) {
    if (timerId == kRebuildTimer && rebuildWaiting) RequestRebuild();
}
