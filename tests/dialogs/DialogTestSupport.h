#pragma once
// The application around the windows under test: its main window, active, with a control to
// describe; the product name; and a settings key of the tests' own. Also presses and releases of
// the left button apart, each at an absolute position, for the tests that drag.
#include <windows.h>

#include "app/Volarix.h"
#include "framework/Wnd.h"
#include "tests/app/AppTestSupport.h"
#include "tests/framework/Driver.h"
#include "tests/support/Input.h"

struct AppWithMainWindow {
    CVolarixApp app;
    ScratchKey settings{L"Software\\Korvanworks\\Volarix Dialog Tests"};
    CWnd window;
    CWnd label; // a control of the main window, 30 pixels from its client's top left corner

    AppWithMainWindow() {
        MouseAway();
        window.CreateEx(0, L"STATIC", L"Volarix", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                        RECT{200, 200, 700, 500}, nullptr);
        label.CreateEx(0, L"STATIC", L"Speakers", WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{30, 30, 130, 50},
                       window);
        app.SetMainWnd(&window);
        app.productName = L"Volarix";
        app.settingsKey = settings.Path();
        Driver::Activate(window);
    }
    ~AppWithMainWindow() {
        app.SetMainWnd(nullptr);
        MouseAway();
    }
    AppWithMainWindow(const AppWithMainWindow&) = delete;
    AppWithMainWindow& operator=(const AppWithMainWindow&) = delete;

    static void MouseAway() { SetCursorPos(5, 895); }
};

// A step that waits a while: for a key that should do nothing to have had its chance, or for two
// clicks not to make a double click.
[[nodiscard]] inline Driver::Script::Step Pause(DWORD ms) {
    return [ms, start = DWORD{0}]() mutable {
        if (start == 0) start = GetTickCount();
        return GetTickCount() - start >= ms;
    };
}

[[nodiscard]] inline RECT WindowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

[[nodiscard]] inline POINT CentreOf(const RECT& rect) {
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

namespace Mouse {

inline void Send(DWORD button, POINT screen) {
    Input::Send({Input::MouseAt(screen, button)});
}
inline void Press(POINT screen) {
    Send(MOUSEEVENTF_LEFTDOWN, screen);
}
inline void Release(POINT screen) {
    Send(MOUSEEVENTF_LEFTUP, screen);
}

} // namespace Mouse
