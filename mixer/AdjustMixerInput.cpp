// What the user does to a fader row: the mouse on the volume bar and the balance button, keys and
// typing in the value box, the wheel, focus changes, the value box's menu, the row's context menu
// and the full-name popup. Every change of the entry goes to the owner; the row itself changes
// only what it shows.
#include "mixer/AdjustMixer.h"

#include <algorithm>
#include <array>

#include "framework/OwnMessages.h"
#include "library/OwnerDrawMenu.h"
#include "mixer/FaderMath.h"
#include "mixer/MixerControl.h"
#include "mixer/MixerMessages.h"
#include "resources/volarix/mixer/FaderRowIds.h"

namespace {

using namespace VolarixMixer;

constexpr WPARAM kHighlightMs = 500; // how long a row that was scrolled into view stays tinted
constexpr UINT_PTR kHighlightTimerId = 0x66;
constexpr int kPageStep = 10;       // Page Up and Page Down in the value box
constexpr int kBalancePageStep = 3; // Page Up and Page Down on the balance button
constexpr UINT kRangeNoteMs = 4000;
constexpr UINT kValueMenuHelpId = 412;
constexpr PopupPlacement kNamePopupPlacement{-1, -16, 0}; // over the name, a pixel to its left
constexpr PopupPlacement kRangeNotePlacement{0, 0, 1};    // centred on the value box

// What a key does to the balance marker.
enum class MarkerMove { By, ToLeftEnd, ToRightEnd };
struct BalanceKey {
    UINT key;
    MarkerMove move;
    int step = 0;
};
constexpr BalanceKey kBalanceKeys[] = {
    {VK_PRIOR, MarkerMove::By, kBalancePageStep},
    {VK_NEXT, MarkerMove::By, -kBalancePageStep},
    {VK_END, MarkerMove::ToRightEnd},
    {VK_HOME, MarkerMove::ToLeftEnd},
    {VK_LEFT, MarkerMove::By, -1},
    {VK_UP, MarkerMove::By, 1},
    {VK_RIGHT, MarkerMove::By, 1},
    {VK_DOWN, MarkerMove::By, -1},
};

// The marker's place after the key, on a button whose last column is `last`.
int MovedMarker(const BalanceKey& key, int marker, int last) {
    switch (key.move) {
    case MarkerMove::ToLeftEnd:
        return 0;
    case MarkerMove::ToRightEnd:
        return last;
    case MarkerMove::By:
        break;
    }
    return std::clamp(marker + key.step, 0, last);
}

int ClientWidth(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client.right;
}

int SignedX(LPARAM lParam) {
    return static_cast<short>(LOWORD(lParam));
}

MStringEx<wchar_t> DecimalText(long value) {
    return MStringEx<wchar_t>::Format(L"%ld", value);
}

// The value box's menu, top to bottom.
enum class Enabled { Always, CanUndo, HasSelection, ClipboardHasText };
struct ValueMenuEntry {
    UINT command; // 0 for a separator
    UINT text;
    int glyph;
    Enabled enabled;
};
constexpr ValueMenuEntry kValueMenu[] = {
    {ID_VALUE_UNDO, IDS_VALUE_UNDO, IDB_VALUE_UNDO, Enabled::CanUndo},
    {0, 0, 0, Enabled::Always},
    {ID_VALUE_CUT, IDS_VALUE_CUT, IDB_VALUE_CUT, Enabled::HasSelection},
    {ID_VALUE_COPY, IDS_VALUE_COPY, IDB_VALUE_COPY, Enabled::HasSelection},
    {ID_VALUE_PASTE, IDS_VALUE_PASTE, IDB_VALUE_PASTE, Enabled::ClipboardHasText},
    {ID_VALUE_DELETE, IDS_VALUE_DELETE, IDB_VALUE_DELETE, Enabled::HasSelection},
    {0, 0, 0, Enabled::Always},
    {ID_VALUE_SELECT_ALL, IDS_VALUE_SELECT_ALL, IDB_VALUE_SELECT_ALL, Enabled::Always},
    {0, 0, 0, Enabled::Always},
    {ID_VALUE_MAIN_MENU, IDS_VALUE_MAIN_MENU, IDB_VALUE_MAIN_MENU, Enabled::Always},
};

bool IsEnabled(Enabled when, HWND edit) {
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    switch (when) {
    case Enabled::CanUndo:
        return SendMessageW(edit, EM_CANUNDO, 0, 0) != 0;
    case Enabled::HasSelection:
        return start != end;
    case Enabled::ClipboardHasText:
        return IsClipboardFormatAvailable(CF_TEXT) != FALSE;
    case Enabled::Always:
        break;
    }
    return true;
}

} // namespace

