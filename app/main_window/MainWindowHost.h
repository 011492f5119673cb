#pragma once
// The program around the mixer panes, as the panes see it (MixerHost): the fade, the holds, the
// countdown, the capture and the premature quit come from the application, the view and the
// options from the main window. The window registers this object before it builds its first pane
// and takes it back when its window is gone.
#include "mixer/MixerHost.h"

class CVolarixDlg;

class MainWindowHost final : public MixerHost {
public:
    explicit MainWindowHost(CVolarixDlg& window_) noexcept : window(window_) {}
    ~MainWindowHost();
    MainWindowHost(const MainWindowHost&) = delete;
    MainWindowHost& operator=(const MainWindowHost&) = delete;

    // Makes this the panes' host, until Unregister or the end of this object.
    void Register() noexcept;
    void Unregister() noexcept;

    void RestartAutoExitCountdown() override;
    HANDLE StopAutoExitCountdown() override;
    void StartFadeIn(bool hold) override;
    void ReleaseHold() override;
    bool IsFadeRunning() const override;
    bool CaptureMouse(HWND captured) override;
    void ReleaseMouse() override;
    HWND CapturedWindow() const override;
    void RequestPrematureQuit(UINT reason) override;
    bool IsQuitPending() const override;
    const wchar_t* SettingsKey() const override;

    HWND MainWindow() const override;
    VolarixMixer::AppearanceMode ViewMode() const override;
    VolarixMixer::OperationMode CurrentOperationMode() const override;
    bool SpinAccelerationSystem() const override;
    bool IsOnTopChecked() const override;
    SelectionAnimation CurrentSelectionAnimation() const override;
    InfoPopup& NamePopup() override;
    InfoPopup& ValuePopup() override;
    void ShowContextMenu(HWND requester, POINT at, HWND hoverControl = nullptr,
                         bool* idleFlag = nullptr) override;

private:
    CVolarixDlg& window;
};
