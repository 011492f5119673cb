#include <doctest/doctest.h>

#include <memory>

#include "app/UserMsgDlg.h"
#include "app/Volarix.h"
#include "framework/Wnd.h"
#include "mixer/MixerMessages.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/Input.h"

namespace {

using VolarixMixer::OperationMode;

// The application with a tiny layered window as its main window, the "Stop auto-exit" box and
// the indicator.
struct AppWithWindow {
    CVolarixApp app;
    CWnd window;
    CWnd stopBox;
    CWnd indicator;

    AppWithWindow() {
        window.CreateEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW, nullptr, L"Volarix test", WS_POPUP | WS_VISIBLE,
                        RECT{100, 100, 300, 200}, nullptr);
        SetLayeredWindowAttributes(window, 0, 255, LWA_ALPHA);
        stopBox.CreateEx(0, L"BUTTON", L"Stop auto-exit", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                         RECT{0, 0, 100, 20}, window, 1216);
        indicator.CreateEx(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, RECT{0, 30, 100, 40}, window, 1217);
        app.SetMainWnd(&window);
        app.stopAutoExitBox = &stopBox;
        app.autoExitIndicator = &indicator;
    }
    ~AppWithWindow() { app.SetMainWnd(nullptr); }
    AppWithWindow(const AppWithWindow&) = delete;
    AppWithWindow& operator=(const AppWithWindow&) = delete;

    BYTE Opacity() const {
        BYTE alpha = 0;
        DWORD flags = 0;
        GetLayeredWindowAttributes(window, nullptr, &alpha, &flags);
        return alpha;
    }
    void EndFade() {
        KillTimer(window, app.fade.timer);
        app.fade = {};
    }
};

// Holds the Ctrl key down for its life.
class ControlHeld {
public:
    ControlHeld() { Send(true); }
    ~ControlHeld() { Send(false); }
    ControlHeld(const ControlHeld&) = delete;
    ControlHeld& operator=(const ControlHeld&) = delete;

private:
    static void Send(bool down) {
        Input::Send({Input::KeyEvent(VK_CONTROL, !down)});
        PumpUntil([down] { return ((GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0) == down; }, 2000);
    }
};

// A user dialog reduced to its mixin: it lists itself and records what the main window asks of it.
class TestUserDialog final : public VXUserMsgDlg {
public:
    explicit TestUserDialog(CVolarixApp& app) : listing_(app.userDialogs, *this) {}
    void Hide() override { ++hides; }
    void Show() override { ++shows; }
    void Close() override { ++closes; }
    int hides = 0, shows = 0, closes = 0;

private:
    UserDialogListing listing_;
};

} // namespace

TEST_CASE("a fade-in brings the window back, and while a hold exists it does not move away") {
    AppWithWindow w;
    w.app.operationMode = VolarixMixer::Agile;

    w.app.StartMoveAway();
    CHECK(w.app.fade.timer != 0);
    CHECK_FALSE(w.app.fade.fadingIn);
    CHECK(w.app.fade.away);

    w.app.StartFadeIn(true);
    CHECK(w.app.fade.fadingIn);
    CHECK_FALSE(w.app.fade.away);
    CHECK(w.app.HoldCount() == 1);

    w.EndFade();
    w.app.StartMoveAway();
    CHECK(w.app.fade.timer == 0); // held in place
    CHECK_FALSE(w.app.fade.away);

    w.app.StartFadeIn(true);
    w.app.ReleaseHold();
    w.app.ReleaseHold();
    w.app.ReleaseHold();
    CHECK(w.app.HoldCount() == 0); // never below 0
    w.EndFade();
    w.app.StartMoveAway();
    CHECK(w.app.fade.away);
}

TEST_CASE("the Agile modes move away unless Ctrl is held, the Fixed modes only while it is") {
    struct Case {
        OperationMode mode;
        bool control;
        bool movesAway;
    };
    const Case cases[] = {
        {VolarixMixer::Agile, false, true},     {VolarixMixer::AgileFade, true, false},
        {VolarixMixer::AgileHide, false, true}, {VolarixMixer::Fixed, false, false},
        {VolarixMixer::FixedFade, true, true},  {VolarixMixer::FixedHide, false, false},
    };
    AppWithWindow w;
    for (const Case& c : cases) {
        CAPTURE(c.mode);
        CAPTURE(c.control);
        w.EndFade();
        w.app.operationMode = c.mode;
        std::unique_ptr<ControlHeld> control;
        if (c.control) control = std::make_unique<ControlHeld>();
        w.app.StartMoveAway();
        CHECK(w.app.fade.away == c.movesAway);
    }
}