BOOL CAdjustMixer::PreTranslateMessage(MSG* message) {
    if (PreTranslateLabel(*message) || PreTranslateVolumeBar(*message) ||
        PreTranslateBalanceMouse(*message) || PreTranslateBalanceKeys(*message) ||
        PreTranslateValueEdit(*message))
        return TRUE;
    return CDialog::PreTranslateMessage(message);
}

bool CAdjustMixer::HoldsCapture(HWND control) const {
    const HWND captured = host.CapturedWindow();
    return captured && captured == control && GetCapture() == captured;
}

bool CAdjustMixer::PreTranslateLabel(const MSG& message) {
    if (message.hwnd != labelWindow || message.message != WM_MOUSEMOVE || !nameTruncated) return false;
    const MStringEx<wchar_t> name = ReadText(labelWindow, kNameTextLimit);
    InfoPopup& popup = host.NamePopup();
    if (!popup.IsShowingFor(labelWindow, name.Text())) {
        popup.ShowText(name.Text(), labelWindow, false, kNamePopupPlacement, host.MainWindow(), GetSafeHwnd(),
                       UM_INFO_POPUP_ACTION, false);
        popup.ShowNoActivate();
    }
    return false;
}

bool CAdjustMixer::PreTranslateVolumeBar(const MSG& message) {
    const HWND bar = Control(IDC_ROW_VOLUME);
    if (message.hwnd != bar) return false;
    const bool usable = IsWindowEnabled(bar) && item->faderBlock.enabled;
    const auto setPosition = [&] {
        const int x = std::clamp(SignedX(message.lParam), 0, static_cast<int>(FaderMath::kMaxPosition));
        SetWindowTextW(Control(IDC_ROW_VALUE), DecimalText(x).Text()); // its EN_UPDATE applies it
    };
    switch (message.message) {
    case WM_LBUTTONDOWN:
        if (usable && host.CaptureMouse(bar)) setPosition();
        return true;
    case WM_MOUSEMOVE:
        if (!HoldsCapture(bar)) return false;
        if (usable) setPosition();
        return true;
    case WM_LBUTTONUP:
        if (!HoldsCapture(bar)) return false;
        host.ReleaseMouse();
        return true;
    default:
        return false;
    }
}

bool CAdjustMixer::PreTranslateBalanceMouse(const MSG& message) {
    const HWND balance = Control(IDC_ROW_BALANCE);
    if (message.hwnd != balance) return false;
    const bool usable = IsWindowEnabled(balance) && item->faderBlock.enabled;
    switch (message.message) {
    case WM_LBUTTONDOWN:
        if (usable && host.CaptureMouse(balance)) {
            SetFocus(balance);
            SetBalanceFromMouse(message.lParam);
            EnsureVisible();
        }
        return true;
    case WM_MOUSEMOVE:
        if (!HoldsCapture(balance)) return false;
        if (usable) SetBalanceFromMouse(message.lParam);
        return true;
    case WM_LBUTTONUP:
        if (!HoldsCapture(balance)) return false;
        host.ReleaseMouse();
        return true;
    default:
        return false;
    }
}

// At position 0 nothing is heard, so the marker only moves on the screen.
void CAdjustMixer::SetBalanceFromMouse(LPARAM at) {
    const int width = ClientWidth(Control(IDC_ROW_BALANCE));
    balanceMarker = static_cast<DWORD>(std::clamp(SignedX(at), 0, std::max(width - 1, 0)));
    if (item->IsFaderAtZero()) {
        SendMessageW(GetSafeHwnd(), UM_REFRESH_ENTRY, 0, RefreshBalance);
    } else {
        ApplyMarker();
    }
}

