// Layout of the entries area: the rows stacked in display order, scrolled in pixels by the
// area's own scroll bar, a row kept in view and highlighted, the Advanced and Extended options,
// the first focus, and the small services of the line, the device and the main window.
//
// The scroll bar runs from 1 to the rows' height with the client height as its page; at
// position p the first row's top is at 1 - p. Rows are moved as windows; nothing is scrolled.
#include "mixer/DestinationLineEntries.h"

#include <algorithm>

#include "framework/OwnMessages.h"
#include "mixer/AdjustMixer.h"
#include "mixer/MixerHost.h"
#include "mixer/MixerItem.h"
#include "mixer/MixerMessages.h"
#include "resources/volarix/mixer/FaderRowIds.h"
#include "resources/volarix/mixer/LineEntriesIds.h"

namespace {

constexpr UINT kRedrawAll = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;

RECT RectIn(HWND parent, HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

int ClientWidth(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client.right;
}

// The rows end where the scroll bar begins, whether it shows or not: they keep their width when it
// comes or goes, and the line's arrange button stands over its column.
int RoomForRows(HWND entries) {
    const bool barShown = (GetWindowLongW(entries, GWL_STYLE) & WS_VSCROLL) != 0;
    return ClientWidth(entries) - (barShown ? 0 : GetSystemMetrics(SM_CXVSCROLL));
}

int ClientHeight(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client.bottom;
}

int WindowHeight(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect.bottom - rect.top;
}

bool IsShown(HWND window) {
    return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

// The picked item of a single-select list.
bool IsPickedItem(const MixerItem& item) {
    return item.switchBlock.singleSelect && item.switchBlock.on;
}

SCROLLINFO ReadScrollBar(HWND window) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(window, SB_VERT, &info);
    return info;
}

} // namespace

MStringEx<wchar_t> CDestinationLineEntries::CreateEntriesWindow(CWnd& line, EntryColumns& columns,
                                                                const SortCriteria& criteria,
                                                                const RECT& area) {
    MixerHost& host = TheMixerHost();
    if (!Create(IDD_LINE_ENTRIES, &line)) {
        host.RequestPrematureQuit(IDS_ENTRIES_CREATE_FAILED);
        return {};
    }
    if (host.IsQuitPending()) return {};
    SortEntries(criteria, true);
    MoveWindow(*this, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);

    // The line's columns in this window's client coordinates, past its border.
    POINT areaCorner{area.left, area.top};
    ClientToScreen(line, &areaCorner);
    POINT clientCorner{0, 0};
    ClientToScreen(*this, &clientCorner);
    const int border = clientCorner.x - areaCorner.x;
    layoutColumns = columns;
    layoutColumns.labelLeft -= border;
    layoutColumns.switchLeft -= border;
    layoutColumns.numberLeft -= border;
    LayoutRows();
    ResetScrollBar();
    columns.numberWidth = layoutColumns.numberWidth;
    columns.balanceWidth = layoutColumns.balanceWidth;
    columns.balanceLeft = layoutColumns.balanceLeft + border;
    return destinationName;
}

void CDestinationLineEntries::LayoutRows() {
    // A rebuilt window starts from nothing: without rows no height of the earlier rows may stay.
    entryHeight = 0;
    oneEntryHeight = 0;
    twoEntriesHeight = 0;
    const int width = RoomForRows(*this);
    int y = 0;
    int shown = 0;
    for (CAdjustMixer* row : displayRows) {
        EntryColumns& columns = layoutColumns;
        const int height = row->LayoutControls(columns.labelLeft, columns.switchLeft, columns.switchWidth,
                                               columns.numberLeft, width, columns.numberWidth,
                                               columns.balanceLeft, columns.balanceWidth);
        entryHeight = height;
        MoveWindow(*row, 0, y, width, height, TRUE);
        y += height;
        if (shown == 0) oneEntryHeight = y;
        if (shown <= 1) twoEntriesHeight = y;
        ++shown;
    }
    contentHeight = y;
}

void CDestinationLineEntries::ResetScrollBar() {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    info.nMin = 1;
    info.nMax = std::max(contentHeight, 1);
    info.nPage = static_cast<UINT>(ClientHeight(*this));
    info.nPos = 1;
    SetScrollInfo(*this, SB_VERT, &info, TRUE);
}

int CDestinationLineEntries::ClampPosition(int position, int maximum, int page) const {
    const int last = maximum - page + 1;
    if (position > last) position = last;
    if (position < 1 || last < 1) position = 1;
    return position;
}

void CDestinationLineEntries::PlaceRowsFrom(int position) {
    if (displayRows.IsEmpty()) return;
    const RECT first = RectIn(*this, **displayRows.GetAt(0));
    int y = 1 - position;
    for (CAdjustMixer* row : displayRows) {
        if (!IsShown(*row)) continue;
        MoveWindow(*row, first.left, y, first.right - first.left, entryHeight, FALSE);
        y += entryHeight;
    }
}

void CDestinationLineEntries::OnSize(UINT, int, int height) {
    Default();
    // Showing or hiding the scroll bar below sizes the window once more.
    if (rows.IsEmpty() || sizing) return;
    sizing = true;
    SCROLLINFO info = ReadScrollBar(*this);
    const int oldPage = static_cast<int>(info.nPage);
    const bool shrinking = oldPage > height;

    // The picked item of a selector stays in view when the area shrinks.
    const CAdjustMixer* picked = nullptr;
    for (const CAdjustMixer* row : displayRows)
        if (IsShown(*row) && IsPickedItem(row->Item())) picked = row;
    const RECT pickedRect = picked ? RectIn(*this, *picked) : RECT{};
    const bool pickedInView = picked && pickedRect.bottom > 0 && pickedRect.top < oldPage;

    info.nPage = static_cast<UINT>(std::max(height, 0));
    info.nMax = std::max(contentHeight, 1);
    int position = ClampPosition(info.nPos, info.nMax, height);
    if (shrinking && pickedInView) {
        const RECT first = RectIn(*this, **displayRows.GetAt(0));
        const int offset = pickedRect.top - first.top;
        const int top = 1 - position + offset;
        const int bottom = top + (pickedRect.bottom - pickedRect.top);
        if (top < 0)
            position = 1 + offset;
        else if (bottom > height)
            position = position + (bottom - height);
        position = ClampPosition(position, info.nMax, height);
    }
    info.fMask = SIF_ALL;
    info.nPos = position;
    SetScrollInfo(*this, SB_VERT, &info, TRUE);
    PlaceRowsFrom(position);
    sizing = false;
}

void CDestinationLineEntries::OnVScroll(UINT code, UINT thumb, HWND) {
    const SCROLLINFO info = ReadScrollBar(*this);
    const int page = static_cast<int>(info.nPage);
    int position = info.nPos;
    switch (code) {
    case SB_LINEUP:
        position -= entryHeight;
        break;
    case SB_LINEDOWN:
        position += entryHeight;
        break;
    case SB_PAGEUP:
        position -= page;
        break;
    case SB_PAGEDOWN:
        position += page;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        position = static_cast<int>(thumb);
        break;
    case SB_TOP:
        position = 1;
        break;
    case SB_BOTTOM:
        position = info.nMax;
        break;
    default:
        return;
    }
    position = ClampPosition(position, info.nMax, page);
    if (position == info.nPos) return;
    ScrollTo(position);
    RedrawWindow(*this, nullptr, nullptr, kRedrawAll);
}

void CDestinationLineEntries::ScrollTo(int position) {
    PlaceRowsFrom(position);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(*this, SB_VERT, &info, TRUE);
}

LRESULT CDestinationLineEntries::OnEnsureEntryVisible(WPARAM highlightMs, LPARAM rowParameter) {
    // Posted requests may outlive the row they name.
    CAdjustMixer* row = nullptr;
    for (CAdjustMixer& candidate : rows)
        if (reinterpret_cast<LPARAM>(&candidate) == rowParameter) row = &candidate;
    if (!row) return 0;

    const SCROLLINFO info = ReadScrollBar(*this);
    const RECT rect = RectIn(*this, *row);
    RECT client{};
    GetClientRect(*this, &client);
    int position = info.nPos;
    if (rect.top < client.top)
        position -= client.top - rect.top;
    else if (rect.bottom > client.bottom)
        position += rect.bottom - client.bottom;
    position = ClampPosition(position, info.nMax, static_cast<int>(info.nPage));
    if (position == info.nPos) return 0;

    ScrollTo(position);
    if (highlightMs != 0) row->Highlight(static_cast<UINT>(highlightMs));
    RedrawWindow(*this, nullptr, nullptr, kRedrawAll);
    return 1;
}

void CDestinationLineEntries::ShowEntriesByLevel(bool advanced, bool extended) {
    int y = 0;
    int shown = 0;
    for (CAdjustMixer* row : displayRows) {
        const MixerEntryLevel level = row->Item().level;
        const bool show = level == MixerEntryLevel::Basic ||
                          (level == MixerEntryLevel::Advanced && advanced) ||
                          (level == MixerEntryLevel::Extended && advanced && extended);
        if (!show) {
            ShowWindow(*row, SW_HIDE);
            continue;
        }
        const RECT rect = RectIn(*this, *row);
        const int height = rect.bottom - rect.top;
        MoveWindow(*row, rect.left, y, rect.right - rect.left, height, FALSE);
        y += height;
        if (shown == 0) oneEntryHeight = y;
        if (shown <= 1) twoEntriesHeight = y;
        ++shown;
        ShowWindow(*row, SW_SHOW);
    }
    contentHeight = y;
    ResetScrollBar();
    // The picked item of a selector comes into view once this layout has been shown.
    for (CAdjustMixer* row : displayRows)
        if (IsPickedItem(row->Item()))
            PostMessageW(*this, VolarixMixer::UM_ENSURE_ENTRY_VISIBLE, 0, reinterpret_cast<LPARAM>(row));
}

BOOL CDestinationLineEntries::OnEraseBkgnd(HDC dc) {
    // The rows paint what they cover; only the space below them, and the scroll bar's column
    // while the bar is hidden, are erased.
    RECT client{};
    GetClientRect(*this, &client);
    const HBRUSH window = GetSysColorBrush(COLOR_WINDOW);
    if (contentHeight < client.bottom) {
        const RECT below{client.left, contentHeight, client.right, client.bottom};
        FillRect(dc, &below, window);
    }
    if (!displayRows.IsEmpty()) {
        const RECT column{RectIn(*this, **displayRows.GetAt(0)).right, client.top, client.right,
                          client.bottom};
        if (!IsRectEmpty(&column)) FillRect(dc, &column, window);
    }
    return TRUE;
}

void CDestinationLineEntries::SetInitialFocus() {
    for (CAdjustMixer* row : displayRows) {
        const MixerItem& item = row->Item();
        if (!IsShown(*row) || (item.switchBlock.singleSelect && !item.switchBlock.on)) continue;
        const HWND value = ::GetDlgItem(*row, IDC_ROW_VALUE);
        if (item.HasFader() && value && IsWindowEnabled(value) && IsShown(value)) {
            SetFocus(value);
            return;
        }
        if (const HWND button = ::GetDlgItem(*row, IDC_ROW_SWITCH)) {
            SetFocus(button);
            return;
        }
    }
}

void CDestinationLineEntries::ApplyBuddyAcceleration() {
    for (CAdjustMixer& row : rows) row.ApplySpinAcceleration();
}

void CDestinationLineEntries::CancelModes() {
    SendMessageW(*this, WM_CANCELMODE, 0, 0);
    for (CAdjustMixer& row : rows) {
        SendMessageW(row, WM_CANCELMODE, 0, 0);
        for (const int control : {IDC_ROW_VALUE, IDC_ROW_VOLUME, IDC_ROW_BALANCE})
            if (const HWND window = ::GetDlgItem(row, control)) SendMessageW(window, WM_CANCELMODE, 0, 0);
    }
}

void CDestinationLineEntries::PlaceStrips(VolarixMixer::AppearanceMode viewMode) {
    for (CAdjustMixer& row : rows) row.PlaceInRow(viewMode);
}

BOOL CDestinationLineEntries::OnHelp(HELPINFO& help) {
    // Help on a menu item is the main menu's, unless it is a row's own value menu.
    if (help.iContextType == HELPINFO_MENUITEM && !openRowMenu) {
        OwnMessages::Post(TheMixerHost().MainWindow(), VolarixMixer::UM_HELP_REQUEST);
        return FALSE;
    }
    return static_cast<BOOL>(Default());
}

bool CDestinationLineEntries::GetViewCapacity(int& whole, int& partly) const {
    if (rows.IsEmpty()) return false;
    const int rowHeight = WindowHeight(*rows.GetAt(0));
    if (rowHeight <= 0) return false;
    const int clientHeight = ClientHeight(*this);
    whole = clientHeight / rowHeight;
    partly = whole + (clientHeight % rowHeight != 0 ? 1 : 0);
    return true;
}

bool CDestinationLineEntries::GetEntryHeight(int& clientHeight, int& rowHeight) const {
    if (rows.IsEmpty()) return false;
    clientHeight = ClientHeight(*this);
    rowHeight = WindowHeight(*rows.GetAt(0));
    return true;
}

int CDestinationLineEntries::CountVisibleEntries() const {
    int visible = 0;
    for (const CAdjustMixer& row : rows)
        if (IsShown(row)) ++visible;
    return visible;
}

bool CDestinationLineEntries::HasAdvancedEntries() const {
    for (const CAdjustMixer& row : rows)
        if (row.Item().level == MixerEntryLevel::Advanced) return true;
    return false;
}

bool CDestinationLineEntries::HasExtendedEntries() const {
    for (const CAdjustMixer& row : rows)
        if (row.Item().level == MixerEntryLevel::Extended) return true;
    return false;
}
