// The fader row's record, controls and layout: set-up, placement under the line's header, the
// exchange of a record and the refresh after the mixer's notification.
#include "mixer/AdjustMixer.h"

#include <mmsystem.h>

#include <algorithm>
#include <cmath>

#include "mixer/FaderMath.h"
#include "mixer/MixerControl.h"
#include "mixer/MixerMessages.h"
#include "resources/volarix/mixer/FaderRowIds.h"

namespace {

// The ids of the row's controls in the order of `childWindows`.
constexpr std::array<int, 6> kChildIds{IDC_ROW_NAME,  IDC_ROW_SWITCH, IDC_ROW_SPIN,
                                       IDC_ROW_VALUE, IDC_ROW_VOLUME, IDC_ROW_BALANCE};

using namespace VolarixMixer;

constexpr int kVolumeBarWidth = 101;   // one column per position, 0 to 100
constexpr int kBalanceWidth = 41;      // a centre column and twenty on each side
constexpr int kRowPadding = 5;         // the row is this much higher than its name
constexpr int kFadersViewOffset = 161; // how far the Faders view pushes the name and switch out
constexpr const wchar_t* kNoValueText = L"---";
constexpr const wchar_t* kWidestValue = L"8888"; // the value box fits three digits and a margin

// Context help of the row and its controls; the switch has a topic as a mute and one as a pick.
constexpr DWORD kHelpRow = 0x20081;
constexpr DWORD kHelpName = 0x20406;
constexpr DWORD kHelpSwitch = 0x20408;
constexpr DWORD kHelpPick = 0x20409;
constexpr DWORD kHelpValue = 0x2040A;
constexpr DWORD kHelpSpin = 0x2040B;
constexpr DWORD kHelpVolume = 0x2040C;
constexpr DWORD kHelpBalance = 0x2040D;

constexpr UINT kMoveQuietly = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;

void AddStyle(HWND window, LONG style) {
    SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) | style);
}

RECT WindowRectIn(HWND window, HWND parent) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

int WidthOf(const RECT& rect) {
    return rect.right - rect.left;
}
int HeightOf(const RECT& rect) {
    return rect.bottom - rect.top;
}

void MoveQuietly(HWND window, int x, int y, int width, int height) {
    SetWindowPos(window, nullptr, x, y, width, height, kMoveQuietly);
}

struct ControlTypeName {
    DWORD type;
    UINT text;
};
constexpr ControlTypeName kControlTypeNames[] = {
    {MIXERCONTROL_CONTROLTYPE_BOOLEAN, IDS_CONTROL_BOOLEAN},
    {MIXERCONTROL_CONTROLTYPE_ONOFF, IDS_CONTROL_ON_OFF},
    {MIXERCONTROL_CONTROLTYPE_MUTE, IDS_CONTROL_MUTE},
    {MIXERCONTROL_CONTROLTYPE_MONO, IDS_CONTROL_MONO},
    {MIXERCONTROL_CONTROLTYPE_LOUDNESS, IDS_CONTROL_LOUDNESS},
    {MIXERCONTROL_CONTROLTYPE_STEREOENH, IDS_CONTROL_STEREOENH},
    {MIXERCONTROL_CONTROLTYPE_BUTTON, IDS_CONTROL_BUTTON},
    {MIXERCONTROL_CONTROLTYPE_FADER, IDS_CONTROL_FADER},
    {MIXERCONTROL_CONTROLTYPE_VOLUME, IDS_CONTROL_VOLUME},
    {MIXERCONTROL_CONTROLTYPE_BASS, IDS_CONTROL_BASS},
    {MIXERCONTROL_CONTROLTYPE_TREBLE, IDS_CONTROL_TREBLE},
    {MIXERCONTROL_CONTROLTYPE_EQUALIZER, IDS_CONTROL_EQUALIZER},
};

UINT ControlTypeText(DWORD controlType) {
    for (const ControlTypeName& name : kControlTypeNames)
        if (name.type == controlType) return name.text;
    return IDS_CONTROL_UNKNOWN;
}

} // namespace

