// Everything the main window does by the clock, on its WM_TIMER: the fade of a move-away and of
// the return, the 30 ms main tick with the auto-exit countdown, the return from away and the idle
// Fade and Hide modes, the device watch, the attention wave of the view-mode button and the
// repaint after sizing. Also the Stop auto-exit box, which holds the countdown.
#include <windows.h>

#include <mmsystem.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "app/UserMsgDlg.h"
#include "app/Volarix.h"
#include "app/dialogs/ControlHelpers.h"
#include "app/main_window/CVolarixDlg.h"
#include "app/main_window/Timers.h"
#include "app/shared/LastInput.h"
#include "app/shared/NamedObjects.h"

using namespace VolarixMixer;
using namespace ControlHelpers;
using namespace MainWindowTimers;

namespace {

void SetOpacity(HWND window, BYTE opacity) {
    SetLayeredWindowAttributes(window, 0, opacity, LWA_ALPHA);
}

void KillTimerOf(HWND window, UINT_PTR& timer) {
    if (timer) KillTimer(window, timer);
    timer = 0;
}

// Hides, shows or closes every open user dialog. The count is read again before each step, under
// the list's lock, so that a dialog that leaves the list meanwhile is not touched.
void ForEachUserDialog(void (VXUserMsgDlg::*action)()) {
    MListThreadSafe<VXUserMsgDlg*>& dialogs = TheVolarixApp().userDialogs;
    const MLock lock = dialogs.Lock();
    for (std::uint32_t i = 0; i < dialogs.GetCount(); ++i) ((*dialogs.GetAt(i))->*action)();
}

// The client area of a window that the tick paints into directly, between the clock's paints.
class ClientDC {
public:
    explicit ClientDC(HWND window) noexcept : window_(window), dc_(GetDC(window)) {}
    ~ClientDC() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    ClientDC(const ClientDC&) = delete;
    ClientDC& operator=(const ClientDC&) = delete;

