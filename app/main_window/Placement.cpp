// Where the window stands and how high it is: the placement stored for each combination of device,
// line, view and options and its restore, which steps aside for another instance at the same
// place; Flip-Flop between the full and a shorter height; sizing within the pane's limits; moves
// and drags by the client area or the drawn caption; the system menu's commands, the minimized
// window's picture and the first show.
#include "app/main_window/Placement.h"
#include "app/dialogs/ControlHelpers.h"

#include <cstdlib>
#include <optional>
#include <utility>

#include "app/ServerLaunch.h"
#include "app/Volarix.h"
#include "app/main_window/CVolarixDlg.h"
#include "app/main_window/Messages.h"
#include "app/shared/Monitors.h"
#include "app/shared/RegistryKey.h"
#include "framework/OwnMessages.h"
#include "resources/volarix/main_window/MainWindowIds.h"
#include "resources/volarix/main_window/WindowOptionsIds.h"

using namespace VolarixMixer;
using namespace ControlHelpers;
using namespace MainWindow;

namespace {

// The window's handle as "LLDSID" keeps it: the program is 32-bit, so are its handles.
std::uint32_t StoredHandle(HWND window) {
    return static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(window));
}
HWND HandleFromStore(std::uint32_t value) {
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(value));
}

RECT WindowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

void MoveTo(HWND window, const RECT& rect) {
    MoveWindow(window, rect.left, rect.top, Width(rect), Height(rect), TRUE);
}

// The work area of the monitor nearest to the rectangle; none when the system cannot say.
std::optional<RECT> NearestWorkArea(const RECT& rect) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    const HMONITOR monitor = MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST);
    if (!monitor || !GetMonitorInfoW(monitor, &info)) return std::nullopt;
    return info.rcWork;
}

POINT CentredOnPrimaryScreen(int width, int height) {
    return {std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2),
            std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2)};
}

} // namespace

MStringEx<wchar_t> PlacementValueName(const MStringEx<wchar_t>& oemName, AppearanceMode view, unsigned line,
                                      DeviceFlags flags) {
    return MStringEx<wchar_t>::FormatResource(IDS_PLACEMENT_VALUE, oemName, view == Standard ? 0u : line,
                                              static_cast<unsigned>(view), flags.Options() >> 30);
}

RECT ShiftOntoNearestWorkArea(const RECT& rect) {
    const std::optional<RECT> work = NearestWorkArea(rect);
    return work ? ShiftIntoWorkArea(rect, *work) : rect;
}

MStringEx<wchar_t> LastWindowValueName() {
    return MStringEx<wchar_t>::LoadResourceString(IDS_LAST_WINDOW_VALUE);
}

// ---------------------------------------------------------------------------------------------
// The stored placement

int CVolarixDlg::WindowWidthForView() const {
    return view.requiredClientWidth + GetFrameSize(*this).cx;
}

HeightLimits CVolarixDlg::HeightLimitsOf(const CAudioDevice& device) const {
    const int extras = view.topExtra + view.bottomExtra + GetFrameSize(*this).cy;
    return {device.GetMinimumContentHeight() + extras, device.GetContentHeight() + extras};
}

// Without `restore` the window keeps its place and only takes the size stored for the current
// combination; with it, it goes to the stored place, or to the cursor when the start asks for
// that, or to the middle of the primary screen.
RECT CVolarixDlg::RestoreWindowPlacement(const CAudioDevice& device, bool restore) {
    CVolarixApp& app = TheVolarixApp();
    const int width = WindowWidthForView();
    const HeightLimits limits = HeightLimitsOf(device);
    int height = limits.Default();
    POINT at{};
    bool atCursor = false;
    if (!restore) {
        const RECT now = WindowRect(*this);
        at = {now.left, now.top};
    } else if (app.placeAtCursor && GetCursorPos(&at)) {
        atCursor = true;
    } else {
        at = CentredOnPrimaryScreen(width, height);
    }
    const bool toStoredPlace = restore && !atCursor;

    const RegistryKey key = RegistryKey::Open(HKEY_CURRENT_USER, settings.Key(), KEY_QUERY_VALUE);
    std::optional<StoredPlacement> stored;
    if (key) {
        const MStringEx<wchar_t> name =
            PlacementValueName(device.OemName(), view.mode, device.SelectedLine(), GetDeviceFlagsFromBoxes());
        stored = key.ReadBinary<StoredPlacement>(name.Text());
    }
    heights.flipFlopReturn = 0;
    if (stored) {
        height = limits.Limit(stored->height);
        if (toStoredPlace) at = {LimitCoordinate(stored->left), LimitCoordinate(stored->top)};
        heights.flipFlopReturn = stored->flipFlopReturnHeight;
    }
    heights.last = height;

    RECT rect{at.x, at.y, at.x + width, at.y + height};
    const bool besideAnother = toStoredPlace && key && IsAnotherInstanceAt(key, rect);
    if (besideAnother) {
        RECT client{};
        GetClientRect(*this, &client);
        const int offset =
            SecondInstanceOffset(GetSystemMetrics(SM_CYCAPTION), Height(WindowRect(*this)) - Height(client));
        OffsetRect(&rect, offset, offset);
    }
    return KeepOnMonitors(rect, besideAnother, limits);
}