TEST_CASE("the countdown services act only in auto-exit mode and always hand out the menu semaphore") {
    AppWithWindow w;
    w.app.countdownTick = 40;
    w.app.RestartAutoExitCountdown();
    CHECK(w.app.countdownTick == 40);
    CHECK(&w.app.StopAutoExitCountdown() == &w.app.menuSemaphore);
    CHECK(w.app.countdownTick == 40);

    w.app.autoExit = true;
    w.app.idleOpacity = 100;
    SetLayeredWindowAttributes(w.window, 0, 100, LWA_ALPHA);
    w.app.RestartAutoExitCountdown();
    CHECK(w.app.countdownTick == 1); // the delay begins again
    CHECK(w.app.idleOpacity == 255);
    CHECK(w.Opacity() == 255);

    SetWindowLongPtrW(w.indicator, GWLP_USERDATA, 77);
    CHECK(&w.app.StopAutoExitCountdown() == &w.app.menuSemaphore);
    CHECK(w.app.countdownTick == 0);
    CHECK(GetWindowLongPtrW(w.indicator, GWLP_USERDATA) == 0);

    SUBCASE("while Stop auto-exit is checked a restart only makes the window opaque") {
        SendMessageW(w.stopBox, BM_SETCHECK, BST_CHECKED, 0);
        w.app.idleOpacity = 30;
        w.app.RestartAutoExitCountdown();
        CHECK(w.app.countdownTick == 0);
        CHECK(w.app.idleOpacity == 255);
    }
    SUBCASE("without a main window nothing changes") {
        w.app.SetMainWnd(nullptr);
        w.app.RestartAutoExitCountdown();
        CHECK(w.app.countdownTick == 0);
    }
}

TEST_CASE("a tracked menu holds the semaphore that the modal probe sees") {
    AppWithWindow w;
    CHECK(w.app.IsModalUiFree());
    REQUIRE(WaitForSingleObject(w.app.StopAutoExitCountdown().Get(), 0) == WAIT_OBJECT_0);
    CHECK_FALSE(w.app.IsModalUiFree());
    CHECK_FALSE(w.app.IsModalUiFree()); // the probe gives back only what it took
    ReleaseSemaphore(w.app.menuSemaphore.Get(), 1, nullptr);
    CHECK(w.app.IsModalUiFree());
}

TEST_CASE("a drag takes the mouse only while no fade runs") {
    AppWithWindow w;
    w.app.StartFadeIn(false);
    REQUIRE(w.app.fade.timer != 0);
    CHECK_FALSE(w.app.CaptureMouse(w.window));
    CHECK(w.app.capturedWindow == nullptr);

    w.EndFade();
    CHECK(w.app.CaptureMouse(w.window));
    CHECK(w.app.capturedWindow == w.window.GetSafeHwnd());
    CHECK(GetCapture() == w.window.GetSafeHwnd());
    w.app.ReleaseMouse();
    CHECK(w.app.capturedWindow == nullptr);
    CHECK(GetCapture() == nullptr);
}

TEST_CASE("open user dialogs hold the window and keep the countdown stopped until the last one ends") {
    AppWithWindow w;
    w.app.autoExit = true;
    w.app.RestartAutoExitCountdown();
    REQUIRE(w.app.countdownTick == 1);

    auto first = std::make_unique<TestUserDialog>(w.app);
    CHECK(w.app.countdownTick == 0);
    CHECK(w.app.HoldCount() == 1);
    CHECK(w.app.fade.fadingIn);
    CHECK(w.app.userDialogs.GetCount() == 1);

    auto second = std::make_unique<TestUserDialog>(w.app);
    w.app.RestartAutoExitCountdown();
    CHECK(w.app.countdownTick == 0); // a dialog is open

    first.reset();
    CHECK(w.app.countdownTick == 0);
    CHECK(w.app.HoldCount() == 1);
    CHECK(w.app.userDialogs.GetCount() == 1);
    second.reset();
    CHECK(w.app.countdownTick == 1);
    CHECK(w.app.HoldCount() == 0);
    CHECK(w.app.userDialogs.GetCount() == 0);
}

TEST_CASE("a premature quit ends the main window once, and until then the program takes no input") {
    SUBCASE("with a main window it is asked to end") {
        AppWithWindow w;
        w.app.RequestPrematureQuit(221);
        CHECK(w.app.IsQuitPending());
        MSG message{};
        REQUIRE(PeekMessageW(&message, w.window, VolarixMixer::UM_PREMATURE_QUIT,
                             VolarixMixer::UM_PREMATURE_QUIT, PM_NOREMOVE));
        CHECK_FALSE(w.app.PreTranslateMessage(&message));
        message.message = WM_LBUTTONDOWN;
        CHECK(w.app.PreTranslateMessage(&message));

        w.app.RequestPrematureQuit(229); // a second request changes nothing
        PeekMessageW(&message, w.window, VolarixMixer::UM_PREMATURE_QUIT, VolarixMixer::UM_PREMATURE_QUIT,
                     PM_REMOVE);
        CHECK_FALSE(PeekMessageW(&message, w.window, VolarixMixer::UM_PREMATURE_QUIT,
                                 VolarixMixer::UM_PREMATURE_QUIT, PM_REMOVE));
    }
    SUBCASE("without one the request raises the premature quit at once") {
        CVolarixApp app;
        CHECK_THROWS_AS(app.RequestPrematureQuit(218), CVolarixApp::ExceptionPrematureQuit);
        CHECK_NOTHROW(app.RequestPrematureQuit(219));
    }
}