bool CAdjustMixer::PreTranslateBalanceKeys(const MSG& message) {
    const HWND balance = Control(IDC_ROW_BALANCE);
    if (message.hwnd != balance || (message.message != WM_KEYDOWN && message.message != WM_MOUSEWHEEL))
        return false;
    if (!IsWindowEnabled(balance) || !item->faderBlock.enabled || !IsStereo()) return false;
    balanceMarker = item->GetBalanceMarker(balanceCentre);
    if (message.message == WM_KEYDOWN) {
        const int last = std::max(ClientWidth(balance) - 1, 0);
        const auto key = std::ranges::find(kBalanceKeys, static_cast<UINT>(message.wParam), &BalanceKey::key);
        if (key != std::end(kBalanceKeys)) {
            balanceMarker = static_cast<DWORD>(MovedMarker(*key, static_cast<int>(balanceMarker), last));
            if (!item->IsFaderAtZero()) ApplyMarker();
        }
    }
    EnsureVisible();
    return message.message == WM_MOUSEWHEEL;
}

bool CAdjustMixer::PreTranslateValueEdit(const MSG& message) {
    const HWND edit = Control(IDC_ROW_VALUE);
    if (message.hwnd != edit) return false;
    if (message.message == WM_KEYDOWN && (message.wParam == VK_PRIOR || message.wParam == VK_NEXT)) {
        if (!IsWindowEnabled(edit) || !item->faderBlock.enabled) return false;
        MStringEx<wchar_t> text = ReadText(edit, kValueTextLimit);
        if (!text.IsValidNumber()) text = PositionText();
        const long step = message.wParam == VK_PRIOR ? kPageStep : -kPageStep;
        const long stepped = std::clamp(static_cast<long>(text.ToInteger()) + step, 0L,
                                        static_cast<long>(FaderMath::kMaxPosition));
        SetWindowTextW(edit, DecimalText(stepped).Text()); // its EN_UPDATE applies it
        return true;
    }
    if (message.message == WM_CHAR && message.wParam == L'0') {
        // A second leading zero would only be taken away again.
        const MStringEx<wchar_t> text = ReadText(edit, kValueTextLimit);
        return text.IsValidNumber() && text.ToInteger() == 0;
    }
    return false;
}

void CAdjustMixer::ApplyPosition(DWORD position) {
    if (!HasFader()) return;
    const FaderMath::FaderBounds bounds{item->faderBlock.bounds.first, item->faderBlock.bounds.second};
    if (IsStereo()) balanceMarker = item->GetBalanceMarker(balanceCentre);
    MList<unsigned long> values;
    for (const DWORD value : FaderMath::ValuesForPosition(position, bounds, item->ChannelValueCount(),
                                                          balanceMarker, balanceCentre))
        values.Emplace(value);
    Owner().SetFaderValues(*item, values);
}

void CAdjustMixer::ApplyMarker() {
    if (!HasFader()) return;
    const FaderMath::FaderBounds bounds{item->faderBlock.bounds.first, item->faderBlock.bounds.second};
    const FaderMath::ChannelPair pair =
        FaderMath::ValuesForMarker(balanceMarker, item->GetMaxChannelValue(), balanceCentre, bounds);
    Owner().SetFaderValues(*item, MListCreateAccelFrom2(pair.first, pair.second));
}

void CAdjustMixer::EnsureVisible() {
    SendMessageW(GetParent(GetSafeHwnd()), UM_ENSURE_ENTRY_VISIBLE, kHighlightMs,
                 reinterpret_cast<LPARAM>(this));
}

void CAdjustMixer::OnEditUpdate() {
    if (!IsWindowVisible(GetSafeHwnd())) return;
    const HWND edit = Control(IDC_ROW_VALUE);
    MStringEx<wchar_t> text = ReadText(edit, kValueTextLimit);
    InfoPopup& note = host.ValuePopup();
    if (text.Length() == 0) {
        note.Hide();
        return;
    }
    if (updateDepth != 0) return; // the row's own change
    refocusWindow = edit;

    // Whatever was typed becomes a plain decimal number: the position for anything else, no
    // leading zeros (but 00 stays, so that typing 0 then 7 gives 7).
    if (!text.IsValidNumber()) {
        SetValueText(PositionText().Text());
        text = ReadText(edit, kValueTextLimit);
    } else if (const long typed = static_cast<long>(text.ToInteger());
               typed != 0 && !(DecimalText(typed) == text)) {
        SetValueText(DecimalText(typed).Text());
        text = ReadText(edit, kValueTextLimit);
    }

    ++updateDepth;
    DWORD position = text.IsValidNumber() ? text.ToInteger() : 0;
    if (position > FaderMath::kMaxPosition) {
        SetWindowTextW(edit, DecimalText(FaderMath::kMaxPosition).Text());
        ShowRangeNote();
        position = FaderMath::kMaxPosition;
    } else {
        note.Hide();
    }
    ApplyPosition(position);
    EnsureVisible();
    if (updateDepth == 1 && refocusWindow) SetFocus(std::exchange(refocusWindow, nullptr));
    --updateDepth;
}