// The window that stored a placement last stands there still when it is another live main window
// of this program, of exactly this size.
bool CVolarixDlg::IsAnotherInstanceAt(const RegistryKey& key, const RECT& rect) const {
    const std::optional<std::uint32_t> stored = key.ReadBinary<std::uint32_t>(LastWindowValueName().Text());
    if (!stored) return false;
    const HWND other = HandleFromStore(*stored);
    if (!other || other == GetSafeHwnd() || !IsWindow(other)) return false;
    const RECT there = WindowRect(other);
    return Width(there) == Width(rect) && Height(there) == Height(rect) && IsPeerMainWindow(other);
}

// A window beside another instance that left the monitors goes to the work area's top, and to its
// left edge when that is not enough; any other one is fitted into the work area.
RECT CVolarixDlg::KeepOnMonitors(RECT rect, bool besideAnother, HeightLimits limits) const {
    const std::optional<RECT> work = NearestWorkArea(rect);
    if (!work || IsRectOnMonitors(rect)) return rect;
    if (!besideAnother) return FitIntoWorkArea(rect, *work, Width(rect), limits.least);
    const int width = Width(rect);
    const int height = Height(rect);
    const int left = rect.left + width / 2 + (work->top - rect.top);
    RECT moved{left, work->top, left + width, work->top + height};
    if (IsRectOnMonitors(moved)) return moved;
    moved.left = work->left;
    moved.right = work->left + width;
    return moved;
}

// Nothing is stored for a window opened at the cursor, nor for a minimized one. "LLDSID" names
// this window while it stands, and nobody once it has been closed.
void CVolarixDlg::SaveWindowPlacement(const CAudioDevice& device, bool closing) {
    if (TheVolarixApp().placeAtCursor || IsIconic(*this)) return;
    const RegistryKey key = RegistryKey::Create(HKEY_CURRENT_USER, settings.Key(), KEY_ALL_ACCESS);
    if (!key) return;
    const RECT window = WindowRect(*this);
    const StoredPlacement placement{window.left, window.top, Width(window), Height(window),
                                    heights.flipFlopReturn};
    const MStringEx<wchar_t> name =
        PlacementValueName(device.OemName(), view.mode, device.SelectedLine(), GetDeviceFlagsFromBoxes());
    if (!key.WriteBinary(name.Text(), &placement, sizeof placement)) return;
    const std::uint32_t last = closing ? 0 : StoredHandle(*this);
    key.WriteBinary(LastWindowValueName().Text(), &last, sizeof last);
}

// After a relayout: a window that has just reached its full height remembers the height it came
// from, for Flip-Flop to go back to.
void CVolarixDlg::RecordHeightAndPlacement(const CAudioDevice& device) {
    const RECT window = WindowRect(*this);
    const int height = Height(window);
    if (height != heights.last) {
        const int full = HeightLimitsOf(device).full;
        const int target = std::min(full, GetWorkAreaHeight(window, full));
        heights.flipFlopReturn = FlipFlopReturnAfter(height, heights.last, target);
        heights.last = height;
    }
    SaveWindowPlacement(device, false);
}

// ---------------------------------------------------------------------------------------------
// Flip-Flop