void AppendControlLabel(DWORD controlType, MixerItem& item) {
    if (item.name.Length() != 0) return;
    item.name = MStringEx<wchar_t>::LoadResourceString(ControlTypeText(controlType)) + L" " +
                MStringEx<wchar_t>::LoadResourceString(IDS_CONTROL_ALL);
}

CAdjustMixer::CAdjustMixer(MixerControl* owner, std::unique_ptr<MixerItem> record, HMENU* openMenuSlot_,
                           bool themedControls_)
    : CDialog(IDD_FADER_ROW), host(TheMixerHost()), item(std::move(record)), openMenuSlot(openMenuSlot_),
      themedControls(themedControls_) {
    item->owner = owner;
    item->window = &rowWindow;
}

// The window goes first, while the row is whole: its WM_DESTROY ends what the row holds.
CAdjustMixer::~CAdjustMixer() {
    DestroyWindow();
}

BOOL CAdjustMixer::Create(CWnd& parent) {
    return CDialog::Create(IDD_FADER_ROW, &parent);
}

BOOL CAdjustMixer::OnInitDialog() {
    CDialog::OnInitDialog();
    rowWindow = GetSafeHwnd();
    BindControls();
    SetContextHelpIds();
    AddStyle(labelWindow, SS_OWNERDRAW);
    AddStyle(Control(IDC_ROW_VOLUME), SS_OWNERDRAW);
    SetUpValueControls();
    ReadSpinAcceleration();
    ApplySpinAcceleration();
    ResetBackground(GetSysColor(COLOR_WINDOW));
    EnableControls();
    SubclassControls();
    for (std::size_t i = 0; i < kChildIds.size(); ++i) childWindows[i] = GetDlgItem(kChildIds[i]);
    return TRUE;
}

// The row's controls live as long as the row, so their handles are looked up once the row is set
// up: every GetDlgItem lists the row's children anew, which under Wine is a round trip to its
// server.
HWND CAdjustMixer::Control(int id) const {
    for (std::size_t i = 0; i < kChildIds.size(); ++i)
        if (kChildIds[i] == id && childWindows[i]) return childWindows[i];
    return GetDlgItem(id);
}

void CAdjustMixer::BindControls() {
    labelWindow = Control(IDC_ROW_NAME);
    switchWindow = Control(IDC_ROW_SWITCH);
    RECT name{};
    GetWindowRect(labelWindow, &name);
    nameHeight = HeightOf(name);
}

void CAdjustMixer::SetContextHelpIds() {
    const struct {
        HWND window;
        DWORD help;
    } ids[] = {
        {labelWindow, kHelpName},
        {switchWindow, item->switchBlock.singleSelect ? kHelpPick : kHelpSwitch},
        {Control(IDC_ROW_VALUE), kHelpValue},
        {Control(IDC_ROW_SPIN), kHelpSpin},
        {Control(IDC_ROW_VOLUME), kHelpVolume},
        {Control(IDC_ROW_BALANCE), kHelpBalance},
        {GetSafeHwnd(), kHelpRow},
    };
    for (const auto& id : ids) SetWindowContextHelpId(id.window, id.help);
}

void CAdjustMixer::SetUpValueControls() {
    const HWND edit = Control(IDC_ROW_VALUE);
    const HWND spin = Control(IDC_ROW_SPIN);
    const WPARAM digits = static_cast<WPARAM>(std::floor(std::log10(double{FaderMath::kMaxPosition}))) + 1;
    SendMessageW(edit, EM_LIMITTEXT, digits, 0);
    SendMessageW(spin, UDM_SETRANGE32, 0, FaderMath::kMaxPosition);
    SendMessageW(spin, UDM_SETBASE, 10, 0);
    SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    ShowPosition();
}

void CAdjustMixer::ReadSpinAcceleration() {
    const HWND spin = Control(IDC_ROW_SPIN);
    const auto count = static_cast<std::uint32_t>(SendMessageW(spin, UDM_GETACCEL, 0, 0));
    if (count == 0 || !spinAccelTable.Resize(MMemoryPH<UDACCEL, 0>::MemUnits(count))) return;
    SendMessageW(spin, UDM_GETACCEL, count, reinterpret_cast<LPARAM>(spinAccelTable.Data()));
}

