// The fade of the main window, the holds that keep it in place, the auto-exit countdown and the
// mouse capture of a drag. The main window's timers animate and count; these services only set
// the state that the timers read.
#include "app/UserMsgDlg.h"
#include "app/Volarix.h"

namespace {
constexpr UINT_PTR kFadeTimerId = 121;
constexpr UINT kFadeStepMs = 30;
constexpr BYTE kOpaque = 255;
} // namespace

void CVolarixApp::StartFadeIn(bool addHold) {
    // A fade-in that runs already is left alone.
    if (!fade.fadingIn || fade.timer == 0) {
        fade.fadingIn = true;
        fade.timer = SetTimer(MainWindowHandle(), kFadeTimerId, kFadeStepMs, nullptr);
        if (fade.timer) fade.away = false;
    }
    if (addHold) InterlockedIncrement(&holdCount_);
}

void CVolarixApp::StartMoveAway() {
    // The Agile modes move away unless Ctrl is held, the Fixed modes only while it is.
    const bool control = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
    if (control == VolarixMixer::IsAgileMode(operationMode)) return;
    if (HoldCount() != 0) return;
    if (fade.fadingIn || fade.timer == 0) {
        fade.fadingIn = false;
        fade.away = true;
        fade.timer = SetTimer(MainWindowHandle(), kFadeTimerId, kFadeStepMs, nullptr);
    }
}

void CVolarixApp::ReleaseHold() noexcept {
    // Only the GUI thread changes the count, so the test and the decrement cannot be split.
    if (HoldCount() != 0) InterlockedDecrement(&holdCount_);
}

LONG CVolarixApp::HoldCount() const noexcept {
    return InterlockedCompareExchange(const_cast<volatile LONG*>(&holdCount_), 0, 0);
}

void CVolarixApp::SetIdleOpacityOpaque() {
    if (idleOpacity == kOpaque) return;
    idleOpacity = kOpaque;
    SetLayeredWindowAttributes(MainWindowHandle(), 0, kOpaque, LWA_ALPHA);
}

void CVolarixApp::RestartAutoExitCountdown() {
    const MLock lock(autoExitSection);
    if (!autoExit || !MainWindowHandle()) return;
    if (userDialogs.GetCount() != 0) return;
    SetIdleOpacityOpaque();
    if (!stopAutoExitBox || SendMessageW(*stopAutoExitBox, BM_GETCHECK, 0, 0) == BST_UNCHECKED)
        countdownTick = 1;
}

MHandle& CVolarixApp::StopAutoExitCountdown() {
    const MLock lock(autoExitSection);
    if (autoExit && MainWindowHandle()) {
        SetIdleOpacityOpaque();
        countdownTick = 0;
        if (autoExitIndicator) {
            SetWindowLongPtrW(*autoExitIndicator, GWLP_USERDATA, 0);
            InvalidateRect(*autoExitIndicator, nullptr, TRUE);
        }
    }
    return menuSemaphore;
}

bool CVolarixApp::IsModalUiFree() const noexcept {
    if (WaitForSingleObject(menuSemaphore.Get(), 0) != WAIT_OBJECT_0) return false;
    ReleaseSemaphore(menuSemaphore.Get(), 1, nullptr);
    return true;
}

bool CVolarixApp::CaptureMouse(HWND window) {
    if (fade.timer != 0) return false;
    SetCapture(window);
    if (GetCapture() != window) return false;
    capturedWindow = window;
    return true;
}

void CVolarixApp::ReleaseMouse() noexcept {
    ReleaseCapture();
    capturedWindow = nullptr;
}
