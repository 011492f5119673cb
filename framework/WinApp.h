#pragma once
// CWinApp: the program's one application object, constructed as a global before the entry
// point runs. The entry point (wWinMain, in this layer) calls InitInstance; when that returns
// TRUE, Run pumps messages until WM_QUIT, which the destruction of the main window posts while
// Run runs; the program's exit code is what ExitInstance returns. A main window run modally
// from InitInstance posts no WM_QUIT when it is destroyed, so message boxes shown afterwards
// stay on screen.
#include <windows.h>

class CWnd;

class CWinApp {
public:
    CWinApp() noexcept;
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    static CWinApp* Current() noexcept;

    virtual BOOL InitInstance();
    virtual int Run();
    // The exit code; by default that of WM_QUIT, or 0 when Run did not run.
    virtual int ExitInstance();

    // Called with every message of the framework's message loops before it is dispatched;
    // offers it to the windows (CWnd::WalkPreTranslateTree). TRUE when it was handled.
    virtual BOOL PreTranslateMessage(MSG* message);

    CWnd* GetMainWnd() const noexcept { return mainWindow_; }
    void SetMainWnd(CWnd* window) noexcept { mainWindow_ = window; }

    HINSTANCE GetInstanceHandle() const noexcept { return instance_; }
    int GetShowCommand() const noexcept { return showCommand_; }

    // One turn of a message loop: pre-translation, dispatch, and the exception that a handler
    // may have thrown meanwhile, which leaves here.
    static void ProcessMessage(MSG& message);

    // The program's life; called by the entry point.
    int Main(HINSTANCE instance, int showCommand);

private:
    friend class CWnd;
    void OnMainWindowDestroyed() noexcept;

    CWnd* mainWindow_ = nullptr;
    bool running_ = false;
    HINSTANCE instance_{};
    int showCommand_ = SW_SHOWDEFAULT;
    int exitCode_ = 0;
};
