#pragma once
// CVolarixApp: the main program's application object, one static instance for the life of the
// process. It holds what the main window, its dialogs, the input hooks and the mixer panes share:
// the parsed start options, the version strings and the settings key, the fade of the main window
// with its holds, the auto-exit countdown, the mouse capture of a drag, the open user dialogs and
// the premature quit. Its start-up makes sure the resident server runs, enforces the Windows 2000
// compatibility layer on newer Windows and runs the main window modally; the program ends when
// that window ends.
//
// The members that the main window's concerns read and write are public fields; everything here
// runs on the GUI thread unless its comment says otherwise.
#include <windows.h>

#include <memory>

#include "framework/WinApp.h"
#include "framework/Wnd.h"
#include "library/Handle.h"
#include "library/Lock.h"
#include "library/String.h"
#include "library/ThreadSafeList.h"
#include "mixer/VolarixMixer.h"

class CDialog;
class VXUserMsgDlg;

// The options of a start, as its command line gives them.
struct LaunchOptions {
    MStringEx<wchar_t> homeFolder; // /P:, empty when not given
    bool placeAtCursor = false;    // /O: "Cursor"
    bool autoExit = false;         // /E: "Auto"
    DWORD autoExitDelayMs = 3000;  // /D: 1 to 9 seconds
};
[[nodiscard]] LaunchOptions ParseLaunchOptions(const MStringEx<wchar_t>& commandLine);
// The folder the program works in: the given one, or the executable's; with a trailing backslash.
[[nodiscard]] MStringEx<wchar_t> HomeFolderFrom(const MStringEx<wchar_t>& given);

class CVolarixApp final : public CWinApp {
public:
    // Raised by a fatal failure while the mixer panes are built; the reason is kept in the
    // application. It carries nothing.
    class ExceptionPrematureQuit {};

    // What the fade of the main window (timer 121) animates.
    struct Fade {
        UINT_PTR timer = 0; // the id of timer 121 while a fade runs, else 0
        BYTE opacity = 255;
        bool fadingIn = true;
        bool away = false; // a move-away sent the window off; it stays away until a fade-in starts
    };

    CVolarixApp();
    ~CVolarixApp() override;

    BOOL InitInstance() override;
    // While a premature quit is pending, every message but the one that ends the main window is
    // dropped.
    BOOL PreTranslateMessage(MSG* message) override;

    // The first request records the reason and asks the main window to end; without a live main
    // window it raises ExceptionPrematureQuit. Later requests do nothing.
    void RequestPrematureQuit(UINT reason);
    [[nodiscard]] bool IsQuitPending() const noexcept { return prematureQuit_; }

    // The product version up to its first ".".
    [[nodiscard]] MStringEx<wchar_t> GetMajorVersion() const;
    // The main window's handle, or null while it has none.
    [[nodiscard]] HWND MainWindowHandle() const noexcept;

    // ---- fade, holds, countdown and capture (AppFade.cpp)
    // Brings the main window back; with `addHold` it also stays until ReleaseHold.
    void StartFadeIn(bool addHold);
    // Sends the window out of the pointer's way, when the Ctrl key and the holds allow it.
    void StartMoveAway();
    void ReleaseHold() noexcept;
    [[nodiscard]] LONG HoldCount() const noexcept;
    // Begins the auto-exit delay again, unless a user dialog is open or "Stop auto-exit" is
    // checked; in any case the window becomes opaque.
    void RestartAutoExitCountdown();
    // Stops the countdown and returns the menu semaphore, which whoever tracks a menu takes.
    MHandle& StopAutoExitCountdown();
    // No popup menu is being tracked.
    [[nodiscard]] bool IsModalUiFree() const noexcept;
    // Takes the mouse for a drag unless a fade runs; true when the window holds it now.
    bool CaptureMouse(HWND window);
    void ReleaseMouse() noexcept;

    // ---- shared state
    // The "Stop auto-exit" box and the auto-exit indicator of the main window, while it exists.
    CWnd* stopAutoExitBox = nullptr;
    CWnd* autoExitIndicator = nullptr;
    // The open user dialogs; each one lists itself and leaves the list as it ends. The list
    // owns the cells, not the dialogs.
    MListThreadSafe<VXUserMsgDlg*> userDialogs;
    // Guards the countdown services; taken before the user-dialog list's own section.
    MLockCS autoExitSection;
    // Held while a popup menu is tracked; the input hooks probe it.
    MHandle menuSemaphore;
    Fade fade;
    VolarixMixer::OperationMode operationMode = VolarixMixer::Fixed;
    // The window that took the mouse through CaptureMouse, while it holds it.
    HWND capturedWindow = nullptr;
    HICON mainIcon = nullptr;
    // The snapshot that stands in for the main window while it is briefly hidden; made by the
    // main window, destroyed with the application.
    std::unique_ptr<CWnd> faceWindow;

    MStringEx<wchar_t> productName;
    MStringEx<wchar_t> serverName;
    MStringEx<wchar_t> productVersion;
    // "Software\Korvanworks\<product>\<major version>" under HKEY_CURRENT_USER.
    MStringEx<wchar_t> settingsKey;
    // The program's folder with one trailing backslash; the process's current directory.
    MStringEx<wchar_t> homeFolder;

    // The start options (/O:, /E:, /D:).
    bool placeAtCursor = false;
    bool autoExit = false;
    DWORD autoExitDelayMs = 3000;

    // The main tick (timer 110) and the countdown it counts: 0 while the countdown is off, else
    // 1 at its start and one more per tick.
    UINT_PTR mainTickTimer = 0;
    DWORD countdownTick = 0;
    // The main window's opacity as the countdown and the idle Fade modes lower it.
    BYTE idleOpacity = 255;
    HHOOK mouseHook = nullptr;
    HHOOK keyboardHook = nullptr;

private:
    BOOL Start();
    void EnforceCompatibilityLayer();
    void RunMainWindow();
    void ReportSafely(void (CVolarixApp::*report)());
    void ReportPrematureQuit();
    void ReportGeneralException();
    void SetIdleOpacityOpaque();

    HRESULT comResult_;
    ULONG_PTR gdiplusToken_ = 0;
    volatile LONG holdCount_ = 0;
    bool prematureQuit_ = false;
    UINT prematureQuitReason_;
};

// The application object of this process.
[[nodiscard]] CVolarixApp& TheVolarixApp() noexcept;
