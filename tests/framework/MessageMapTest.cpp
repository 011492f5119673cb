#include <doctest/doctest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/Dialog.h"
#include "framework/OwnMessages.h"
#include "tests/framework/Driver.h"
#include "tests/framework/TestDialogIds.h"

using namespace Driver;

namespace {

UINT probeMessage = 0; // registered on first use, as a program registers its messages
constexpr UINT kOwnRequest = WM_USER + 7;

// A modeless dialog whose handlers write down what reached them.
class RoutingDialog : public CDialog {
public:
    RoutingDialog() : CDialog(IDD_ROUTING) {}

    std::vector<std::wstring> log;
    int editChanges = 0;
    int spinDelta = 0;
    bool vetoSpin = false;
    bool passTextOn = true;
    UINT_PTR timer = 0;
    std::vector<std::pair<WPARAM, LPARAM>> ownRequests;
    POINT press{-1, -1};
    HWND colouredControl{};
    UINT colourType = ~0U;
    HBRUSH brush = CreateSolidBrush(RGB(255, 255, 192));

    ~RoutingDialog() override {
        DestroyWindow();
        DeleteObject(brush);
    }

    bool Open() {
        if (!Create(IDD_ROUTING)) return false;
        Activate(*this);
        return true;
    }

protected:
    const MessageMap& GetMessageMap() const override {
        static constexpr MessageEntry entries[] = {
            route::Command<IDC_ALPHA, &RoutingDialog::OnAlpha>,
            route::CommandRange<IDC_BETA, IDC_GAMMA, &RoutingDialog::OnBetaToGamma>,
            route::Control<IDC_EDIT, EN_CHANGE, &RoutingDialog::OnEditChange>,
            route::Notify<IDC_SPIN, UDN_DELTAPOS, &RoutingDialog::OnSpinDelta>,
            route::Registered<&probeMessage, &RoutingDialog::OnProbe>,
            route::OwnMessage<kOwnRequest, &RoutingDialog::OnOwnRequest>,
            route::Message<WM_TIMER, &RoutingDialog::OnTimer>,
            route::Message<WM_LBUTTONDOWN, &RoutingDialog::OnLButtonDown>,
            route::Message<WM_SETTEXT, &RoutingDialog::OnSetText>,
            route::CtlColor<&RoutingDialog::OnCtlColor>,
        };
        static const MessageMap map(entries, CDialog::GetMessageMap());
        return map;
    }

    virtual void OnAlpha() { log.push_back(L"alpha"); }

private:
    void OnBetaToGamma(UINT id) { log.push_back(id == IDC_BETA ? L"beta" : L"gamma"); }
    void OnEditChange() { ++editChanges; }
    LRESULT OnSpinDelta(NMUPDOWN& change) {
        spinDelta += change.iDelta;
        return vetoSpin;
    }
    LRESULT OnProbe(WPARAM wParam, LPARAM lParam) { return static_cast<LRESULT>(wParam) * 10 + lParam; }
    LRESULT OnOwnRequest(WPARAM wParam, LPARAM lParam) {
        ownRequests.emplace_back(wParam, lParam);
        return 1;
    }
    void OnTimer(UINT_PTR id) { timer = id; }
    void OnLButtonDown(UINT, POINT at) { press = at; }
    LRESULT OnSetText(WPARAM, LPARAM) { return passTextOn ? Default() : TRUE; }
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT type) {
        if (GetDlgCtrlID(control) != IDC_LABEL) return reinterpret_cast<HBRUSH>(Default());
        colouredControl = control;
        colourType = type;
        SetBkMode(dc, TRANSPARENT);
        return brush;
    }
};

// Takes Alpha over from its base and leaves Beta and Gamma to it.
class DerivedRoutingDialog : public RoutingDialog {
protected:
    const MessageMap& GetMessageMap() const override {
        static constexpr MessageEntry entries[] = {
            route::Command<IDC_ALPHA, &DerivedRoutingDialog::OnAlphaHere>,
        };
        static const MessageMap map(entries, RoutingDialog::GetMessageMap());
        return map;
    }

private:
    void OnAlphaHere() { log.push_back(L"derived alpha"); }
};

} // namespace

TEST_CASE("clicks, commands in a range and control notifications reach their handlers") {
    RoutingDialog dialog;
    REQUIRE(dialog.Open());

    for (const int button : {IDC_ALPHA, IDC_GAMMA, IDC_BETA}) {
        const size_t before = dialog.log.size();
        Click(dialog.GetDlgItem(button));
        CAPTURE(button);
        CHECK(PumpUntil([&] { return dialog.log.size() > before; }));
    }
    CHECK(dialog.log == std::vector<std::wstring>{L"alpha", L"gamma", L"beta"});

    Click(dialog.GetDlgItem(IDC_EDIT));
    Type(L"hi");
    CHECK(PumpUntil([&] { return TextOf(dialog.GetDlgItem(IDC_EDIT)) == L"hi"; }));
    CHECK(dialog.editChanges == 2);
}

