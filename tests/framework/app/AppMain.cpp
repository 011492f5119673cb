// A program on the layer's entry point. Without arguments it shows a window as its main window,
// which closes itself; the exit code then tells that the message loop ran until the window was
// gone. With the argument "decline" its start-up declines and the program ends at once.
#include <windows.h>

#include <cwchar>

#include "framework/WinApp.h"
#include "framework/Wnd.h"

namespace {

const UINT kCloseYourself = WM_APP + 1;

class SelfClosingWindow : public CWnd {
protected:
    const MessageMap& GetMessageMap() const override {
        static constexpr MessageEntry entries[] = {
            route::Message<kCloseYourself, &SelfClosingWindow::OnCloseYourself>,
        };
        static const MessageMap map(entries, CWnd::GetMessageMap());
        return map;
    }

private:
    LRESULT OnCloseYourself(WPARAM, LPARAM) {
        DestroyWindow();
        return 0;
    }
};

class ProbeApp : public CWinApp {
public:
    BOOL InitInstance() override {
        if (std::wcsstr(GetCommandLineW(), L"decline")) return FALSE;
        const RECT rect{20, 20, 220, 120};
        if (!window_.CreateEx(0, nullptr, L"Probe", WS_OVERLAPPEDWINDOW, rect, nullptr)) return FALSE;
        SetMainWnd(&window_);
        ShowWindow(window_, GetShowCommand());
        PostMessageW(window_, kCloseYourself, 0, 0);
        ran_ = true;
        return TRUE;
    }
    int ExitInstance() override { return CWinApp::ExitInstance() + (ran_ ? 42 : 7); }

private:
    SelfClosingWindow window_;
    bool ran_ = false;
};

ProbeApp app;

} // namespace
