// The window's remaining handlers: the sizing border and the size grip's cursor, the system
// menu's states, the window's end, the identification asked by other instances, the pre-filter
// that works the drawn caption buttons, the glyph buttons and the popups of truncated names, the
// Bell button's sounds, the View Height submenu, and the Title bar, Taskbar and On top options
// with the snapshot that hides a change of style.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "app/UserMsgDlg.h"
#include "app/Volarix.h"
#include "app/dialogs/ControlHelpers.h"
#include "app/dialogs/UseAdvancedNote.h"
#include "app/main_window/CVolarixDlg.h"
#include "app/main_window/Messages.h"
#include "app/main_window/Placement.h"
#include "app/shared/NamedObjects.h"
#include "mixer/DestinationLine.h"
#include "resources/volarix/main_window/MainWindowIds.h"
#include "resources/volarix/main_window/WindowOptionsIds.h"

using namespace VolarixMixer;
using namespace ControlHelpers;
using namespace MainWindow;

namespace {

MStringEx<wchar_t> Text(UINT id) {
    return MStringEx<wchar_t>::LoadResourceString(id);
}

// The Bell button plays these one after the other, each on two clicks.
struct SystemSound {
    UINT beepType;
    UINT name;
};
constexpr SystemSound kSystemSounds[] = {
    {0xFFFFFFFF, IDS_SOUND_SIMPLE_BEEP},   {MB_OK, IDS_SOUND_DEFAULT},
    {MB_ICONASTERISK, IDS_SOUND_ASTERISK}, {MB_ICONEXCLAMATION, IDS_SOUND_EXCLAMATION},
    {MB_ICONHAND, IDS_SOUND_HAND},         {MB_ICONQUESTION, IDS_SOUND_QUESTION},
};
constexpr unsigned kClicksPerSound = 2;
constexpr unsigned kSoundClicks = kClicksPerSound * std::size(kSystemSounds);
constexpr UINT kBellCaptionMs = 800;

// Where hover popup 1 shows the whole of a truncated list entry, and popup 2 the Bell's caption.
constexpr PopupPlacement kListEntryPlacement{3, 0, 0};
constexpr PopupPlacement kBellCaptionPlacement{0, 0, 1};

constexpr DWORD kIdentifyCommand = 0;

// The width a combo box gives the text of its selected entry.
int ItemTextWidth(HWND combo) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (!GetComboBoxInfo(combo, &info)) return 0;
    int width = Width(info.rcItem);
    if (info.hwndItem && info.hwndItem != combo) {
        const auto margins = static_cast<DWORD>(SendMessageW(info.hwndItem, EM_GETMARGINS, 0, 0));
        width -= LOWORD(margins) + HIWORD(margins);
    }
    return width;
}

RECT WindowRectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

bool PointIsIn(HWND window, POINT at) {
    RECT client{};
    GetClientRect(window, &client);
    return PtInRect(&client, at) != FALSE;
}