void CAdjustMixer::ApplySpinAcceleration() {
    const std::uint32_t count = spinAccelTable.GetUnits().count;
    if (count == 0) return;
    const WPARAM used = host.SpinAccelerationSystem() ? count : 1;
    SendMessageW(Control(IDC_ROW_SPIN), UDM_SETACCEL, used, reinterpret_cast<LPARAM>(spinAccelTable.Data()));
}

void CAdjustMixer::EnableControls() {
    EnableWindow(switchWindow, item->switchBlock.enabled);
    for (const int id : {IDC_ROW_VALUE, IDC_ROW_SPIN, IDC_ROW_VOLUME}) EnableWindow(Control(id), HasFader());
    EnableWindow(Control(IDC_ROW_BALANCE), IsStereo());
}

void CAdjustMixer::SubclassControls() {
    switchButton.SubclassWindow(switchWindow);
    valueSpin.Attach(Control(IDC_ROW_SPIN));
    valueEdit.SubclassWindow(Control(IDC_ROW_VALUE));
    volumeBar.SubclassWindow(Control(IDC_ROW_VOLUME));
    balanceButton.SubclassWindow(Control(IDC_ROW_BALANCE));
}

MStringEx<wchar_t> CAdjustMixer::PositionText() const {
    return MStringEx<wchar_t>::Format(L"%lu", item->GetFaderPosition());
}

void CAdjustMixer::SetValueText(const wchar_t* text) {
    ++updateDepth;
    SetWindowTextW(Control(IDC_ROW_VALUE), text);
    --updateDepth;
}

void CAdjustMixer::ShowPosition() {
    SetValueText(HasFader() ? PositionText().Text() : kNoValueText);
}

bool CAdjustMixer::ShowsOnlyName() const {
    return !item->switchBlock.enabled && !HasFader();
}

int CAdjustMixer::LayoutControls(int labelLeft, int switchLeft, int switchWidth, int numberLeft,
                                 int rightEdge, int& numberWidth, int& balanceLeft, int& balanceWidth) {
    const HWND spin = Control(IDC_ROW_SPIN);
    const HWND edit = Control(IDC_ROW_VALUE);
    const HWND volume = Control(IDC_ROW_VOLUME);
    const HWND balance = Control(IDC_ROW_BALANCE);
    const int h = nameHeight + kRowPadding;

    const RECT row = WindowRectIn(GetSafeHwnd(), GetParent(GetSafeHwnd()));
    MoveQuietly(GetSafeHwnd(), row.left, row.top, WidthOf(row), h + 1);

    SetWindowTextW(labelWindow, item->name.Text());
    MoveQuietly(labelWindow, labelLeft, 0, switchLeft - labelLeft, h);
    MoveQuietly(switchWindow, switchLeft + std::max(0, (switchWidth - h) / 2), 0, h, h);
    RECT spinRect{};
    GetWindowRect(spin, &spinRect);
    const int spinWidth = WidthOf(spinRect);
    MoveQuietly(spin, numberLeft, 0, spinWidth, h);
    const int editWidth = static_cast<int>(MStringEx<wchar_t>(kWidestValue).TextExtent(edit).cx);
    MoveQuietly(edit, numberLeft + spinWidth, 0, editWidth, h);
    MoveQuietly(volume, numberLeft + spinWidth + editWidth, 0, kVolumeBarWidth, h);
    numberWidth = spinWidth + editWidth + kVolumeBarWidth;

    balanceWidth = kBalanceWidth;
    balanceLeft = rightEdge - kBalanceWidth;
    MoveQuietly(balance, balanceLeft, 0, kBalanceWidth, h);
    balanceCentre = kBalanceWidth / 2;
    if (item->IsFaderAtZero()) balanceMarker = balanceCentre;

    if (item->level != MixerEntryLevel::Basic) {
        // Rows below the basic level stand indented under their leader.
        const int indent = static_cast<int>(MStringEx<wchar_t>(L"M").TextExtent(labelWindow).cx);
        MoveQuietly(labelWindow, labelLeft + indent, 0, switchLeft - labelLeft - indent, h);
        MoveQuietly(switchWindow, numberLeft + (spinWidth - h) / 2, 0, h, h);
    }
    ShowWindow(switchWindow, item->switchBlock.enabled ? SW_SHOWNA : SW_HIDE);
    ShowWindow(spin, HasFader() ? SW_SHOWNA : SW_HIDE);
    ShowWindow(edit, HasFader() ? SW_SHOWNA : SW_HIDE);
    if (ShowsOnlyName()) {
        ShowWindow(volume, SW_HIDE);
        ShowWindow(balance, SW_HIDE);
        MoveQuietly(labelWindow, 2 * labelLeft, 0, rightEdge - 4 * labelLeft, h);
    }
    ShowWindow(GetSafeHwnd(), SW_SHOWNA);
    return h + 1;
}

