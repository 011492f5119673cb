#include <doctest/doctest.h>

#include <memory>
#include <vector>

#include "app/dialogs/InfoHelpWnd.h"
#include "mixer/MixerMessages.h"
#include "resources/volarix/dialogs/PopupsIds.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/GdiObjectCount.h"
#include "tests/support/MessageBoxes.h"

namespace {

using VolarixMixer::UM_INFO_POPUP_ACTION;

// The window a popup passes its clicks to: it records the action of each.
class ActionTarget final : public CWnd {
public:
    ActionTarget() { CreateEx(0, nullptr, L"target", WS_POPUP, RECT{0, 0, 10, 10}, nullptr); }
    std::vector<LPARAM> actions;

protected:
    const MessageMap& GetMessageMap() const override {
        static constexpr MessageEntry entries[] = {
            route::Message<UM_INFO_POPUP_ACTION, &ActionTarget::OnAction>};
        static const MessageMap map(entries, CWnd::GetMessageMap());
        return map;
    }

private:
    LRESULT OnAction(WPARAM, LPARAM action) {
        actions.push_back(action);
        return 0;
    }
};

// A popup of the main window with a thin border, as the value-range hint has. The main window is
// put on top before the popup exists: Wine does not move an owner of a popup on top.
struct PopupFixture : AppWithMainWindow {
    CInfoHelpWnd popup{4, 2, 3, 2};

    explicit PopupFixture(bool onTop = false) {
        if (onTop) SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        REQUIRE(popup.Create(IDD_INFO_POPUP, &window));
        popup.SetupFonts(WS_BORDER, 0, 0);
    }

    HWND Text() const { return popup.GetDlgItem(IDC_INFO_TEXT); }
    int LineHeight() const {
        const HDC dc = GetDC(Text());
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(Text(), WM_GETFONT, 0, 0)));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(Text(), dc);
        return metrics.tmHeight;
    }
    void ShowWithTarget(ActionTarget& target, bool dragOnPress) {
        popup.ShowText(L"Line In", label, false, {0, 0, 0}, window, target, UM_INFO_POPUP_ACTION,
                       dragOnPress);
        popup.ShowNoActivate();
        REQUIRE(IsWindowVisible(popup));
    }
};

} // namespace

TEST_CASE("a popup shows its text below the control it describes without taking the activation") {
    PopupFixture f;
    CHECK_FALSE(IsWindowVisible(f.popup));
    CHECK(GetActiveWindow() == f.window.GetSafeHwnd());

    f.popup.ShowForControl(f.window, f.label, L"Speakers  ", false, {0, 0, 0});
    CHECK_FALSE(IsWindowVisible(f.popup)); // laid out and placed, not shown
    f.popup.ShowNoActivate();
    REQUIRE(IsWindowVisible(f.popup));
    CHECK(GetForegroundWindow() == f.window.GetSafeHwnd());
    CHECK(GetWindow(f.popup, GW_OWNER) == f.window.GetSafeHwnd());

    const RECT label = WindowRect(f.label), popup = WindowRect(f.popup);
    CHECK(popup.left == label.left);
    CHECK(popup.top == label.bottom);
    const SIZE frame = f.popup.FrameSize();
    CHECK(frame.cx > 0);
    CHECK(popup.bottom - popup.top == f.LineHeight() + 2 + 2 + frame.cy - 1);
    CHECK(Driver::TextOf(f.Text()) == L"Speakers");
    // The text fits its control, which the margins surround.
    const RECT text = WindowRect(f.Text());
    CHECK(text.left - popup.left == 4 + frame.cx / 2);
    SIZE extent{};
    const HDC dc = GetDC(f.Text());
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(f.Text(), WM_GETFONT, 0, 0)));
    GetTextExtentPoint32W(dc, L"Speakers", 8, &extent);
    SelectObject(dc, old);
    ReleaseDC(f.Text(), dc);
    CHECK(text.right - text.left >= extent.cx);

    CHECK(f.popup.IsShowingFor(f.label, L"Speakers"));
    CHECK_FALSE(f.popup.IsShowingFor(f.label, L"speakers"));
    CHECK_FALSE(f.popup.IsShowingFor(f.window, L"Speakers"));

    f.popup.Hide();
    CHECK_FALSE(IsWindowVisible(f.popup));
    CHECK_FALSE(f.popup.IsShowingFor(f.label, L"Speakers"));
    CHECK(GetForegroundWindow() == f.window.GetSafeHwnd());
}