TEST_CASE("a derived class's map comes before its base's, which still handles the rest") {
    DerivedRoutingDialog dialog;
    REQUIRE(dialog.Open());
    Click(dialog.GetDlgItem(IDC_ALPHA));
    CHECK(PumpUntil([&] { return dialog.log.size() == 1; }));
    Click(dialog.GetDlgItem(IDC_BETA));
    CHECK(PumpUntil([&] { return dialog.log.size() == 2; }));
    CHECK(dialog.log == std::vector<std::wstring>{L"derived alpha", L"beta"});
}

TEST_CASE("a notification handler's result reaches the control that sent it") {
    RoutingDialog dialog;
    REQUIRE(dialog.Open());
    const HWND spin = dialog.GetDlgItem(IDC_SPIN);
    const HWND buddy = dialog.GetDlgItem(IDC_SPIN_BUDDY);
    SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
    SendMessageW(spin, UDM_SETRANGE32, 0, 10);
    SendMessageW(spin, UDM_SETPOS32, 0, 0);
    RECT rect;
    GetClientRect(spin, &rect);
    const POINT upArrow{rect.right / 2, rect.bottom / 4};

    Click(spin, upArrow);
    CHECK(PumpUntil([&] { return TextOf(buddy) == L"1"; }));
    CHECK(dialog.spinDelta == 1);

    dialog.vetoSpin = true; // a non-zero result refuses the change
    Click(spin, upArrow);
    CHECK(PumpUntil([&] { return dialog.spinDelta == 2; }));
    CHECK(TextOf(buddy) == L"1");
}

TEST_CASE("messages are taken apart for their handlers") {
    RoutingDialog dialog;
    REQUIRE(dialog.Open());

    SUBCASE("a registered message, once it has its number") {
        CHECK(SendMessageW(dialog, WM_NULL, 4, 2) == 0); // a number of 0 matches nothing
        probeMessage = RegisterWindowMessageW(L"VxFrameworkTestProbe");
        CHECK(SendMessageW(dialog, probeMessage, 4, 2) == 42);
    }
    SUBCASE("the timer's id") {
        SetTimer(dialog, 77, 10, nullptr);
        CHECK(PumpUntil([&] { return dialog.timer != 0; }));
        KillTimer(dialog, 77);
        CHECK(dialog.timer == 77);
    }
    SUBCASE("a click's point, in client coordinates") {
        Click(dialog, POINT{5, 9});
        CHECK(PumpUntil([&] { return dialog.press.x != -1; }));
        CHECK(dialog.press.x == 5);
        CHECK(dialog.press.y == 9);
    }
    SUBCASE("the colours of a static control, with its window and the control type") {
        RedrawWindow(dialog.GetDlgItem(IDC_LABEL), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        CHECK(dialog.colouredControl == dialog.GetDlgItem(IDC_LABEL));
        CHECK(dialog.colourType == static_cast<UINT>(CTLCOLOR_STATIC));
    }
}

TEST_CASE("a handler gets the window's own processing only when it asks for it") {
    for (const bool passOn : {true, false}) {
        CAPTURE(passOn);
        RoutingDialog dialog;
        REQUIRE(dialog.Open());
        dialog.passTextOn = passOn;
        SetWindowTextW(dialog, L"Renamed");
        CHECK((TextOf(dialog) == L"Renamed") == passOn);
    }
}

TEST_CASE("a private message routed as the process's own is handled only as the process made it, once") {
    RoutingDialog dialog;
    REQUIRE(dialog.Open());
    PostMessageW(dialog, kOwnRequest, 1, 2); // as another program posts it
    CHECK(SendMessageW(dialog, kOwnRequest, 3, 4) == 0);
    CHECK(OwnMessages::Post(dialog, kOwnRequest, 5, 6));
    PostMessageW(dialog, kOwnRequest, 5, 6); // the same again, from elsewhere
    CHECK(OwnMessages::Send(dialog, kOwnRequest, 7, 8) == 1);
    // Posted messages arrive in order: once the timer's has, so have the others.
    PostMessageW(dialog, WM_TIMER, 99, 0);
    REQUIRE(PumpUntil([&] { return dialog.timer == 99; }));
    CHECK(dialog.ownRequests == std::vector<std::pair<WPARAM, LPARAM>>{{7, 8}, {5, 6}});
    CHECK_FALSE(OwnMessages::Take(dialog, kOwnRequest, 5, 6));

    SUBCASE("a message that cannot be posted leaves no note") {
        const HWND gone = dialog.GetSafeHwnd();
        dialog.DestroyWindow();
        CHECK_FALSE(OwnMessages::Post(gone, kOwnRequest, 9, 9));
        CHECK_FALSE(OwnMessages::Take(gone, kOwnRequest, 9, 9));
    }
    SUBCASE("the notes of a destroyed window go with it") {
        const HWND window = dialog.GetSafeHwnd();
        CHECK(OwnMessages::Post(window, kOwnRequest, 9, 9));
        dialog.DestroyWindow();
        CHECK_FALSE(OwnMessages::Take(window, kOwnRequest, 9, 9));
    }
}