void CAdjustMixer::ShowRangeNote() {
    const MStringEx<wchar_t> note = MStringEx<wchar_t>::FormatResource(IDS_VALUE_RANGE_NOTE, 0, 100);
    InfoPopup& popup = host.ValuePopup();
    if (popup.RestartHideTimer(note.Text())) return;
    popup.Hide();
    popup.ShowForControl(host.MainWindow(), Control(IDC_ROW_VALUE), note.Text(), false, kRangeNotePlacement);
    popup.StartShowTimer(kRangeNoteMs);
}

void CAdjustMixer::OnEditKillFocus() {
    if (updateDepth != 0) return;
    const HWND edit = Control(IDC_ROW_VALUE);
    const MStringEx<wchar_t> text = ReadText(edit, kValueTextLimit);
    const MStringEx<wchar_t> position = PositionText();
    if (text.Length() != 0 && text == position.Text()) return;
    // Writing the position back applies it, which hands the focus to the value box; it returns to
    // wherever the user sent it.
    const HWND focus = GetFocus();
    SetWindowTextW(edit, position.Text());
    if (focus) SetFocus(focus);
}

void CAdjustMixer::OnEditSetFocus() {
    EnsureVisible();
}

void CAdjustMixer::FocusFirstControl() {
    const HWND edit = Control(IDC_ROW_VALUE);
    SetFocus(IsWindowEnabled(edit) ? edit : switchWindow);
}

void CAdjustMixer::OnLabelClicked() {
    EnsureVisible();
    if (std::ranges::find(childWindows, GetFocus()) == childWindows.end()) FocusFirstControl();
}

void CAdjustMixer::OnLabelDoubleClicked() {
    FocusFirstControl();
}

void CAdjustMixer::OnLButtonDown(UINT, POINT) {
    OnLabelClicked();
    Default();
}

void CAdjustMixer::OnLButtonDblClk(UINT, POINT) {
    OnLabelDoubleClicked();
    Default();
}

// One step per wheel message, whatever its size. A value box that holds no number (the user
// cleared it) steps from the position the entry has.
BOOL CAdjustMixer::OnMouseWheel(UINT, short delta, POINT) {
    if (delta != 0 && HasFader()) {
        const HWND spin = Control(IDC_ROW_SPIN);
        int low = 0, high = static_cast<int>(FaderMath::kMaxPosition);
        SendMessageW(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
        // Not every spin control reports an empty buddy as an error, so the row looks itself.
        const LRESULT reported = SendMessageW(spin, UDM_GETPOS, 0, 0);
        const bool holdsNumber = ReadText(Control(IDC_ROW_VALUE), kValueTextLimit).IsValidNumber();
        const int position = holdsNumber && HIWORD(reported) == 0
                                 ? static_cast<short>(LOWORD(reported))
                                 : static_cast<int>(item->GetFaderPosition());
        const int step = (high - low) / 100;
        const int stepped = std::clamp(delta > 0 ? position + step : position - step, std::min(low, high),
                                       std::max(low, high));
        SendMessageW(spin, UDM_SETPOS32, 0,
                     stepped); // the spin writes the value box; its EN_UPDATE applies it
    }
    return Default() != 0;
}

void CAdjustMixer::Highlight(UINT milliseconds) {
    if (milliseconds == 0) return;
    ResetBackground(FaderMath::HighlightTint(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_HIGHLIGHT)));
    if (highlightTimer) KillTimer(GetSafeHwnd(), highlightTimer);
    highlightTimer = SetTimer(GetSafeHwnd(), kHighlightTimerId, milliseconds, nullptr);
    if (!highlightTimer) OnTimer(0);
}

