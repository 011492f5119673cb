// The destination line window: its header, the building and rebuilding of its entries, its
// layout for the view modes, and what it does with clicks, hovering and its arrange commands.
#include "mixer/DestinationLine.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "framework/OwnMessages.h"
#include "library/OwnerDrawMenu.h"
#include "mixer/MixerHost.h"
#include "mixer/MixerMessages.h"
#include "resources/volarix/mixer/DestinationLineIds.h"
#include "resources/volarix/mixer/FaderRowIds.h"

using namespace VolarixMixer;

namespace {

// Help context ids: a window or control has its resource id above this base.
constexpr DWORD kHelpIdBase = 0x20000;

// Where the rows' columns begin, right of the left edges of the column titles in the template.
constexpr int kSwitchColumnOffset = 43;
constexpr int kNumberColumnOffset = 30;
// The template places the switch title this much left of where it ends up; the name label may
// use the room up to there.
constexpr int kSwitchTitleShift = 44;
// Between the header and the entries, and below the last row.
constexpr int kEntriesMargin = 2;
// Longest text read back from a column title.
constexpr int kMaxTitleLength = 199;

RECT WindowRectIn(HWND window, HWND parent) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void MoveTo(HWND window, const RECT& rect, bool repaint) {
    MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

int Height(const RECT& rect) {
    return rect.bottom - rect.top;
}

SIZE TextExtentIn(HWND window, const MStringEx<wchar_t>& text) {
    return text.TextExtent(window);
}

MStringEx<wchar_t> WindowTextOf(HWND window) {
    wchar_t text[kMaxTitleLength + 1] = {};
    GetWindowTextW(window, text, kMaxTitleLength + 1);
    return MStringEx<wchar_t>(text);
}

MStringEx<wchar_t> LoadText(UINT id) {
    return MStringEx<wchar_t>::LoadResourceString(id);
}

std::optional<POINT> CursorPosition() {
    POINT at{};
    if (!GetCursorPos(&at)) return std::nullopt;
    return at;
}

struct CriterionControl {
    MixerSortCriteria criterion;
    int control;
};

// Each criterion's header control is repainted when the criterion becomes or stops being the
// first of the arrangement.
constexpr CriterionControl kCriterionControls[] = {
    {SortByName, IDC_LINE_NAME},
    {SortBySwitch, IDC_SWITCH_HEADER},
    {SortByFader, IDC_NUMBER_HEADER},
    {SortByBalance, IDC_BALANCE_HEADER},
    {SortByDriverOrder, IDC_ARRANGE_BUTTON},
};

constexpr int kHeaderControls[] = {IDC_LINE_MARKER,   IDC_LINE_NAME,      IDC_SWITCH_HEADER,
                                   IDC_NUMBER_HEADER, IDC_BALANCE_HEADER, IDC_ARRANGE_BUTTON};

} // namespace

// ---------------------------------------------------------------------------------------------
// Header controls

const MessageMap& CDestinationLine::HeaderControl::GetMessageMap() const {
    static constexpr MessageEntry entries[] = {
        route::Message<WM_ERASEBKGND, &HeaderControl::OnEraseBkgnd>,
        route::Message<WM_MOUSELEAVE, &HeaderControl::OnMouseLeave>,
        route::Message<WM_CAPTURECHANGED, &HeaderControl::OnCaptureChanged>,
    };
    static const MessageMap map(entries, CWnd::GetMessageMap());
    return map;
}

BOOL CDestinationLine::HeaderControl::OnEraseBkgnd(HDC) {
    return (behaviour & KeepsBackground) ? TRUE : static_cast<BOOL>(Default());
}

void CDestinationLine::HeaderControl::OnMouseLeave() {
    if (behaviour & ReportsMouseLeave)
        OwnMessages::Post(line, UM_MOUSE_LEFT_CONTROL, 0, reinterpret_cast<LPARAM>(GetSafeHwnd()));
    Default();
}

void CDestinationLine::HeaderControl::OnCaptureChanged(HWND) {
    if (behaviour & RepaintsOnCaptureLoss) InvalidateRect(*this, nullptr, FALSE);
    Default();
}

namespace {

struct SubclassedControl {
    int id;
    unsigned behaviour;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

CDestinationLine::CDestinationLine(const unsigned long* mixerId_, unsigned long destinationIndex_)
    : CDialog(IDD_DESTINATION_LINE), mixerId(mixerId_), destinationIndex(destinationIndex_),
      entries(mixerId, &destinationIndex, &sourcesMode) {}

CDestinationLine::~CDestinationLine() {
    if (entries.GetSafeHwnd()) entries.DestroyWindow();
    if (GetSafeHwnd()) DestroyWindow();
}

BOOL CDestinationLine::Create(CWnd& device, const RECT& where) {
    placement = where;
    return CDialog::Create(IDD_DESTINATION_LINE, &device);
}

BOOL CDestinationLine::OnInitDialog() {
    CDialog::OnInitDialog();
    MoveTo(*this, placement, false);
    BindControls();
    ReadArrangement(TheMixerHost().SettingsKey(), *mixerId, destinationIndex, criteria);
    const HWND label = GetDlgItem(IDC_LINE_NAME);
    SetWindowLongW(label, GWL_STYLE, GetWindowLongW(label, GWL_STYLE) | SS_OWNERDRAW);
    nameRect = WindowRectIn(label, *this);
    switchRect = WindowRectIn(GetDlgItem(IDC_SWITCH_HEADER), *this);
    numberRect = WindowRectIn(GetDlgItem(IDC_NUMBER_HEADER), *this);
    balanceRect = WindowRectIn(GetDlgItem(IDC_BALANCE_HEADER), *this);
    RecreateEntries(0, 0);
    return TRUE;
}

void CDestinationLine::BindControls() {
    SetWindowContextHelpId(*this, kHelpIdBase + IDD_DESTINATION_LINE);
    for (int id : kHeaderControls) SetWindowContextHelpId(GetDlgItem(id), kHelpIdBase + id);
    SetWindowContextHelpId(GetDlgItem(IDC_ENTRIES_AREA), kHelpIdBase + IDC_ENTRIES_AREA);

    static constexpr SubclassedControl kSubclassed[] = {
        {IDC_LINE_MARKER, HeaderControl::KeepsBackground},
        {IDC_ARRANGE_BUTTON, HeaderControl::KeepsBackground | HeaderControl::ReportsMouseLeave},
        {IDC_LINE_NAME, HeaderControl::RepaintsOnCaptureLoss},
    };
    for (size_t i = 0; i < std::size(kSubclassed); ++i) {
        subclassed[i] = std::make_unique<HeaderControl>(kSubclassed[i].behaviour, GetSafeHwnd());
        subclassed[i]->SubclassDlgItem(kSubclassed[i].id, *this);
    }
    controlsBound = true;
}

void CDestinationLine::UnbindControls() {
    if (!controlsBound) return;
    for (auto& control : subclassed)
        if (control && control->GetSafeHwnd()) control->UnsubclassWindow();
    controlsBound = false;
}

// ---------------------------------------------------------------------------------------------
// Building the entries

LRESULT CDestinationLine::RecreateEntries(WPARAM, LPARAM requested) {
    // The arrange popup is tracking in a loop of its own; the rebuild runs when it has closed.
    if (arrangePopupOpen) {
        rebuildWaiting = true;
        return 1;
    }
    MixerHost& host = TheMixerHost();
    const bool rebuilding = entries.GetSafeHwnd() != nullptr;
    if (rebuilding) {
        OwnMessages::Send(host.MainWindow(), UM_HIDE_WINDOW, 0, 1);
        ReleaseCaptureInEntries();
        entries.DestroyWindow();
        ResetHeaderPlaces();
    }

    EntryColumns columns = HeaderColumns();
    const int headerBottom = WindowRectIn(GetDlgItem(IDC_BALANCE_HEADER), *this).bottom;
    RECT area{};
    GetClientRect(*this, &area);
    area.top = headerBottom + kEntriesMargin;
    // The rows keep the width of the first build: the narrow Faders view shows only their middle,
    // so rows built for its width would show nothing there.
    if (rowsWidth == 0) rowsWidth = area.right - area.left;
    area.right = area.left + std::max<LONG>(area.right - area.left, rowsWidth);
    displayName = entries.CreateEntriesWindow(*this, columns, criteria, area);
    fullName = displayName;
    if (host.IsQuitPending()) return 0;

    CentreTitleOver(IDC_BALANCE_HEADER, columns.balanceLeft, columns.balanceWidth);
    CentreTitleOver(IDC_NUMBER_HEADER,
                    WindowRectIn(GetDlgItem(IDC_NUMBER_HEADER), *this).left + kNumberColumnOffset,
                    columns.numberWidth);
    const int textHeight = FitNameLabel();
    PlaceMarkerAndTitles(columns, textHeight);
    ComputeHeights(headerBottom);

    if (requested) {
        ShowWindow(entries, SW_SHOW);
        ShowWindow(*this, SW_SHOW);
        OwnMessages::Post(host.MainWindow(), UM_ENTRIES_CREATED);
    }
    if (rebuilding) OwnMessages::Send(host.MainWindow(), UM_HIDE_WINDOW, 0, 0);
    return 1;
}

// A drag on a row holds the mouse; the row is about to go, so the drag ends here.
void CDestinationLine::ReleaseCaptureInEntries() {
    MixerHost& host = TheMixerHost();
    const HWND captured = host.CapturedWindow();
    if (captured && IsChild(entries, captured)) host.ReleaseMouse();
    if (const HWND system = GetCapture(); system && IsChild(entries, system)) ReleaseCapture();
}

void CDestinationLine::ResetHeaderPlaces() {
    MoveTo(GetDlgItem(IDC_LINE_NAME), nameRect, true);
    MoveTo(GetDlgItem(IDC_SWITCH_HEADER), switchRect, true);
    MoveTo(GetDlgItem(IDC_NUMBER_HEADER), numberRect, true);
    MoveTo(GetDlgItem(IDC_BALANCE_HEADER), balanceRect, true);
}

EntryColumns CDestinationLine::HeaderColumns() const {
    const HWND switchHeader = GetDlgItem(IDC_SWITCH_HEADER);
    EntryColumns columns;
    columns.labelLeft = WindowRectIn(GetDlgItem(IDC_LINE_NAME), *this).left;
    columns.switchLeft = WindowRectIn(switchHeader, *this).left + kSwitchColumnOffset;
    columns.numberLeft = WindowRectIn(GetDlgItem(IDC_NUMBER_HEADER), *this).left + kNumberColumnOffset;
    columns.balanceLeft = WindowRectIn(GetDlgItem(IDC_BALANCE_HEADER), *this).left;
    // Wide enough for the title of either presentation, so that the rows line up alike.
    columns.switchWidth = std::max(TextExtentIn(switchHeader, LoadText(IDS_CONTROL_MUTE)).cx,
                                   TextExtentIn(switchHeader, LoadText(IDS_SWITCH_HEADER_PICK)).cx);
    return columns;
}

// Puts a column title over the middle of its column, as wide as its text.
void CDestinationLine::CentreTitleOver(int titleId, int columnLeft, int columnWidth) {
    const HWND title = GetDlgItem(titleId);
    const RECT place = WindowRectIn(title, *this);
    const int width = TextExtentIn(title, WindowTextOf(title)).cx;
    MoveWindow(title, columnLeft + (columnWidth - width) / 2, place.top, width, Height(place), TRUE);
}

// The name label reaches up to where the switch title will stand; a name too wide for it loses
// words at its end. Returns the height of the text shown.
int CDestinationLine::FitNameLabel() {
    const HWND label = GetDlgItem(IDC_LINE_NAME);
    const RECT place = WindowRectIn(label, *this);
    const int available =
        WindowRectIn(GetDlgItem(IDC_SWITCH_HEADER), *this).left + kSwitchTitleShift - place.left;
    displayName = LineHeader::ShortenToWidth(displayName, available, [label](const MStringEx<wchar_t>& text) {
        return TextExtentIn(label, text).cx;
    });
    SetWindowTextW(label, displayName.Text());
    const int textHeight = TextExtentIn(label, displayName).cy;
    MoveWindow(label, place.left, place.top, available, textHeight, FALSE);
    return textHeight;
}

void CDestinationLine::PlaceMarkerAndTitles(const EntryColumns& columns, int textHeight) {
    const RECT label = WindowRectIn(GetDlgItem(IDC_LINE_NAME), *this);
    RECT client{};
    GetClientRect(*this, &client);
    MoveWindow(GetDlgItem(IDC_LINE_MARKER), client.left, label.top, std::abs(label.left - client.left),
               textHeight, FALSE);

    const HWND switchHeader = GetDlgItem(IDC_SWITCH_HEADER);
    const MStringEx<wchar_t> title = LoadText(sourcesMode ? IDS_CONTROL_MUTE : IDS_SWITCH_HEADER_PICK);
    SetWindowTextW(switchHeader, title.Text());
    const RECT switchPlace = WindowRectIn(switchHeader, *this);
    MoveWindow(switchHeader, switchPlace.left + kSwitchTitleShift, switchPlace.top,
               TextExtentIn(switchHeader, title).cx, textHeight, FALSE);

    MoveWindow(GetDlgItem(IDC_ARRANGE_BUTTON), columns.balanceLeft + columns.balanceWidth + 1,
               switchPlace.top, GetSystemMetrics(SM_CXVSCROLL), textHeight, FALSE);
}

void CDestinationLine::ComputeHeights(int headerBottom) {
    if (!entries.GetSafeHwnd()) return;
    RECT window{};
    RECT client{};
    GetWindowRect(entries, &window);
    GetClientRect(entries, &client);
    const int frame = Height(window) - Height(client) + kEntriesMargin;
    heights.full = headerBottom + entries.ContentHeight() + frame;
    heights.rows = entries.ContentHeight() + frame;
    heights.minimum = headerBottom + entries.TwoEntriesHeight() + frame;
    heights.oneRow = entries.OneEntryHeight() + frame;
}

// ---------------------------------------------------------------------------------------------
// Names, selection, options

bool CDestinationLine::SetSelected(bool selected_) {
    selected = selected_;
    RedrawSelectionMarks();
    return selected;
}

void CDestinationLine::RedrawSelectionMarks() {
    for (int id : {IDC_LINE_MARKER, IDC_LINE_NAME}) {
        const HWND control = GetDlgItem(id);
        InvalidateRect(control, nullptr, FALSE);
        UpdateWindow(control);
    }
}

const MStringEx<wchar_t>& CDestinationLine::SetDisplayName(MStringEx<wchar_t> name) {
    displayName = std::move(name);
    SetWindowTextW(GetDlgItem(IDC_LINE_NAME), displayName.Text());
    return displayName;
}

HWND CDestinationLine::MarkerWindow() const {
    return GetDlgItem(IDC_LINE_MARKER);
}

MStringEx<wchar_t> CDestinationLine::GetDestinationName() const {
    return entries.DestinationName();
}

// In the Minimal 1 views the selected line shows its rows only.
bool CDestinationLine::IsHeaderHidden() const {
    return selected && IsMinimal1View(TheMixerHost().ViewMode());
}

void CDestinationLine::ShowHeaderForView() {
    const AppearanceMode view = TheMixerHost().ViewMode();
    EnableWindow(GetDlgItem(IDC_LINE_MARKER), view == Standard);
    const int show = IsHeaderHidden() ? SW_HIDE : SW_SHOW;
    for (int id : {IDC_LINE_MARKER, IDC_LINE_NAME, IDC_SWITCH_HEADER, IDC_NUMBER_HEADER, IDC_BALANCE_HEADER})
        ShowWindow(GetDlgItem(id), show);
    ShowArrangeButtonForRows();
    RECT client{};
    GetClientRect(*this, &client);
    PlaceHeader(client.right, client.bottom);
    if (entries.GetSafeHwnd()) entries.PlaceStrips(view);
}

// Arranging needs two rows; the button goes with the header when that is hidden.
void CDestinationLine::ShowArrangeButtonForRows() {
    const bool show = !IsHeaderHidden() && entries.GetSafeHwnd() && entries.CountVisibleEntries() > 1;
    ShowWindow(GetDlgItem(IDC_ARRANGE_BUTTON), show ? SW_SHOW : SW_HIDE);
}

void CDestinationLine::PlaceHeader(int width, int height) {
    if (!entries.GetSafeHwnd()) return;
    const RECT balance = WindowRectIn(GetDlgItem(IDC_BALANCE_HEADER), *this);
    const int y = (IsHeaderHidden() ? balance.top : balance.bottom) + kEntriesMargin;
    MoveWindow(entries, 0, y, width, height - y, FALSE);
}

void CDestinationLine::ApplyAdvancedOption(bool advanced, bool extended) {
    if (!entries.GetSafeHwnd()) return;
    entries.ShowEntriesByLevel(advanced, extended);
    ShowArrangeButtonForRows();
    ComputeHeights(WindowRectIn(GetDlgItem(IDC_BALANCE_HEADER), *this).bottom);
}

void CDestinationLine::ApplyExtendedOption(bool extended) {
    if (!entries.GetSafeHwnd()) return;
    entries.ShowEntriesByLevel(true, extended);
    ComputeHeights(WindowRectIn(GetDlgItem(IDC_BALANCE_HEADER), *this).bottom);
}

// ---------------------------------------------------------------------------------------------
// Arrangement

HWND CDestinationLine::HeaderControlOf(MixerSortCriteria criterion) const {
    for (const CriterionControl& entry : kCriterionControls)
        if (entry.criterion == criterion) return GetDlgItem(entry.control);
    return nullptr;
}

void CDestinationLine::Arrange(MixerSortCriteria criterion) {
    const HWND formerFirst = criteria.IsEmpty() ? nullptr : HeaderControlOf(criteria.begin()->first);
    if (!ChooseCriterion(criteria, criterion)) return;
    const HWND chosen = HeaderControlOf(criterion);
    InvalidateRect(chosen, nullptr, FALSE);
    if (formerFirst != chosen) InvalidateRect(formerFirst, nullptr, FALSE);
    StoreArrangement(TheMixerHost().SettingsKey(), *mixerId, destinationIndex, criteria);
    if (!entries.GetSafeHwnd()) return;
    SetFocus(entries);
    entries.SortEntries(criteria, false);
    RedrawWindow(entries, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

MixerSortCriteria CDestinationLine::GetCriteriaFlags(SortCriteria& flags) const {
    for (MixerSortCriteria criterion :
         {SortByName, SortBySwitch, SortByFader, SortByBalance, SortByDriverOrder}) {
        for (const SortCriterion& entry : criteria)
            if (entry.first == criterion) flags.Emplace(criterion, entry.second);
    }
    return criteria.IsEmpty() ? SortByDriverOrder : criteria.begin()->first;
}

// ---------------------------------------------------------------------------------------------
// Input

BOOL CDestinationLine::PreTranslateMessage(MSG* message) {
    const int id =
        message->hwnd && GetParent(message->hwnd) == GetSafeHwnd() ? GetDlgCtrlID(message->hwnd) : 0;
    const bool standard = TheMixerHost().ViewMode() == Standard;
    if (id == IDC_LINE_NAME) {
        OnNameLabelMessage(*message);
    } else if (message->message == WM_LBUTTONDOWN && !standard &&
               (id == IDC_SWITCH_HEADER || id == IDC_NUMBER_HEADER || id == IDC_BALANCE_HEADER)) {
        StartMovingMainWindow();
    } else if (message->message == WM_MOUSEMOVE && id == IDC_ARRANGE_BUTTON && arrangeButtonIdle) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, message->hwnd, 0};
        TrackMouseEvent(&track);
        arrangeButtonIdle = false;
        RedrawWindow(message->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    return CDialog::PreTranslateMessage(message);
}

// In the Standard view a click on the name chooses the line, when the button comes up over the
// name; in the other views pressing the name moves the main window. Resting on a name that is
// shortened or numbered shows it in full.
void CDestinationLine::OnNameLabelMessage(const MSG& message) {
    MixerHost& host = TheMixerHost();
    const AppearanceMode view = host.ViewMode();
    const HWND label = message.hwnd;
    switch (message.message) {
    case WM_MOUSEMOVE:
        if (view == Standard || view == Minimal2) ShowFullNamePopup(label);
        break;
    case WM_LBUTTONDOWN:
        if (view == Standard)
            host.CaptureMouse(label);
        else
            StartMovingMainWindow();
        break;
    case WM_LBUTTONUP:
        if (view == Standard && host.CapturedWindow() == label && GetCapture() == label) {
            host.ReleaseMouse();
            POINT at{static_cast<short>(LOWORD(message.lParam)), static_cast<short>(HIWORD(message.lParam))};
            ClientToScreen(label, &at);
            RECT place{};
            GetWindowRect(label, &place);
            if (PtInRect(&place, at)) OnMarkerClicked();
        }
        break;
    default:
        break;
    }
}

void CDestinationLine::ShowFullNamePopup(HWND label) {
    const MStringEx<wchar_t>& name = entries.DestinationName();
    if (displayName.EqualsNoCase(name)) return;
    InfoPopup& popup = TheMixerHost().NamePopup();
    if (popup.IsShowingFor(label, name.Text())) return;
    POINT at{};
    RECT place{};
    if (!GetCursorPos(&at) || !GetWindowRect(label, &place) || !PtInRect(&place, at)) return;
    MixerHost& host = TheMixerHost();
    popup.ShowText(name.Text(), label, false, PopupPlacement{-1, -Height(place), 0}, host.MainWindow(), *this,
                   UM_INFO_POPUP_ACTION, host.ViewMode() != Standard);
    popup.ShowNoActivate();
}

void CDestinationLine::SendChildButtonDown(UINT flags, POINT screenPoint) {
    OwnMessages::Send(TheMixerHost().MainWindow(), UM_CHILD_LBUTTONDOWN, flags,
                      reinterpret_cast<LPARAM>(&screenPoint));
}

// The main window follows the mouse from where it is now.
void CDestinationLine::StartMovingMainWindow() {
    if (const std::optional<POINT> at = CursorPosition()) SendChildButtonDown(0, *at);
}

void CDestinationLine::OnMarkerClicked() {
    SetFocus(GetDlgItem(IDC_LINE_MARKER));
    OwnMessages::Send(GetParent(*this), UM_LINE_CHOSEN, reinterpret_cast<WPARAM>(this), 0);
}

LRESULT CDestinationLine::OnRepaintHeader(WPARAM, LPARAM control) {
    arrangeButtonIdle = true;
    InvalidateRect(reinterpret_cast<HWND>(control), nullptr, FALSE);
    return 1;
}

LRESULT CDestinationLine::OnInfoPopupAction(WPARAM, LPARAM action) {
    switch (action) {
    case PopupContextMenu:
        if (const std::optional<POINT> at = CursorPosition()) OnContextMenu(*this, *at);
        break;
    case PopupSelectLine:
        OnMarkerClicked();
        break;
    case PopupStartDrag:
        StartMovingMainWindow();
        break;
    default:
        break;
    }
    return 0;
}

void CDestinationLine::OnLButtonDown(UINT flags, POINT at) {
    ClientToScreen(*this, &at);
    SendChildButtonDown(flags, at);
}

void CDestinationLine::OnContextMenu(HWND window, POINT at) {
    const HWND arrangeButton = GetDlgItem(IDC_ARRANGE_BUTTON);
    if (window == arrangeButton)
        TheMixerHost().ShowContextMenu(window, at, arrangeButton, &arrangeButtonIdle);
    else
        TheMixerHost().ShowContextMenu(window, at);
}

std::optional<LRESULT> CDestinationLine::AnswerMenuChar(UINT character, UINT menuType, HMENU menu) {
    LRESULT result = 0;
    if (OwnerDrawMenuItem::OnMenuChar(static_cast<wchar_t>(character), menuType, menu, result)) return result;
    return std::nullopt;
}

LRESULT CDestinationLine::OnMenuChar(UINT character, UINT menuType, HMENU menu) {
    if (const std::optional<LRESULT> answer = AnswerMenuChar(character, menuType, menu)) return *answer;
    return Default();
}

void CDestinationLine::OnSize(UINT, int width, int height) {
    Default();
    PlaceHeader(width, height);
}

void CDestinationLine::OnDestroy() {
    Default();
    UnbindControls();
    if (!arrangeButtonIdle) {
        TRACKMOUSEEVENT track{sizeof track, TME_CANCEL | TME_LEAVE, GetDlgItem(IDC_ARRANGE_BUTTON), 0};
        TrackMouseEvent(&track);
    }
    if (entries.GetSafeHwnd()) entries.DestroyWindow();
}

const MessageMap& CDestinationLine::GetMessageMap() const {
    static constexpr MessageEntry entries_[] = {
        route::Message<WM_DESTROY, &CDestinationLine::OnDestroy>,
        route::Message<WM_SIZE, &CDestinationLine::OnSize>,
        route::Message<WM_ERASEBKGND, &CDestinationLine::OnEraseBkgnd>,
        route::Message<WM_DRAWITEM, &CDestinationLine::OnDrawItem>,
        route::Message<WM_LBUTTONDOWN, &CDestinationLine::OnLButtonDown>,
        route::Message<WM_MEASUREITEM, &CDestinationLine::OnMeasureItem>,
        route::Message<WM_MENUCHAR, &CDestinationLine::OnMenuChar>,
        route::Control<IDC_LINE_MARKER, BN_CLICKED, &CDestinationLine::OnMarkerClicked>,
        route::Control<IDC_ARRANGE_BUTTON, BN_CLICKED, &CDestinationLine::OnArrangeButton>,
        route::OwnMessage<UM_MOUSE_LEFT_CONTROL, &CDestinationLine::OnRepaintHeader>,
        route::OwnMessage<UM_RECREATE_ENTRIES, &CDestinationLine::RecreateEntries>,
        route::OwnMessage<UM_INFO_POPUP_ACTION, &CDestinationLine::OnInfoPopupAction>,
        route::Command<ID_ARRANGE_BY_NAME, &CDestinationLine::OnArrangeByName>,
        route::Command<ID_ARRANGE_BY_SWITCH, &CDestinationLine::OnArrangeBySwitch>,
        route::Command<ID_ARRANGE_BY_FADER, &CDestinationLine::OnArrangeByFader>,
        route::Command<ID_ARRANGE_BY_BALANCE, &CDestinationLine::OnArrangeByBalance>,
        route::Command<ID_ARRANGE_BY_DRIVER_ORDER, &CDestinationLine::OnArrangeByDriverOrder>,
        route::Message<WM_CONTEXTMENU, &CDestinationLine::OnContextMenu>,
    };
    static const MessageMap map(entries_, CDialog::GetMessageMap());
    return map;
}
