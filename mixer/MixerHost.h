#pragma once
// What the mixer panes need of the program around them: the fade and its holds, the auto-exit
// countdown, the mouse capture, the hover popups, the context menu, the premature quit and a few
// settings of the main window. The main program implements it; tests implement it in a few lines.
#include <windows.h>

#include "mixer/VolarixMixer.h"

// Where a hover popup stands against the window it describes: mode 0 puts its left edge at the
// window's left + dx and its top at the window's bottom + dy; mode 1 centres it on the window.
struct PopupPlacement {
    int dx = 0;
    int dy = 0;
    int mode = 0;
};

// One of the main window's hover popups. It never takes the focus.
class InfoPopup {
public:
    // Visible, describing `described` (still a window) and showing exactly `text`.
    virtual bool IsShowingFor(HWND described, const wchar_t* text) const = 0;
    // Lays the text out and places the popup without showing it. Afterwards a right-button release
    // on the popup posts `actionMessage` (lParam PopupContextMenu) to `actionTarget`, and a left
    // press sends PopupStartDrag when `dragOnPress`, else a left click posts PopupSelectLine.
    virtual void ShowText(const wchar_t* text, HWND described, bool above, PopupPlacement placement,
                          HWND owner, HWND actionTarget, UINT actionMessage, bool dragOnPress) = 0;
    virtual void ShowForControl(HWND owner, HWND described, const wchar_t* text, bool above,
                                PopupPlacement placement) = 0;
    // Shows without activating, unless the fade runs.
    virtual void ShowNoActivate() = 0;
    // Shows for `milliseconds`, then hides.
    virtual void StartShowTimer(UINT milliseconds) = 0;
    // When the popup shows `text`, restarts its hide timer at 4000 ms and returns true.
    virtual bool RestartHideTimer(const wchar_t* text) = 0;
    virtual void Hide() = 0;

protected:
    ~InfoPopup() = default;
};

// The main window's selection animation, read by a line's header drawing.
struct SelectionAnimation {
    bool running = false;
    double phase = 0.0;     // radians, 0 at the start
    HWND referenceWindow{}; // the view-mode button, whose client width is the wave's width
};

class MixerHost {
public:
    // The auto-exit countdown: a touched control restarts it; a menu stops it while it is open and
    // receives the popup-menu semaphore, taken by whoever tracks a menu.
    virtual void RestartAutoExitCountdown() = 0;
    virtual HANDLE StopAutoExitCountdown() = 0;
    // The fade: brings the window back; with `hold` it also stays until ReleaseHold.
    virtual void StartFadeIn(bool hold) = 0;
    virtual void ReleaseHold() = 0;
    virtual bool IsFadeRunning() const = 0;

    // A drag takes the mouse through the host, which refuses it while the window fades.
    virtual bool CaptureMouse(HWND window) = 0;
    virtual void ReleaseMouse() = 0;
    virtual HWND CapturedWindow() const = 0;

    // A failure while the panes are built ends the program with the reason (a string-table id);
    // builders stop once a quit is pending.
    virtual void RequestPrematureQuit(UINT reason) = 0;
    virtual bool IsQuitPending() const = 0;

    // The settings key under HKEY_CURRENT_USER.
    virtual const wchar_t* SettingsKey() const = 0;

    virtual HWND MainWindow() const = 0;
    virtual VolarixMixer::AppearanceMode ViewMode() const = 0;
    virtual VolarixMixer::OperationMode CurrentOperationMode() const = 0;
    virtual bool SpinAccelerationSystem() const = 0;
    virtual bool IsOnTopChecked() const = 0;
    virtual SelectionAnimation CurrentSelectionAnimation() const = 0;
    virtual InfoPopup& NamePopup() = 0;  // the full text of a truncated name
    virtual InfoPopup& ValuePopup() = 0; // the value-range note of a row's value box

    // The main context menu at `at` (screen; (-1, -1) over the focused window). `window` is the
    // one that asked, for the menu's help item; `hoverControl` and `idleFlag`, when given, end
    // that control's hover state first.
    virtual void ShowContextMenu(HWND window, POINT at, HWND hoverControl = nullptr,
                                 bool* idleFlag = nullptr) = 0;

protected:
    ~MixerHost() = default;
};

// A menu asked for from the keyboard comes with this point and opens over the window it is for:
// in its middle, three quarters down.
inline constexpr POINT kKeyboardMenuRequest{-1, -1};
[[nodiscard]] inline bool IsKeyboardMenuPoint(POINT at) noexcept {
    return at.x == kKeyboardMenuRequest.x && at.y == kKeyboardMenuRequest.y;
}
[[nodiscard]] inline POINT KeyboardMenuPoint(HWND window) noexcept {
    RECT rect{};
    GetWindowRect(window, &rect);
    return {rect.left + (rect.right - rect.left) / 2, rect.top + (rect.bottom - rect.top) * 3 / 4};
}

// The hold, the stopped countdown and the popup-menu semaphore around one tracked menu. A menu
// asked for while another is open is refused:
//     const PopupMenuScope scope(host);
//     if (!scope) return;
class PopupMenuScope {
public:
    explicit PopupMenuScope(MixerHost& host) : host_(host) {
        host_.StartFadeIn(true);
        semaphore_ = host_.StopAutoExitCountdown();
        acquired_ = semaphore_ && WaitForSingleObject(semaphore_, 0) == WAIT_OBJECT_0;
    }
    ~PopupMenuScope() {
        if (acquired_) ReleaseSemaphore(semaphore_, 1, nullptr);
        host_.ReleaseHold();
        host_.RestartAutoExitCountdown();
    }
    PopupMenuScope(const PopupMenuScope&) = delete;
    PopupMenuScope& operator=(const PopupMenuScope&) = delete;

    explicit operator bool() const { return acquired_; }

private:
    MixerHost& host_;
    HANDLE semaphore_{};
    bool acquired_ = false;
};

// The panes' one host in this process. The main program registers itself before it creates a
// device window and unregisters when its window is gone; tests register their host window.
namespace MixerHostRegistry {
inline MixerHost* current = nullptr;
}
inline void SetMixerHost(MixerHost* host) {
    MixerHostRegistry::current = host;
}
inline MixerHost& TheMixerHost() {
    return *MixerHostRegistry::current;
}