// Any timer of the row ends the highlight: it has no other.
void CAdjustMixer::OnTimer(UINT_PTR timerId) {
    if (timerId != 0) KillTimer(GetSafeHwnd(), timerId);
    highlightTimer = 0;
    ResetBackground(GetSysColor(COLOR_WINDOW));
    RedrawWindow(GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    if (timerId != 0) Default();
}

void CAdjustMixer::OnContextMenu(HWND window, POINT at) {
    host.ShowContextMenu(window, at);
}

LRESULT CAdjustMixer::OnInfoPopupAction(WPARAM, LPARAM action) {
    POINT cursor{};
    if (action == PopupContextMenu && GetCursorPos(&cursor)) host.ShowContextMenu(GetSafeHwnd(), cursor);
    return 0;
}

// The value box's own menu replaced by the row's: the edit commands and the main menu. The
// mixer may ask for a rebuild while the menu tracks, so the row can be gone when it closes.
void CAdjustMixer::ShowValueMenu(POINT at) {
    const HWND edit = Control(IDC_ROW_VALUE);
    if (IsIconic(host.MainWindow())) return;
    if (GetFocus() != edit) SetFocus(edit);
    if (IsKeyboardMenuPoint(at)) at = KeyboardMenuPoint(edit);

    const HMENU menu = CreatePopupMenu();
    if (!menu) return;
    SetMenuContextHelpId(menu, kValueMenuHelpId);
    std::array<OwnerDrawMenuItem, std::size(kValueMenu)> items;
    for (size_t i = 0; i < items.size(); ++i) {
        const ValueMenuEntry& entry = kValueMenu[i];
        if (entry.command == 0) {
            items[i].AppendSeparator(menu);
            continue;
        }
        const UINT state = IsEnabled(entry.enabled, edit) ? MF_STRING : MF_STRING | MF_GRAYED | MF_DISABLED;
        items[i].Append(state, menu, entry.command, entry.glyph, OwnerDrawMenuItem::Normal,
                        MStringEx<wchar_t>::LoadResourceString(entry.text).Text());
    }

    const std::weak_ptr<const bool> row = alive;
    HMENU* const slot = openMenuSlot;
    {
        const PopupMenuScope scope(host);
        if (scope) {
            *slot = menu;
            valueMenuOpen = true;
            TrackPopupMenu(menu, 0, at.x, at.y, 0, edit, nullptr);
            if (!row.expired()) {
                valueMenuOpen = false;
                *slot = nullptr;
            }
        }
    }
    DestroyMenu(menu);
}

// The value box's own menu never shows: the row's takes its place, and the commands and owner
// drawing of that menu come to the box as its owner.
LRESULT CAdjustMixer::EditProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CONTEXTMENU:
        ShowValueMenu(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) != 0 || LOWORD(wParam) < ID_VALUE_UNDO || LOWORD(wParam) > ID_VALUE_MAIN_MENU)
            break;
        RunValueCommand(LOWORD(wParam));
        return 0;
    case WM_MEASUREITEM: {
        auto& measure = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (wParam == 0 && measure.CtlType == ODT_MENU && OwnerDrawMenuItem::Measure(valueEdit, measure))
            return TRUE;
        break;
    }
    case WM_DRAWITEM: {
        const auto& draw = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (wParam == 0 && draw.CtlType == ODT_MENU && OwnerDrawMenuItem::Draw(draw)) return TRUE;
        break;
    }
    case WM_MENUCHAR: {
        const auto character = static_cast<wchar_t>(LOWORD(wParam));
        LRESULT result = 0;
        if (OwnerDrawMenuItem::OnMenuChar(character, HIWORD(wParam), reinterpret_cast<HMENU>(lParam), result))
            return result;
        return character == VK_ESCAPE ? MAKELRESULT(0, MNC_CLOSE) : 0;
    }
    default:
        break;
    }
    return valueEdit.Default();
}

void CAdjustMixer::RunValueCommand(UINT command) {
    const HWND edit = valueEdit.GetSafeHwnd();
    switch (command) {
    case ID_VALUE_UNDO:
        SendMessageW(edit, EM_UNDO, 0, 0);
        break;
    case ID_VALUE_CUT:
        SendMessageW(edit, WM_CUT, 0, 0);
        break;
    case ID_VALUE_COPY:
        SendMessageW(edit, WM_COPY, 0, 0);
        break;
    case ID_VALUE_PASTE:
        SendMessageW(edit, WM_PASTE, 0, 0);
        break;
    case ID_VALUE_DELETE:
        SendMessageW(edit, WM_CLEAR, 0, 0);
        break;
    case ID_VALUE_SELECT_ALL:
        SendMessageW(edit, EM_SETSEL, 0, -1);
        break;
    case ID_VALUE_MAIN_MENU:
        OwnMessages::Post(host.MainWindow(), UM_SHOW_CONTEXT_MENU, 0, reinterpret_cast<LPARAM>(edit));
        break;
    default:
        break;
    }
}