void CAdjustMixer::PlaceInRow(AppearanceMode viewMode) {
    const HWND balance = Control(IDC_ROW_BALANCE);
    const RECT row = WindowRectIn(GetSafeHwnd(), GetParent(GetSafeHwnd()));
    int x = 0;
    if (viewMode == Minimal1Faders) {
        ShowWindow(balance, SW_HIDE);
        EnableWindow(balance, FALSE);
        x = -kFadersViewOffset;
    } else {
        EnableWindow(balance, IsStereo());
        if (!ShowsOnlyName()) ShowWindow(balance, SW_SHOWNA);
    }
    MoveQuietly(GetSafeHwnd(), x, row.top, WidthOf(row), HeightOf(row));
}

void CAdjustMixer::ReplaceItem(std::unique_ptr<MixerItem> fresh, MixerControl* owner) {
    const std::unique_ptr<MixerItem> old = std::exchange(item, std::move(fresh));
    item->window = &rowWindow;
    item->owner = owner;
    const SwitchBlock& was = old->switchBlock;
    const SwitchBlock& now = item->switchBlock;
    const auto range = [](const FaderBlock& fader) { return fader.bounds.second - fader.bounds.first; };
    // A selector's item has no switch control of its own, yet its button shows the pick, which
    // may have moved with the line: no later notification would find a difference to show.
    if (now.enabled != was.enabled || now.singleSelect != was.singleSelect || now.on != was.on) {
        SendMessageW(GetSafeHwnd(), UM_REFRESH_ENTRY, 0, RefreshAll);
    } else if (HasFader() &&
               (range(item->faderBlock) != range(old->faderBlock) ||
                item->faderBlock.enabled != old->faderBlock.enabled || !ChannelValuesEqual(*item, *old))) {
        SendMessageW(GetSafeHwnd(), UM_REFRESH_ENTRY, 0, RefreshFader);
    }
}

LRESULT CAdjustMixer::OnRefreshEntry(WPARAM, LPARAM part) {
    const HWND edit = Control(IDC_ROW_VALUE);
    if (HasFader() != (IsWindowEnabled(edit) != FALSE)) {
        ShowPosition();
        EnableControls();
    }
    EnableWindow(switchWindow, item->switchBlock.enabled);
    const auto redraw = [this](int id) { InvalidateRect(Control(id), nullptr, FALSE); };
    switch (part) {
    case RefreshSwitch:
        redraw(IDC_ROW_SWITCH);
        break;
    case RefreshFader:
        if (HasFader()) {
            UpdateValueText();
        } else {
            redraw(IDC_ROW_VALUE);
        }
        for (const int id : {IDC_ROW_SPIN, IDC_ROW_VOLUME, IDC_ROW_BALANCE}) redraw(id);
        break;
    case RefreshBalance:
        redraw(IDC_ROW_BALANCE);
        break;
    default:
        if (HasFader()) UpdateValueText();
        InvalidateRect(GetSafeHwnd(), nullptr, TRUE);
        break;
    }
    Owner().InvalidateDependentEntries(*item);
    return 1;
}

