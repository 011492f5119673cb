#include "framework/WinApp.h"

#include "framework/ExceptionRelay.h"
#include "framework/Wnd.h"

namespace {
CWinApp* current = nullptr;
} // namespace

CWinApp::CWinApp() noexcept {
    current = this;
}

CWinApp::~CWinApp() {
    if (current == this) current = nullptr;
}

CWinApp* CWinApp::Current() noexcept {
    return current;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::Run() {
    running_ = true;
    MSG message;
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            exitCode_ = static_cast<int>(message.wParam);
            break;
        }
        if (got == -1) break;
        ProcessMessage(message);
    }
    running_ = false;
    return ExitInstance();
}

int CWinApp::ExitInstance() {
    return exitCode_;
}

BOOL CWinApp::PreTranslateMessage(MSG* message) {
    return CWnd::WalkPreTranslateTree(message);
}

void CWinApp::ProcessMessage(MSG& message) {
    ExceptionRelay::RethrowPending();
    CWinApp* const app = Current();
    const BOOL handled = app ? app->PreTranslateMessage(&message) : CWnd::WalkPreTranslateTree(&message);
    ExceptionRelay::RethrowPending();
    if (!handled) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    ExceptionRelay::RethrowPending();
}

void CWinApp::OnMainWindowDestroyed() noexcept {
    mainWindow_ = nullptr;
    if (running_) PostQuitMessage(0);
}

int CWinApp::Main(HINSTANCE instance, int showCommand) {
    instance_ = instance;
    showCommand_ = showCommand;
    if (!InitInstance()) return ExitInstance();
    return Run();
}

// The entry point of programs built on this layer (linked with -municode). It lives beside the
// application class, so that every program that has an application object links it.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    CWinApp* const app = CWinApp::Current();
    return app ? app->Main(instance, showCommand) : 1;
}