    operator HDC() const noexcept { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// The bar of the Minimal 2 view: two pixel rows along the carrier's bottom edge.
void PaintIndicatorBar(HWND carrier, std::uint32_t value) {
    RECT client{};
    if (!carrier || !GetClientRect(carrier, &client)) return;
    const ClientDC dc(carrier);
    if (!dc) return;
    const int width = client.right - client.left - 2;
    const int filled = std::min(width, static_cast<int>(static_cast<std::int64_t>(width) * value / 100));
    const RECT bar{client.left, client.bottom - 3, client.left + filled, client.bottom - 1};
    const RECT rest{client.left + filled, client.bottom - 3, client.right, client.bottom - 1};
    FillRect(dc, &bar, GetSysColorBrush(COLOR_GRAYTEXT));
    FillRect(dc, &rest, GetSysColorBrush(COLOR_BTNFACE));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Starting and ending

void CVolarixDlg::StartTimers() {
    if (devices.IsEmpty())
        timers.deviceWatch = SetTimer(*this, kDeviceWatchTimerId, kDeviceWatchMs, nullptr);
    else
        TheVolarixApp().mainTickTimer = SetTimer(*this, kMainTickTimerId, kMainTickMs, nullptr);
}

void CVolarixDlg::StopTimers() {
    CVolarixApp& app = TheVolarixApp();
    for (UINT_PTR* timer :
         {&app.mainTickTimer, &app.fade.timer, &timers.attention, &timers.repaint, &timers.deviceWatch})
        KillTimerOf(*this, *timer);
    timers.attentionSteps = 0;
}

// ---------------------------------------------------------------------------------------------
// The dispatch

void CVolarixDlg::OnTimer(UINT_PTR timerId) {
    CVolarixApp& app = TheVolarixApp();
    if (timerId == app.fade.timer && timerId != 0) {
        StepFade();
        return;
    }
    if (timerId == app.mainTickTimer && timerId != 0 && !RunMainTick()) return;
    if (timerId == timers.repaint && timerId != 0) {
        RepaintAfterSizing();
        return;
    }
    if (timerId == timers.attention && timerId != 0) {
        StepAttentionAnimation();
        return;
    }
    if (timerId == kMainTickTimerId || timerId == kDeviceWatchTimerId) WatchDeviceCount();
    // The full text of a truncated list entry shows only while the pointer is over the list.
    NamePopup().HideIfCursorLeft();
    Default();
}

// ---------------------------------------------------------------------------------------------
// The fade of a move-away and of the return

void CVolarixDlg::StepFade() {
    CVolarixApp::Fade& fade = TheVolarixApp().fade;
    if (!fade.fadingIn) HideHoverPopups();
    fade.opacity = NextFadeOpacity(fade.opacity, fade.fadingIn);
    SetOpacity(*this, fade.opacity);
    if (fade.opacity == 0 || fade.opacity == 255) KillTimerOf(*this, fade.timer);
    if (fade.opacity == 0)
        ShowWindow(*this, SW_HIDE);
    else if (!IsWindowVisible(*this))
        ShowWindow(*this, SW_SHOW);
}

// ---------------------------------------------------------------------------------------------
// The main tick

// False when the tick ends here, without the device watch.
bool CVolarixDlg::RunMainTick() {
    CVolarixApp& app = TheVolarixApp();
    if (app.autoExit && app.countdownTick != 0) {
        CountDown();
        return true;
    }
    if (app.fade.away) {
        ReturnWhenPointerLeft();
        return false;
    }
    if (IsIdleMode(app.operationMode) && !IsIconic(*this)) FollowIdleness();
    return true;
}

// Past the delay the window fades out over 51 ticks and closes.
void CVolarixDlg::CountDown() {
    CVolarixApp& app = TheVolarixApp();
    const Progress progress = CountdownProgress(app.countdownTick, app.autoExitDelayMs);
    ShowIndicator(progress.indicator);
    ++app.countdownTick;
    if (progress.percent < 100) return;
    app.idleOpacity = LowerIdleOpacity(app.idleOpacity);
    SetOpacity(*this, app.idleOpacity);
    if (app.idleOpacity == 0) {
        app.countdownTick = 0;
        OnClose();
    }
}

// An away window stays hidden while the pointer is over the place it left and Ctrl still holds it
// away: up in the Agile modes, down in the Fixed modes. The tick watches Ctrl as well as the
// keyboard hook does, because a window that has hidden has taken the keyboard focus with it, and
// the key then goes to another program.
void CVolarixDlg::ReturnWhenPointerLeft() {
    CVolarixApp& app = TheVolarixApp();
    const bool control = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool heldAway = control != IsAgileMode(app.operationMode);
    POINT cursor{};
    RECT window{};
    const bool pointerOver =
        GetCursorPos(&cursor) && GetWindowRect(*this, &window) && PtInRect(&window, cursor);
    if (!pointerOver || !heldAway) app.StartFadeIn(false);
}

void CVolarixDlg::FollowIdleness() {
    const Progress progress = IdleProgress(IdleTimeMs());
    ShowIndicator(progress.indicator);
    if (progress.percent >= 100)
        GoIdle();
    else
        ComeBackFromIdle();
}

void CVolarixDlg::GoIdle() {
    if (!IsWindowVisible(*this)) return;
    CVolarixApp& app = TheVolarixApp();
    if (app.idleOpacity == 255) LeaveEveryMode();
    const OperationMode mode = app.operationMode;
    if (mode == FixedHide || mode == AgileHide) {
        ShowWindow(*this, SW_HIDE);
        return;
    }
    app.idleOpacity = LowerIdleOpacity(app.idleOpacity);
    SetOpacity(*this, app.idleOpacity);
    if (app.idleOpacity != 0) return;
    // Hidden, the window is made opaque again for its return.
    ShowWindow(*this, SW_HIDE);
    app.idleOpacity = 255;
    SetOpacity(*this, 255);
}

// Input came back: the window and the user dialogs that went with it return at once, also when
// the input interrupted the fade before the window was gone.
void CVolarixDlg::ComeBackFromIdle() {
    CVolarixApp& app = TheVolarixApp();
    const bool faded = app.idleOpacity != 255;
    if (faded) {
        app.idleOpacity = 255;
        SetOpacity(*this, 255);
    }
    if (IsWindowVisible(*this)) {
        if (faded) ForEachUserDialog(&VXUserMsgDlg::Show);
        return;
    }
    ShowWindow(*this, SW_SHOW);
    ForEachUserDialog(&VXUserMsgDlg::Show);
    if (IsOnTopChecked()) SetWindowPos(*this, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

// Whatever the user was doing in the window ends before it fades or hides.
void CVolarixDlg::LeaveEveryMode() {
    SendMessageW(*this, WM_CANCELMODE, 0, 0);
    if (CAudioDevice* device = SelectedDevice()) device->CancelModes();
    HideHoverPopups();
    ForEachUserDialog(&VXUserMsgDlg::Hide);
}

void CVolarixDlg::ShowIndicator(std::uint32_t value) {
    if (view.mode == Minimal2) {
        PaintIndicatorBar(view.indicatorCarrier, value);
        return;
    }
    SetWindowLongPtrW(controls.indicator, GWLP_USERDATA, static_cast<LONG_PTR>(value));
    InvalidateRect(controls.indicator, nullptr, FALSE);
}

void CVolarixDlg::HideHoverPopups() {
    for (CInfoHelpWnd* popup : {&NamePopup(), &HintPopup(), &MenuInfoPopup()})
        if (IsWindowVisible(*popup)) popup->Hide();
}

// ---------------------------------------------------------------------------------------------
// The device watch

// Without a server, nobody else restarts the program when a device comes or goes, so the window
// closes when the count has changed.
void CVolarixDlg::WatchDeviceCount() {
    if (!timers.deviceChangePending) return;
    if (mixerGetNumDevs() != devicesAtStart) {
        timers.deviceChangePending = false;
        OnClose();
        return;
    }
    if (TicksBetween(timers.deviceChangeTick, GetTickCount()) > kDeviceWatchSpanMs)
        timers.deviceChangePending = false;
}

BOOL CVolarixDlg::OnDeviceChange(UINT, DWORD_PTR) {
    if (!IsServerRunning()) {
        timers.deviceChangePending = true;
        timers.deviceChangeTick = GetTickCount();
    }
    return static_cast<BOOL>(Default());
}

// ---------------------------------------------------------------------------------------------
// The attention wave and the repaint after sizing

void CVolarixDlg::StartAttentionAnimation() {
    timers.attention = SetTimer(*this, kAttentionTimerId, kAttentionStepMs, nullptr);
    timers.attentionSteps = 0;
    RedrawViewButtonAndDevice();
}

void CVolarixDlg::StopAttentionAnimation() {
    if (!timers.attention) return;
    KillTimerOf(*this, timers.attention);
    timers.attentionSteps = 0;
    RedrawViewButtonAndDevice();
}

void CVolarixDlg::StepAttentionAnimation() {
    if (!StepAttention(timers.attentionSteps)) KillTimerOf(*this, timers.attention);
    RedrawViewButtonAndDevice();
}

double CVolarixDlg::AttentionPhase() const noexcept {
    return timers.attention ? AttentionPhaseAt(timers.attentionSteps) : 0.0;
}

void CVolarixDlg::RedrawViewButtonAndDevice() {
    InvalidateRect(controls.viewMode, nullptr, FALSE);
    UpdateWindow(controls.viewMode);
    if (CAudioDevice* device = SelectedDevice()) device->RedrawCurrentLineHeader();
}

void CVolarixDlg::RestartRepaintTimer() {
    timers.repaint = SetTimer(*this, kRepaintTimerId, kRepaintDelayMs, nullptr);
    if (!timers.repaint) InvalidateRect(*this, nullptr, TRUE);
}

void CVolarixDlg::CancelRepaintTimer() {
    KillTimerOf(*this, timers.repaint);
}

void CVolarixDlg::RepaintAfterSizing() {
    KillTimerOf(*this, timers.repaint);
    InvalidateRect(*this, nullptr, TRUE);
}

// ---------------------------------------------------------------------------------------------
// Stop auto-exit

void CVolarixDlg::OnStopAutoExitClicked() {
    CVolarixApp& app = TheVolarixApp();
    if (IsChecked(controls.stopAutoExit))
        app.StopAutoExitCountdown();
    else
        app.RestartAutoExitCountdown();
}

void CVolarixDlg::OnStopAutoExitCommand() {
    SetCheck(controls.stopAutoExit, !IsChecked(controls.stopAutoExit));
    OnStopAutoExitClicked();
}