void CAdjustMixer::UpdateValueText() {
    const MStringEx<wchar_t> position = PositionText();
    if (!(ReadText(Control(IDC_ROW_VALUE), kValueTextLimit) == position)) SetValueText(position.Text());
}

void CAdjustMixer::OnSwitchClicked() {
    Owner().ToggleSwitch(*item);
}

MixerControl& CAdjustMixer::Owner() const {
    return *item->owner;
}

void CAdjustMixer::OnDestroy() {
    Default();
    // The row can go while its value menu tracks or one of its controls holds the mouse (the
    // mixer asked the line for a rebuild): end both, so that nothing stays held.
    if (valueMenuOpen) {
        EndMenu();
        *openMenuSlot = nullptr;
    }
    const HWND captured = host.CapturedWindow();
    if (captured && (captured == Control(IDC_ROW_VOLUME) || captured == Control(IDC_ROW_BALANCE)))
        host.ReleaseMouse();
    if (IsWindow(labelWindow)) {
        switchButton.UnsubclassWindow();
        valueSpin.UnsubclassWindow();
        valueEdit.UnsubclassWindow();
        volumeBar.UnsubclassWindow();
        balanceButton.UnsubclassWindow();
    }
    rowWindow = nullptr;
}

MStringEx<wchar_t> CAdjustMixer::ReadText(HWND window, int limit) {
    std::wstring buffer(static_cast<size_t>(limit), L'\0');
    const int length = GetWindowTextW(window, buffer.data(), limit);
    buffer.resize(static_cast<size_t>(std::max(length, 0)));
    return MStringEx<wchar_t>(buffer.c_str());
}

const MessageMap& CAdjustMixer::GetMessageMap() const {
    static constexpr MessageEntry entries[] = {
        route::Message<WM_ERASEBKGND, &CAdjustMixer::OnEraseBkgnd>,
        route::Message<WM_PAINT, &CAdjustMixer::OnPaint>,
        route::Message<WM_DRAWITEM, &CAdjustMixer::OnDrawItem>,
        route::CtlColor<&CAdjustMixer::OnCtlColor>,
        route::Message<WM_TIMER, &CAdjustMixer::OnTimer>,
        route::Message<WM_MOUSEWHEEL, &CAdjustMixer::OnMouseWheel>,
        route::OwnMessage<UM_INFO_POPUP_ACTION, &CAdjustMixer::OnInfoPopupAction>,
        route::Control<IDC_ROW_SWITCH, BN_CLICKED, &CAdjustMixer::OnSwitchClicked>,
        // An owner-drawn button reports the second of two quick clicks as a double click.
        route::Control<IDC_ROW_SWITCH, BN_DOUBLECLICKED, &CAdjustMixer::OnSwitchClicked>,
        route::Control<IDC_ROW_VALUE, EN_UPDATE, &CAdjustMixer::OnEditUpdate>,
        route::Control<IDC_ROW_VALUE, EN_KILLFOCUS, &CAdjustMixer::OnEditKillFocus>,
        route::Control<IDC_ROW_VALUE, EN_SETFOCUS, &CAdjustMixer::OnEditSetFocus>,
        route::Control<IDC_ROW_NAME, STN_CLICKED, &CAdjustMixer::OnLabelClicked>,
        route::Control<IDC_ROW_NAME, STN_DBLCLK, &CAdjustMixer::OnLabelDoubleClicked>,
        route::Message<UM_REFRESH_ENTRY, &CAdjustMixer::OnRefreshEntry>,
        route::Message<WM_LBUTTONDOWN, &CAdjustMixer::OnLButtonDown>,
        route::Message<WM_LBUTTONDBLCLK, &CAdjustMixer::OnLButtonDblClk>,
        route::Message<WM_CONTEXTMENU, &CAdjustMixer::OnContextMenu>,
        route::Message<WM_SYSCOLORCHANGE, &CAdjustMixer::OnSysColorChange>,
        route::Message<WM_DESTROY, &CAdjustMixer::OnDestroy>,
    };
    static const MessageMap map(entries, CDialog::GetMessageMap());
    return map;
}