// Between the full height, as far as the work area allows, and the height it came from or the
// shortest one; the window keeps its left, top and width unless the full height would leave the
// monitor.
void CVolarixDlg::FlipFlop() {
    const CAudioDevice* device = controls.deviceCombo ? SelectedDevice() : nullptr;
    if (!device) return;
    const HeightLimits limits = HeightLimitsOf(*device);
    const RECT window = WindowRect(*this);
    const int target = std::min(limits.full, GetWorkAreaHeight(window, limits.full));
    RECT next = window;
    if (Height(window) == target) {
        heights.flipFlopReturn = FlipFlopShortHeight(heights.flipFlopReturn, target, limits);
        next.bottom = next.top + heights.flipFlopReturn;
    } else {
        next.bottom = next.top + target;
        if (!IsRectOnMonitors(next)) next = ShiftOntoNearestWorkArea(next);
    }
    MoveTo(*this, next);
}

// ---------------------------------------------------------------------------------------------
// Sizing

void CVolarixDlg::OnSizing(UINT edge, RECT& rect) {
    if (captionStyleSwitching) return;
    CAudioDevice* device = SelectedDevice();
    const int fixedHeight = metrics.templateClientHeight + GetFrameSize(*this).cy;
    const HeightLimits limits = device ? HeightLimitsOf(*device) : HeightLimits{fixedHeight, fixedHeight};
    rect = LimitSizing(edge, rect, WindowWidthForView(), limits);

    RECT client{};
    GetClientRect(*this, &client);
    if (device && (MovesTop(edge) || MovesBottom(edge))) {
        const RECT pane = ChildRect(*device);
        const int top =
            MovesTop(edge) ? client.top + view.topExtra : client.bottom - view.bottomExtra - Height(pane);
        MoveWindow(*device, pane.left, top, Width(pane), Height(pane), FALSE);
    }
    PlaceBottomRowAt(client);
    RestartRepaintTimer();
}

// With a pane the window is never wider than the placement made it nor higher than the pane's
// full height; the empty window keeps its template size.
void CVolarixDlg::OnGetMinMaxInfo(MINMAXINFO& limits) {
    if (controls.deviceCombo) {
        if (const CAudioDevice* device = SelectedDevice()) {
            if (Width(deviceAreaRect) != 0) limits.ptMaxTrackSize.x = Width(deviceAreaRect);
            limits.ptMaxTrackSize.y = HeightLimitsOf(*device).full;
        } else if (metrics.initialWindowWidth != 0 && metrics.initialWindowHeight != 0) {
            const POINT size{metrics.initialWindowWidth, metrics.initialWindowHeight};
            limits.ptMaxSize = limits.ptMinTrackSize = limits.ptMaxTrackSize = size;
        }
    }
    Default();
}

// ---------------------------------------------------------------------------------------------
// Moves

void CVolarixDlg::OnMove(int, int) {
    Default();
    if (captionStyleSwitching) return;
    if (const CAudioDevice* device = SelectedDevice()) SaveWindowPlacement(*device, false);
    KeepPopupsWithWindow();
    TheVolarixApp().RestartAutoExitCountdown();
}

void CVolarixDlg::OnMoving(UINT, RECT&) {
    Default();
    KeepPopupsWithWindow();
}

// The popups that describe a control go; the one above the window follows it.
void CVolarixDlg::KeepPopupsWithWindow() {
    for (CInfoHelpWnd* popup : {&NamePopup(), &HintPopup()})
        if (IsWindowVisible(*popup)) popup->Hide();
    if (IsWindowVisible(MenuInfoPopup())) PostMessageW(MenuInfoPopup(), CInfoHelpWnd::UM_PLACE_POPUP, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Dragging by the client area, in the views without a title bar

void CVolarixDlg::OnLButtonDown(UINT, POINT at) {
    if (IsChecked(controls.titleBar) || view.mode == Standard) return;
    BeginDrag(at);
}

// A pane or a line passes its presses on, in screen coordinates.
LRESULT CVolarixDlg::OnChildLButtonDown(WPARAM flags, LPARAM pressedAt) {
    if (const auto* screenPoint = reinterpret_cast<const POINT*>(pressedAt)) {
        POINT at = *screenPoint;
        ScreenToClient(*this, &at);
        OnLButtonDown(static_cast<UINT>(flags), at);
    }
    return 1;
}

// The pointer keeps the client point `at` of the window under it until the button comes up or
// the capture is lost; not while a fade runs.
void CVolarixDlg::BeginDrag(POINT at) {
    if (!TheVolarixApp().CaptureMouse(*this)) return;
    drag.previousCursor = SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));
    drag.point = at;
}