void SetZOrder(HWND window, HWND after) {
    SetWindowPos(window, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The frame

// A thin border can make the system take the upper edge for the lower one; the nearer one wins.
LRESULT CVolarixDlg::OnNcHitTest(POINT at) {
    const LRESULT hit = Default();
    const RECT window = WindowRectOf(*this);
    return NearerSizingEdge(hit, std::abs(window.top - at.y), std::abs(at.y - (window.bottom - 1)));
}

BOOL CVolarixDlg::OnSetCursor(HWND window, UINT, UINT) {
    if (window && window == children.sizeGrip.GetSafeHwnd()) {
        SetCursor(LoadCursorW(nullptr, IDC_SIZENWSE));
        return TRUE;
    }
    return static_cast<BOOL>(Default());
}

// Flip-Flop stands in the place of Maximize, and has something to do only where some pane can
// show more or fewer rows.
void CVolarixDlg::OnInitMenu(HMENU) {
    Default();
    if (!systemMenu) return;
    const bool flipFlop = !IsIconic(*this) && CanAnyDeviceResize();
    EnableMenuItem(systemMenu, SC_MAXIMIZE, MF_BYCOMMAND | (flipFlop ? MF_ENABLED : MF_DISABLED | MF_GRAYED));
    EnableMenuItem(systemMenu, ID_SYSTEM_ABOUT, MF_BYCOMMAND | MF_ENABLED);
}

// ---------------------------------------------------------------------------------------------
// The window's end

// A window closed by the user stores its place as closed, so that the next instance does not
// step aside for it.
void CVolarixDlg::SaveClosingPlacement() {
    if (!controls.deviceCombo || devices.IsEmpty()) return;
    if (const CAudioDevice* device = SelectedDevice()) SaveWindowPlacement(*device, true);
}

// Each user dialog ends its own modal loop and leaves the list as it goes, after this returns.
void CVolarixDlg::CloseUserDialogs() {
    MListThreadSafe<VXUserMsgDlg*>& dialogs = TheVolarixApp().userDialogs;
    for (std::uint32_t i = 0; i < dialogs.GetCount(); ++i)
        if (VXUserMsgDlg** dialog = dialogs.GetAt(i)) (*dialog)->Close();
}

// ---------------------------------------------------------------------------------------------
// Identification by other instances

LRESULT CVolarixDlg::OnCommunicationMessage(WPARAM command, LPARAM argument) {
    return static_cast<LRESULT>(
        OnCommunicationRequest(static_cast<DWORD>(command), static_cast<DWORD>(argument)));
}

BOOL CVolarixDlg::OnCopyData(HWND, COPYDATASTRUCT& data) {
    DWORD argument = 0;
    if (!data.lpData || data.cbData < sizeof argument) return FALSE;
    std::memcpy(&argument, data.lpData, sizeof argument);
    return OnCommunicationRequest(static_cast<DWORD>(data.dwData), argument) == 1;
}

// Only the identification request is known; every other command is answered with 1 and does
// nothing.
DWORD CVolarixDlg::OnCommunicationRequest(DWORD command, DWORD argument) const {
    if (command != kIdentifyCommand) return 1;
    return IdentificationAnswer(GetSafeHwnd(), LOWORD(argument), HIWORD(argument));
}

// ---------------------------------------------------------------------------------------------
// The pre-filter

BOOL CVolarixDlg::PreTranslateMessage(MSG* message) {
    if (IsCaptionButton(message->hwnd)) TrackCaptionButton(*message);
    if (message->message == WM_MOUSEMOVE) {
        TrackGlyphButton(message->hwnd);
        OfferWholeListEntry(message->hwnd);
    }
    return CDialog::PreTranslateMessage(message);
}

bool CVolarixDlg::IsCaptionButton(HWND window) const {
    return window && (window == controls.minimize || window == controls.flipFlop || window == controls.close);
}

// A drawn caption button holds the mouse while the pointer is over it, so that it looks hot, and
// acts when the button is released over it after a press over it.
void CVolarixDlg::TrackCaptionButton(const MSG& message) {
    CVolarixApp& app = TheVolarixApp();
    const HWND button = message.hwnd;
    const POINT at{static_cast<short>(LOWORD(message.lParam)), static_cast<short>(HIWORD(message.lParam))};
    const bool inside = PointIsIn(button, at);
    switch (message.message) {
    case WM_MOUSEMOVE:
        if (inside) {
            if (!GetCapture()) app.CaptureMouse(button);
        } else if (!pointerLook.captionButtonPressed) {
            app.ReleaseMouse();
        }
        break;
    case WM_LBUTTONDOWN:
        pointerLook.captionButtonPressed = inside;
        if (inside) SetActiveWindow(app.MainWindowHandle());
        break;
    case WM_LBUTTONUP:
        if (pointerLook.captionButtonPressed && inside) RunCaptionButton(button);
        pointerLook.captionButtonPressed = false;
        if (GetCapture() == button) app.ReleaseMouse();
        break;
    default:
        return;
    }
    InvalidateRect(button, nullptr, FALSE);
}

void CVolarixDlg::RunCaptionButton(HWND button) {
    if (button == controls.minimize)
        OnMinimizeCommand();
    else if (button == controls.flipFlop)
        FlipFlop();
    else if (button == controls.close)
        OnClose();
}

// Only a window with a taskbar button can be found again once minimized.
void CVolarixDlg::OnMinimizeCommand() {
    if (IsChecked(controls.taskbar)) ShowWindow(*this, SW_MINIMIZE);
}

// The glyph buttons look raised while the pointer is over them, until it leaves.
void CVolarixDlg::TrackGlyphButton(HWND window) {
    bool* over = window == controls.bell      ? &pointerLook.overBell
                 : window == controls.nameMap ? &pointerLook.overNameMap
                                              : nullptr;
    if (!over || *over) return;
    TrackMouseLeave(window);
    *over = true;
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

LRESULT CVolarixDlg::OnMouseLeftControl(WPARAM, LPARAM button) {
    pointerLook.overBell = pointerLook.overNameMap = false;
    InvalidateRect(reinterpret_cast<HWND>(button), nullptr, FALSE);
    return 1;
}

// Over a list whose selected entry is cut off, popup 1 shows the whole of it.
void CVolarixDlg::OfferWholeListEntry(HWND window) {
    if (!window) return;
    CAudioDevice* device = SelectedDevice();
    if (!device) return;
    if (window == controls.deviceCombo) {
        const MStringEx<wchar_t> name = GetDeviceDisplayName(static_cast<unsigned>(settings.Selection()));
        OfferWholeText(window, name, name);
    } else if (window == controls.lineCombo && !device->Lines().IsEmpty() &&
               device->SelectedLine() < device->Lines().GetCount()) {
        const CDestinationLine& line =
            *device->Lines().GetAt(static_cast<std::uint32_t>(device->SelectedLine()));
        // The list shows the full name; the popup shows what the line's own name popup shows.
        OfferWholeText(window, line.FullName(), line.GetDestinationName());
    }
}

void CVolarixDlg::OfferWholeText(HWND combo, const MStringEx<wchar_t>& listed,
                                 const MStringEx<wchar_t>& whole) {
    CInfoHelpWnd& popup = NamePopup();
    if (popup.IsShowingFor(combo, whole.Text())) return;
    if (static_cast<int>(listed.TextExtent(combo).cx) <= ItemTextWidth(combo)) return;
    popup.ShowForWindow(*this, kListEntryPlacement, whole.Text(), combo, false);
    popup.ShowNoActivate();
}

void CVolarixDlg::OnComboDropDown() {
    if (IsWindowVisible(NamePopup())) NamePopup().Hide();
}

// ---------------------------------------------------------------------------------------------
// The Bell button

void CVolarixDlg::ShowSystemSoundMenu() {
    const SystemSound& sound = kSystemSounds[nextSoundClick / kClicksPerSound];
    nextSoundClick = (nextSoundClick + 1) % kSoundClicks;
    NamePopup().Hide();
    HintPopup().Hide();
    const MStringEx<wchar_t> caption =
        MStringEx<wchar_t>::Format(L"%s %s", Text(IDS_SYSTEM_SOUND_LABEL), Text(sound.name));
    HintPopup().ShowForWindow(*this, kBellCaptionPlacement, caption.Text(), controls.bell, true);
    HintPopup().StartShowTimer(kBellCaptionMs);
    PostMessageW(*this, UM_BEEP, sound.beepType, 0);
}

LRESULT CVolarixDlg::OnBeepRequest(WPARAM beepType, LPARAM) {
    MessageBeep(static_cast<UINT>(beepType));
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The View Height submenu: which of its entries the pointer is on

void CVolarixDlg::OnMenuSelect(UINT item, UINT flags, HMENU menu) {
    Default();
    if (item != ID_VIEW_HEIGHT || flags == 0xFFFF || !menu || !viewHeight.menu) return;
    const int count = GetMenuItemCount(viewHeight.menu);
    for (int position = 0; position < count; ++position) {
        if (GetMenuState(viewHeight.menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_HILITE) {
            viewHeight.count = position + 1;
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Title bar, Taskbar and On top

// The client area stays where it is on the screen while the caption comes or goes.
void CVolarixDlg::OnTitleBarClicked() {
    EndDrag();
    const bool titleBar = IsChecked(controls.titleBar);
    settings.Update([titleBar](Settings& s) { s.SetTitleBar(titleBar); });
    if (!titleBar) ShowNoteIfEnabled(Notes::kNoTitleBar);
    HideBehindSnapshot();

    RECT rect{};
    GetClientRect(*this, &rect);
    MapWindowPoints(*this, HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
    captionStyleSwitching = true;
    SetCaptionStyle(titleBar);
    SetWindowPos(*this, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    captionStyleSwitching = false;
    AdjustWindowRectEx(&rect, static_cast<DWORD>(GetWindowLongW(*this, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(*this, GWL_EXSTYLE)));
    // The right edge is exclusive: the top-right pixel is one left of it.
    const bool cornersOnMonitors = MonitorFromPoint({rect.left, rect.top}, MONITOR_DEFAULTTONULL) &&
                                   MonitorFromPoint({rect.right - 1, rect.top}, MONITOR_DEFAULTTONULL);
    if (!cornersOnMonitors) rect = ShiftOntoNearestWorkArea(rect);
    MoveWindow(*this, rect.left, rect.top, Width(rect), Height(rect), TRUE);

    const int caption = view.mode == Standard && !titleBar ? SW_SHOW : SW_HIDE;
    for (const HWND control : {controls.activeWindow, controls.minimize, controls.flipFlop, controls.close})
        ShowWindow(control, caption);
    ShowAgain();
}

// Without WS_EX_APPWINDOW the window has no taskbar button: the application's hidden dialog owns it.
void CVolarixDlg::OnTaskbarClicked() {
    const bool taskbar = IsChecked(controls.taskbar);
    if (IsWindowEnabled(controls.taskbar)) settings.Update([taskbar](Settings& s) { s.SetTaskbar(taskbar); });
    const bool visible = IsWindowVisible(*this) != FALSE;
    if (visible) HideBehindSnapshot();
    const auto style = static_cast<DWORD>(GetWindowLongW(*this, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(*this, GWL_EXSTYLE));
    SetWindowLongW(
        *this, GWL_STYLE,
        static_cast<LONG>(taskbar ? style | WS_MINIMIZEBOX | WS_SYSMENU : style & ~WS_MINIMIZEBOX));
    SetWindowLongW(*this, GWL_EXSTYLE,
                   static_cast<LONG>(taskbar ? exStyle | WS_EX_APPWINDOW : exStyle & ~WS_EX_APPWINDOW));
    SetWindowPos(*this, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    EnableWindow(controls.minimize, taskbar);
    if (!visible) return;
    ShowAgain();
    if (!IsChecked(controls.onTop) && !taskbar) ShowNoteIfEnabled(Notes::kNoTopNoTaskbar);
}

void CVolarixDlg::OnOnTopClicked() {
    ApplyOnTop();
}

void CVolarixDlg::ApplyOnTop() {
    const bool onTop = IsChecked(controls.onTop);
    if (view.mode == Minimal2)
        if (CAudioDevice* device = SelectedDevice()) device->RedrawCurrentLineHeader();
    if (IsWindowEnabled(controls.onTop)) settings.Update([onTop](Settings& s) { s.SetOnTop(onTop); });
    SetZOrder(*this, onTop ? HWND_TOPMOST : HWND_NOTOPMOST);
    if (IsWindowVisible(*this) && !onTop && !IsChecked(controls.taskbar))
        ShowNoteIfEnabled(Notes::kNoTopNoTaskbar);
}

// ---------------------------------------------------------------------------------------------
// The snapshot that stands in for the window

// A line rebuilding its rows hides the window meanwhile.
LRESULT CVolarixDlg::OnHideWindow(WPARAM, LPARAM hide) {
    if (hide)
        HideBehindSnapshot();
    else
        ShowAgain();
    return 1;
}

void CVolarixDlg::HideBehindSnapshot() {
    SetZOrder(*this, HWND_NOTOPMOST);
    FaceWindow().Start(*this);
    ShowWindow(*this, SW_HIDE);
}

void CVolarixDlg::ShowAgain() {
    ShowWindow(*this, SW_SHOW);
    CFaceWnd& face = FaceWindow();
    if (face.GetSafeHwnd()) {
        face.ClearTarget();
        face.DestroyWindow();
    }
    SetZOrder(*this, IsChecked(controls.onTop) ? HWND_TOPMOST : HWND_NOTOPMOST);
}
