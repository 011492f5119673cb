#include <doctest/doctest.h>

#include <stdexcept>
#include <vector>

#include "framework/Dialog.h"
#include "tests/framework/Driver.h"
#include "tests/framework/TestDialogIds.h"

using namespace Driver;

namespace {

// Where a dialog throws.
enum class Site { InitDialog, Click, Timer, PreTranslate, NestedModal, None };

const UINT kThrowNow = WM_APP + 1;
const UINT kCount = WM_APP + 2;

class ThrowingDialog : public CDialog {
public:
    ThrowingDialog(Site site, CWnd* owner) : CDialog(IDD_ROUTING, owner), site_(site) {}

    HWND window{};      // as it was while the dialog ran
    HWND innerWindow{}; // of the dialog run from the Apply button
    int counted = 0;

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        window = *this;
        if (site_ == Site::InitDialog) throw std::runtime_error("from OnInitDialog");
        if (site_ == Site::Timer) SetTimer(*this, 1, 10, nullptr);
        return TRUE;
    }
    BOOL PreTranslateMessage(MSG* message) override {
        if (site_ == Site::PreTranslate && message->message == WM_KEYDOWN && message->wParam == 'Z')
            throw std::runtime_error("from PreTranslateMessage");
        return CDialog::PreTranslateMessage(message);
    }

protected:
    const MessageMap& GetMessageMap() const override {
        static constexpr MessageEntry entries[] = {
            route::Command<IDC_APPLY, &ThrowingDialog::OnApply>,
            route::Command<IDC_ALPHA, &ThrowingDialog::OnAlpha>,
            route::Message<WM_TIMER, &ThrowingDialog::OnTimer>,
            route::Message<kThrowNow, &ThrowingDialog::OnThrowNow>,
            route::Message<kCount, &ThrowingDialog::OnCount>,
        };
        static const MessageMap map(entries, CDialog::GetMessageMap());
        return map;
    }

private:
    void OnApply() {
        if (site_ == Site::Click) throw std::runtime_error("from a click");
        if (site_ == Site::NestedModal) {
            ThrowingDialog inner(Site::InitDialog, this);
            const Reset reset{innerWindow, inner};
            inner.DoModal();
        }
    }
    // Sends a message whose handler throws, then one that should find no handler running.
    void OnAlpha() {
        SendMessageW(*this, kThrowNow, 0, 0);
        SendMessageW(*this, kCount, 0, 0);
    }
    void OnTimer(UINT_PTR) {
        if (site_ == Site::Timer) throw std::runtime_error("from a timer");
    }
    LRESULT OnThrowNow(WPARAM, LPARAM) { throw std::runtime_error("from a sent message"); }
    LRESULT OnCount(WPARAM, LPARAM) {
        ++counted;
        return 0;
    }

    // Keeps the inner dialog's window for the test, also when its DoModal throws.
    struct Reset {
        HWND& target;
        ThrowingDialog& inner;
        ~Reset() { target = inner.window; }
    };

    Site site_;
};

std::vector<Script::Step> StepsFor(Site site, ThrowingDialog& dialog) {
    switch (site) {
    case Site::Click:
    case Site::NestedModal:
        return {Do([&] { Click(dialog.GetDlgItem(IDC_APPLY)); })};
    case Site::PreTranslate:
        return {Do([&] {
            Activate(dialog);
            SetFocus(dialog.GetDlgItem(IDC_EDIT));
            Type(L"z");
        })};
    default:
        return {};
    }
}

} // namespace

TEST_CASE("an exception in a handler leaves DoModal with its windows destroyed and the owner enabled") {
    const struct {
        Site site;
        const char* what;
    } cases[] = {
        {Site::InitDialog, "from OnInitDialog"},
        {Site::Click, "from a click"},
        {Site::Timer, "from a timer"},
        {Site::PreTranslate, "from PreTranslateMessage"},
        {Site::NestedModal, "from OnInitDialog"},
    };
    for (const auto& c : cases) {
        CAPTURE(static_cast<int>(c.site));
        CDialog owner(IDD_NESTED);
        REQUIRE(owner.Create(IDD_NESTED));
        ThrowingDialog dialog(c.site, &owner);
        const Script script(StepsFor(c.site, dialog), [&] { dialog.EndDialog(-2); });

        CHECK_THROWS_WITH_AS(dialog.DoModal(), c.what, std::runtime_error);
        CHECK(dialog.window != nullptr);
        CHECK_FALSE(IsWindow(dialog.window));
        CHECK(dialog.GetSafeHwnd() == nullptr);
        CHECK(IsWindowEnabled(owner));
        if (c.site == Site::NestedModal) {
            CHECK(dialog.innerWindow != nullptr);
            CHECK_FALSE(IsWindow(dialog.innerWindow));
        }
        owner.DestroyWindow();
    }
}

TEST_CASE("once a handler has thrown, no further handler runs until the exception has left") {
    ThrowingDialog dialog(Site::None, nullptr);
    const Script script({Do([&] { Click(dialog.GetDlgItem(IDC_ALPHA)); })}, [&] { dialog.EndDialog(-2); });
    CHECK_THROWS_WITH_AS(dialog.DoModal(), "from a sent message", std::runtime_error);
    CHECK(dialog.counted == 0);

    // Afterwards the layer works as before.
    CDialog plain(IDD_ROUTING);
    const Script close({Do([] { Key(VK_ESCAPE); })}, [&] { plain.EndDialog(-2); });
    CHECK(plain.DoModal() == IDCANCEL);
}

namespace {

class ThrowingWindow : public CWnd {
public:
    HWND created{};

protected:
    const MessageMap& GetMessageMap() const override {
        static constexpr MessageEntry entries[] = {
            route::Message<WM_CREATE, &ThrowingWindow::OnCreate>,
        };
        static const MessageMap map(entries, CWnd::GetMessageMap());
        return map;
    }

private:
    int OnCreate(CREATESTRUCTW&) {
        created = *this;
        throw std::runtime_error("from WM_CREATE");
    }
};

} // namespace

TEST_CASE("an exception while a window is created leaves Create or CreateEx with the window destroyed") {
    SUBCASE("a modeless dialog") {
        ThrowingDialog dialog(Site::InitDialog, nullptr);
        CHECK_THROWS_WITH_AS(dialog.Create(IDD_ROUTING), "from OnInitDialog", std::runtime_error);
        CHECK(dialog.window != nullptr);
        CHECK_FALSE(IsWindow(dialog.window));
    }
    SUBCASE("a window of the framework's class") {
        ThrowingWindow window;
        const RECT rect{10, 10, 110, 60};
        CHECK_THROWS_WITH_AS(window.CreateEx(0, nullptr, L"Probe", WS_POPUP, rect, nullptr), "from WM_CREATE",
                             std::runtime_error);
        CHECK(window.created != nullptr);
        CHECK_FALSE(IsWindow(window.created));
        CHECK(window.GetSafeHwnd() == nullptr);
    }
}