bool CVolarixDlg::IsDragging() const {
    const HWND captured = TheVolarixApp().capturedWindow;
    return captured && captured == GetSafeHwnd() && GetCapture() == captured;
}

void CVolarixDlg::EndDrag() {
    if (!IsDragging()) return;
    TheVolarixApp().ReleaseMouse();
    RestoreDragCursor();
}

void CVolarixDlg::RestoreDragCursor() {
    if (const HCURSOR cursor = std::exchange(drag.previousCursor, nullptr)) SetCursor(cursor);
}

void CVolarixDlg::OnMouseMove(UINT, POINT at) {
    if (!IsDragging()) return;
    RECT window = WindowRect(*this);
    OffsetRect(&window, at.x - drag.point.x, at.y - drag.point.y);
    MoveTo(*this, window);
}

void CVolarixDlg::OnLButtonUp(UINT, POINT) {
    EndDrag();
}

// A capture that went elsewhere ends the drag, and lets go of a pressed caption button.
void CVolarixDlg::OnCaptureChanged(HWND newCapture) {
    CVolarixApp& app = TheVolarixApp();
    if (app.capturedWindow == GetSafeHwnd() && newCapture != GetSafeHwnd()) app.capturedWindow = nullptr;
    if (!app.capturedWindow || GetCapture() != app.capturedWindow) RestoreDragCursor();
    pointerLook.captionButtonPressed = false;
    Default();
}

// The Move command, also started by a press on the drawn caption: the system's own move with a
// title bar, otherwise a drag from where the pointer is, after bringing the window under it.
void CVolarixDlg::OnMoveCommand() {
    if (IsChecked(controls.titleBar)) {
        PostMessageW(*this, WM_SYSCOMMAND, SC_MOVE, 0);
        return;
    }
    POINT at{};
    if (!GetCursorPos(&at)) return;
    const RECT window = WindowRect(*this);
    if (!PtInRect(&window, at)) {
        const int width = Width(window);
        const int height = Height(window);
        const int below = MoveGripDepth(height);
        MoveTo(*this, {at.x - width / 2, at.y - below, at.x - width / 2 + width, at.y - below + height});
    }
    ScreenToClient(*this, &at);
    BeginDrag(at);
}

LRESULT CVolarixDlg::OnCaptureChangedNotify(WPARAM, LPARAM) {
    pointerLook.captionButtonPressed = false;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The system menu, the minimized window and the first show

// The low four bits of a system command are the system's own.
void CVolarixDlg::OnSysCommand(UINT command, LPARAM) {
    switch (command & 0xFFF0) {
    case ID_SYSTEM_ABOUT:
        OnAbout();
        return;
    case ID_SYSTEM_HELP:
        OnHelpTopic();
        return;
    case SC_MINIMIZE:
        shows.savedFocus = GetFocus();
        Default();
        return;
    case SC_MAXIMIZE:
        FlipFlop();
        return;
    case SC_RESTORE:
        Default();
        if (const HWND focus = std::exchange(shows.savedFocus, nullptr)) SetFocus(focus);
        return;
    default:
        Default();
    }
}

void CVolarixDlg::OnPaint() {
    if (!IsIconic(*this)) {
        Default();
        return;
    }
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(*this, &paint);
    SendMessageW(*this, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client{};
    GetClientRect(*this, &client);
    DrawIcon(dc, (Width(client) - GetSystemMetrics(SM_CXICON) + 1) / 2,
             (Height(client) - GetSystemMetrics(SM_CYICON) + 1) / 2, *mainIcon);
    EndPaint(*this, &paint);
}

HCURSOR CVolarixDlg::OnQueryDragIcon() {
    return *mainIcon;
}

// The first show gives the first focus; every show passes on the next message held back until
// the window showed, one at a time while no held-back note is open.
void CVolarixDlg::OnShowWindow(BOOL show, UINT) {
    Default();
    if (shows.firstShow && show) {
        OwnMessages::Post(*this, UM_FIRST_SHOW);
        shows.firstShow = false;
    }
    if (deferredNotesShowing == 0) PostNextDeferred();
}
