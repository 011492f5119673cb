#include "app/main_window/MainWindowHost.h"

#include "app/Volarix.h"
#include "app/main_window/CVolarixDlg.h"

MainWindowHost::~MainWindowHost() {
    Unregister();
}

void MainWindowHost::Register() noexcept {
    SetMixerHost(this);
}

void MainWindowHost::Unregister() noexcept {
    if (MixerHostRegistry::current == this) SetMixerHost(nullptr);
}

// ---------------------------------------------------------------------------------------------
// The application's half

void MainWindowHost::RestartAutoExitCountdown() {
    TheVolarixApp().RestartAutoExitCountdown();
}

HANDLE MainWindowHost::StopAutoExitCountdown() {
    return TheVolarixApp().StopAutoExitCountdown().Get();
}

void MainWindowHost::StartFadeIn(bool hold) {
    TheVolarixApp().StartFadeIn(hold);
}

void MainWindowHost::ReleaseHold() {
    TheVolarixApp().ReleaseHold();
}

bool MainWindowHost::IsFadeRunning() const {
    return TheVolarixApp().fade.timer != 0;
}

bool MainWindowHost::CaptureMouse(HWND captured) {
    return TheVolarixApp().CaptureMouse(captured);
}

void MainWindowHost::ReleaseMouse() {
    TheVolarixApp().ReleaseMouse();
}

HWND MainWindowHost::CapturedWindow() const {
    return TheVolarixApp().capturedWindow;
}

void MainWindowHost::RequestPrematureQuit(UINT reason) {
    TheVolarixApp().RequestPrematureQuit(reason);
}

bool MainWindowHost::IsQuitPending() const {
    return TheVolarixApp().IsQuitPending();
}

const wchar_t* MainWindowHost::SettingsKey() const {
    return TheVolarixApp().settingsKey.Text();
}

VolarixMixer::OperationMode MainWindowHost::CurrentOperationMode() const {
    return TheVolarixApp().operationMode;
}

// ---------------------------------------------------------------------------------------------
// The main window's half

HWND MainWindowHost::MainWindow() const {
    return window.GetSafeHwnd();
}

VolarixMixer::AppearanceMode MainWindowHost::ViewMode() const {
    return window.ViewMode();
}

bool MainWindowHost::SpinAccelerationSystem() const {
    return window.SpinAccelerationSystem();
}

bool MainWindowHost::IsOnTopChecked() const {
    return window.IsOnTopChecked();
}

SelectionAnimation MainWindowHost::CurrentSelectionAnimation() const {
    return {window.IsAttentionRunning(), window.AttentionPhase(), window.ViewModeButton()};
}

InfoPopup& MainWindowHost::NamePopup() {
    return window.NamePopup();
}

InfoPopup& MainWindowHost::ValuePopup() {
    return window.HintPopup();
}

void MainWindowHost::ShowContextMenu(HWND requester, POINT at, HWND hoverControl, bool* idleFlag) {
    window.ShowContextMenu(requester, at, hoverControl, idleFlag);
}