TEST_CASE("an empty text gives a popup as wide as its margins and frame and one line high") {
    PopupFixture f;
    f.popup.ShowForControl(f.window, f.label, L"", false, {0, 0, 0});
    const RECT popup = WindowRect(f.popup);
    const SIZE frame = f.popup.FrameSize();
    CHECK(popup.right - popup.left == 4 + 3 + frame.cx);
    CHECK(popup.bottom - popup.top == f.LineHeight() + 2 + 2 + frame.cy - 1);
}

TEST_CASE("a popup stands against the window it describes as its placement says") {
    const RECT area{0, 0, 1000, 800};
    struct Case {
        const char* name;
        RECT described;
        PopupPlacement placement;
        bool above;
        POINT at;
    };
    const SIZE size{100, 20};
    const Case cases[] = {
        {"left edges in line, below", {200, 300, 260, 320}, {-1, -16, 0}, false, {199, 304}},
        {"left edges in line, above", {200, 300, 260, 320}, {3, 0, 0}, true, {203, 280}},
        {"right edges in line", {200, 300, 260, 320}, {0, 5, 2}, false, {160, 325}},
        {"without centring nothing keeps it in the area", {950, 790, 990, 800}, {0, 0, 0}, false, {950, 800}},
        {"centred below", {200, 300, 260, 320}, {0, 0, 1}, false, {180, 320}},
        {"centred above", {200, 300, 260, 320}, {0, 2, 1}, true, {180, 282}},
        {"kept inside the right edge", {950, 300, 990, 320}, {0, 0, 1}, false, {900, 320}},
        {"kept inside the left edge", {0, 300, 20, 320}, {0, 0, 1}, false, {0, 320}},
        {"above, near the top it goes below", {200, 10, 260, 30}, {0, 4, 1}, true, {180, 26}},
        {"below, near the bottom it goes above", {200, 770, 260, 790}, {0, 4, 1}, false, {180, 746}},
        {"below an area it stays below", {200, 800, 260, 820}, {0, 0, 1}, false, {180, 820}},
        {"beside an area its width is not kept", {1200, 300, 1260, 320}, {0, 0, 1}, false, {1180, 320}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        const POINT at = PopupPosition(c.described, size, c.placement, c.above, area);
        CHECK(at.x == c.at.x);
        CHECK(at.y == c.at.y);
    }
}

TEST_CASE("a centred popup stays on the work area of the owner's monitor, or on the whole monitor under a "
          "window on top") {
    // The desktop's taskbar keeps a strip at the bottom of the monitor out of the work area. The
    // main window stands at the right of the work area, so low that a popup below its label would
    // end in that strip: within the work area it goes above the label, within the monitor below.
    constexpr int kIntoStrip = 5;
    const wchar_t* longText = L"Analog Mixer Playback Volume of the Rear Speakers";
    for (const bool onTop : {false, true}) {
        CAPTURE(onTop);
        PopupFixture f(onTop);
        REQUIRE(((GetWindowLongW(f.window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) == onTop);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        REQUIRE(GetMonitorInfoW(MonitorFromWindow(f.window, MONITOR_DEFAULTTONEAREST), &monitor));
        const RECT work = monitor.rcWork;
        REQUIRE(monitor.rcMonitor.bottom - work.bottom > kIntoStrip);

        f.popup.ShowForControl(f.window, f.label, longText, false, {0, 0, 1});
        const int popupHeight = WindowRect(f.popup).bottom - WindowRect(f.popup).top;
        const int labelBelowWindow = WindowRect(f.label).bottom - WindowRect(f.window).top;
        const int labelBottom = work.bottom + kIntoStrip - 2 - popupHeight;
        SetWindowPos(f.window, nullptr, work.right - 200, labelBottom - labelBelowWindow, 200, 60,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        f.popup.ShowForControl(f.window, f.label, longText, false, {0, 0, 1});
        const RECT popup = WindowRect(f.popup);
        const RECT label = WindowRect(f.label);
        CHECK(popup.right == work.right);
        if (onTop) {
            CHECK(popup.top >= label.bottom);
            CHECK(popup.bottom <= monitor.rcMonitor.bottom);
        } else {
            CHECK(popup.bottom <= label.top);
        }
    }
}

TEST_CASE("clicks on a popup reach its action target and leave the main window active") {
    PopupFixture f;
    ActionTarget target;
    const auto centre = [&] { return CentreOf(WindowRect(f.popup)); };

    SUBCASE("a right click asks for the context menu") {
        f.ShowWithTarget(target, false);
        Driver::RightClick(f.popup);
        CHECK(Driver::PumpUntil([&] { return !target.actions.empty(); }));
        CHECK(target.actions == std::vector<LPARAM>{VolarixMixer::PopupContextMenu});
    }
    SUBCASE("a left click selects, after the mouse came back up on the popup") {
        f.ShowWithTarget(target, false);
        Mouse::Press(centre());
        CHECK(Driver::PumpUntil([&] { return GetCapture() == f.popup.GetSafeHwnd(); }));
        CHECK(f.app.capturedWindow == f.popup.GetSafeHwnd());
        CHECK(target.actions.empty());
        Mouse::Release(centre());
        CHECK(Driver::PumpUntil([&] { return !target.actions.empty(); }));
        CHECK(target.actions == std::vector<LPARAM>{VolarixMixer::PopupSelectLine});
        CHECK(GetCapture() == nullptr);
        CHECK(f.app.capturedWindow == nullptr);
    }
    SUBCASE("a press released outside the popup does nothing") {
        f.ShowWithTarget(target, false);
        Mouse::Press(centre());
        CHECK(Driver::PumpUntil([&] { return GetCapture() == f.popup.GetSafeHwnd(); }));
        Mouse::Release({centre().x, centre().y + 80});
        CHECK(Driver::PumpUntil([&] { return GetCapture() == nullptr; }));
        Driver::PumpUntil([] { return false; }, 100);
        CHECK(target.actions.empty());
    }
    SUBCASE("with drag on press the press asks for the drag at once") {
        f.ShowWithTarget(target, true);
        Mouse::Press(centre());
        CHECK(Driver::PumpUntil([&] { return !target.actions.empty(); }));
        CHECK(target.actions == std::vector<LPARAM>{VolarixMixer::PopupStartDrag});
        CHECK(GetCapture() == nullptr);
        Mouse::Release(centre());
    }
    SUBCASE("a popup shown for a control has no target and ignores clicks") {
        f.ShowWithTarget(target, false);
        f.popup.ShowForControl(f.window, f.label, L"Line In", false, {0, 0, 0});
        Driver::RightClick(f.popup);
        Driver::Click(f.popup);
        Driver::PumpUntil([] { return false; }, 200);
        CHECK(target.actions.empty());
        CHECK(GetCapture() == nullptr);
    }
    SUBCASE("hiding gives back the capture of a press") {
        f.ShowWithTarget(target, false);
        Mouse::Press(centre());
        CHECK(Driver::PumpUntil([&] { return GetCapture() == f.popup.GetSafeHwnd(); }));
        f.popup.Hide();
        CHECK(GetCapture() == nullptr);
        CHECK(f.app.capturedWindow == nullptr);
        Mouse::Release(centre());
        Driver::PumpUntil([] { return false; }, 100);
        CHECK(target.actions.empty());
    }
    CHECK(GetForegroundWindow() == f.window.GetSafeHwnd());
}

TEST_CASE("while the application fades, a popup is placed but not shown and a press takes no capture") {
    PopupFixture f;
    ActionTarget target;
    f.ShowWithTarget(target, false);
    f.app.fade.timer = 121;
    Mouse::Press(CentreOf(WindowRect(f.popup)));
    Driver::PumpUntil([] { return false; }, 200);
    CHECK(GetCapture() == nullptr);
    Mouse::Release(CentreOf(WindowRect(f.popup)));

    f.popup.Hide();
    f.popup.ShowText(L"Line In", f.label, false, {0, 0, 0}, f.window, target, UM_INFO_POPUP_ACTION, false);
    f.popup.ShowNoActivate();
    f.popup.StartShowTimer(4000);
    CHECK_FALSE(IsWindowVisible(f.popup));
    CHECK(WindowRect(f.popup).top == WindowRect(f.label).bottom);
    f.app.fade.timer = 0;
}

TEST_CASE("a popup shown for a time hides itself, and the same text again only restarts its timer") {
    PopupFixture f;
    f.popup.ShowForControl(f.window, f.label, L"Can be from 0 to 100 inclusive.", false, {0, 0, 1});
    f.popup.StartShowTimer(150);
    CHECK(IsWindowVisible(f.popup));
    CHECK(Driver::PumpUntil([&] { return !IsWindowVisible(f.popup); }));
    CHECK_FALSE(f.popup.RestartHideTimer(L"Can be from 0 to 100 inclusive.")); // hidden

    f.popup.StartShowTimer(150);
    CHECK_FALSE(f.popup.RestartHideTimer(L"Can be from 0 to 10 inclusive."));
    CHECK(f.popup.RestartHideTimer(L"Can be from 0 to 100 inclusive."));
    Driver::PumpUntil([] { return false; }, 600);
    CHECK(IsWindowVisible(f.popup)); // now 4000 ms
    CHECK(Driver::PumpUntil([&] { return !IsWindowVisible(f.popup); }, 6000));
}

TEST_CASE("a popup hides once the cursor has left the window it describes") {
    PopupFixture f;
    f.popup.ShowForControl(f.window, f.label, L"Speakers", false, {0, 0, 0});
    const RECT label = WindowRect(f.label);
    const auto cursorAt = [](int x, int y) {
        POINT now{};
        return GetCursorPos(&now) && now.x == x && now.y == y;
    };
    // Asks the shown popup with the pointer put at (x, y), until the system has reported the
    // pointer there before and after the question: on a busy machine Wine can take up a late
    // report of an earlier place just after a move.
    const auto askWithCursorAt = [&](int x, int y) {
        return WaitUntil([&] {
            SetCursorPos(x, y);
            if (!cursorAt(x, y)) return false;
            f.popup.ShowNoActivate();
            f.popup.HideIfCursorLeft();
            return cursorAt(x, y);
        });
    };
    REQUIRE(askWithCursorAt(label.left + 5, label.top + 5));
    CHECK(IsWindowVisible(f.popup));
    REQUIRE(askWithCursorAt(label.right + 40, label.top + 5));
    CHECK_FALSE(IsWindowVisible(f.popup));
}

TEST_CASE("the bold popup wears a taller font of its own and deletes it with its window") {
    AppWithMainWindow app;
    const int objectsBefore = CountGdiObjects();
    {
        CInfoHelpWnd popup(4, 2, 3, 2);
        REQUIRE(popup.Create(IDD_INFO_POPUP, &app.window));
        popup.SetupFonts(WS_DLGFRAME, 1, 700);
        CHECK((GetWindowLongW(popup, GWL_STYLE) & WS_DLGFRAME) == WS_DLGFRAME);

        LOGFONTW dialogFont{}, textFont{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(popup, WM_GETFONT, 0, 0)), sizeof dialogFont,
                   &dialogFont);
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(popup.GetDlgItem(IDC_INFO_TEXT), WM_GETFONT, 0, 0)),
                   sizeof textFont, &textFont);
        CHECK(textFont.lfHeight == dialogFont.lfHeight - 1);
        CHECK(textFont.lfWeight == 700);
        CHECK(GetWindowContextHelpId(popup) == 0x20084);
        CHECK(GetWindowContextHelpId(popup.GetDlgItem(IDC_INFO_TEXT)) == 0x20410);
        popup.DestroyWindow();
    }
    CHECK(CountGdiObjects() == objectsBefore);
}
