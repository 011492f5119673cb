#include <doctest/doctest.h>

#include <string>

#include "framework/Dialog.h"
#include "framework/SubclassedControl.h"
#include "tests/framework/Driver.h"
#include "tests/framework/TestDialogIds.h"

using namespace Driver;

namespace {

// An edit control that refuses the letter x and leaves every other key to the edit.
class NoXEdit : public CWnd {
public:
    int refused = 0;

protected:
    const MessageMap& GetMessageMap() const override {
        static constexpr MessageEntry entries[] = {
            route::Message<WM_CHAR, &NoXEdit::OnChar>,
        };
        static const MessageMap map(entries, CWnd::GetMessageMap());
        return map;
    }

private:
    void OnChar(UINT character, UINT, UINT) {
        if (character == L'x')
            ++refused;
        else
            Default();
    }
};

} // namespace

TEST_CASE("a subclassed control's messages are handled in C++ until it is given back") {
    CDialog dialog(IDD_ROUTING);
    REQUIRE(dialog.Create(IDD_ROUTING));
    Activate(dialog);
    const HWND edit = dialog.GetDlgItem(IDC_EDIT);
    NoXEdit filter;
    REQUIRE(filter.SubclassDlgItem(IDC_EDIT, dialog));
    CHECK(CWnd::FromHandle(edit) == &filter);

    Click(edit);
    Type(L"axb");
    CHECK(PumpUntil([&] { return TextOf(edit) == L"ab"; }));
    CHECK(filter.refused == 1);

    CHECK(filter.UnsubclassWindow() == edit);
    CHECK(CWnd::FromHandle(edit) == nullptr);
    Type(L"x");
    CHECK(PumpUntil([&] { return TextOf(edit) == L"abx"; }));
    CHECK(filter.refused == 1);
}

namespace {

// A dialog whose edit refuses the letter x through a procedure of the dialog's own.
class NoXDialog : public CDialog {
public:
    NoXDialog() : CDialog(IDD_ROUTING) {}

    CSubclassedControl<NoXDialog> edit{*this, &NoXDialog::EditProc};
    int refused = 0;

private:
    LRESULT EditProc(UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_CHAR && wParam == L'x') {
            ++refused;
            return 0;
        }
        return edit.Default();
    }
};

} // namespace

TEST_CASE("a control bound to its owner's procedure does on its own what the procedure leaves") {
    NoXDialog dialog;
    REQUIRE(dialog.Create(IDD_ROUTING));
    Activate(dialog);
    REQUIRE(dialog.edit.SubclassDlgItem(IDC_EDIT, dialog));

    Click(dialog.edit);
    Type(L"axb");
    CHECK(PumpUntil([&] { return TextOf(dialog.edit) == L"ab"; }));
    CHECK(dialog.refused == 1);
    // The control's own answers come back through the procedure.
    CHECK(SendMessageW(dialog.edit, WM_GETTEXTLENGTH, 0, 0) == 2);
}

TEST_CASE("a window takes one object at a time, and its destruction frees the object") {
    CDialog dialog(IDD_ROUTING);
    REQUIRE(dialog.Create(IDD_ROUTING));
    NoXEdit first;
    NoXEdit second;
    REQUIRE(first.SubclassDlgItem(IDC_EDIT, dialog));
    CHECK_FALSE(second.SubclassDlgItem(IDC_EDIT, dialog));
    CHECK_FALSE(first.SubclassDlgItem(IDC_ALPHA, dialog));

    dialog.DestroyWindow();
    CHECK(first.GetSafeHwnd() == nullptr);
    CHECK(dialog.GetSafeHwnd() == nullptr);
}

namespace {

// A procedure put in front of ours by other code, as a control library might.
WNDPROC behindForeign = nullptr;
int foreignMessages = 0;
LRESULT CALLBACK ForeignProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR) ++foreignMessages;
    return CallWindowProcW(behindForeign, window, message, wParam, lParam);
}

} // namespace

TEST_CASE("an object given up under a procedure put in front of it leaves the chain working") {
    CDialog dialog(IDD_ROUTING);
    REQUIRE(dialog.Create(IDD_ROUTING));
    Activate(dialog);
    const HWND edit = dialog.GetDlgItem(IDC_EDIT);
    NoXEdit filter;
    REQUIRE(filter.SubclassWindow(edit));
    behindForeign = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForeignProcedure)));

    CHECK(filter.UnsubclassWindow() == edit);
    CHECK(GetWindowLongPtrW(edit, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&ForeignProcedure));
    NoXEdit late;
    CHECK_FALSE(late.SubclassWindow(edit)); // ours is no longer in front

    Click(edit);
    Type(L"xy");
    CHECK(PumpUntil([&] { return TextOf(edit) == L"xy"; }));
    CHECK(foreignMessages == 2);
    CHECK(filter.refused == 0);
}
