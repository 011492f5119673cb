#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "framework/Dialog.h"
#include "tests/framework/Driver.h"
#include "tests/framework/TestDialogIds.h"

using namespace Driver;

namespace {

// Who saw a key before it was dispatched, innermost first.
using Trail = std::vector<std::string>;

bool IsKeyDown(const MSG* message, WPARAM key) {
    return message->message == WM_KEYDOWN && message->wParam == key;
}

// An edit control that only watches the keys meant for it.
class WatchedEdit : public CWnd {
public:
    explicit WatchedEdit(Trail& trail) : trail_(trail) {}
    BOOL PreTranslateMessage(MSG* message) override {
        if (message->message == WM_KEYDOWN) trail_.push_back("edit");
        return FALSE;
    }

private:
    Trail& trail_;
};

// The innermost child dialog: two buttons with mnemonics.
class ActionsDialog : public CDialog {
public:
    explicit ActionsDialog(Trail& trail) : CDialog(IDD_ACTIONS), trail_(trail) {}

protected:
    const MessageMap& GetMessageMap() const override {
        static constexpr MessageEntry entries[] = {
            route::Command<IDC_DELTA, &ActionsDialog::OnDelta>,
            route::Command<IDC_EPSILON, &ActionsDialog::OnEpsilon>,
        };
        static const MessageMap map(entries, CDialog::GetMessageMap());
        return map;
    }

private:
    void OnDelta() { trail_.push_back("delta"); }
    void OnEpsilon() { trail_.push_back("epsilon"); }
    Trail& trail_;
};

// The middle child dialog: two edits, then the actions below them. It keeps the key Q to itself.
class FieldsDialog : public CDialog {
public:
    explicit FieldsDialog(Trail& trail) : CDialog(IDD_FIELDS), trail_(trail), edit_(trail), actions_(trail) {}

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        edit_.SubclassDlgItem(IDC_FIELD_FIRST, *this);
        actions_.Create(IDD_ACTIONS, this);
        SetWindowPos(actions_, nullptr, 0, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
    BOOL PreTranslateMessage(MSG* message) override {
        if (message->message == WM_KEYDOWN) trail_.push_back("fields");
        if (IsKeyDown(message, 'Q')) return TRUE;
        return CDialog::PreTranslateMessage(message);
    }

private:
    Trail& trail_;
    WatchedEdit edit_;
    ActionsDialog actions_;
};

// The outer dialog: an edit, the fields (with the actions inside), OK and Cancel, in tab order.
class NestedDialog : public CDialog {
public:
    NestedDialog() : CDialog(IDD_NESTED), fields_(trail) {}

    Trail trail;

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        fields_.Create(IDD_FIELDS, this);
        const HWND topEdit = GetDlgItem(IDC_TOP_EDIT);
        RECT below;
        GetWindowRect(topEdit, &below);
        MapWindowPoints(nullptr, *this, reinterpret_cast<POINT*>(&below), 2);
        SetWindowPos(fields_, topEdit, below.left, below.bottom + 6, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        return TRUE;
    }
    BOOL PreTranslateMessage(MSG* message) override {
        if (message->message == WM_KEYDOWN) trail.push_back("top");
        return CDialog::PreTranslateMessage(message);
    }

private:
    FieldsDialog fields_;
};

int FocusedId() {
    return GetDlgCtrlID(GetFocus());
}

HWND Find(HWND dialog, int id) {
    for (HWND window = GetWindow(dialog, GW_CHILD); window; window = GetWindow(window, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(window) == id) return window;
        if (const HWND inner = Find(window, id)) return inner;
    }
    return nullptr;
}

// Runs the nested dialog modally with `steps`; the script gives up by cancelling.
INT_PTR RunModal(NestedDialog& dialog, std::vector<Script::Step> steps) {
    const Script script(std::move(steps), [&] { dialog.EndDialog(-2); });
    const INT_PTR result = dialog.DoModal();
    CHECK(script.FailedStep() == 0);
    CHECK(script.Completed());
    return result;
}

Script::Step FocusOn(NestedDialog& dialog, int id) {
    return [&dialog, id] {
        Activate(dialog);
        SetFocus(Find(dialog, id));
        return FocusedId() == id;
    };
}

} // namespace

TEST_CASE("keys are offered to the target window and then to each of its parents") {
    const Trail throughAll{"edit", "fields", "top"};
    const Trail keptByFields{"edit", "fields"};

    SUBCASE("in DoModal's loop") {
        NestedDialog dialog;
        const INT_PTR result =
            RunModal(dialog, {
                                 FocusOn(dialog, IDC_FIELD_FIRST),
                                 Do([&] { dialog.trail.clear(); }),
                                 Do([] { Type(L"a"); }),
                                 [&] { return dialog.trail.size() == 3; },
                                 [&] {
                                     CHECK(dialog.trail == throughAll);
                                     dialog.trail.clear();
                                     return true;
                                 },
                                 Do([] { Type(L"q"); }),
                                 [&] { return dialog.trail.size() == 2; },
                                 Do([] { Type(L"b"); }),
                                 [&] { return TextOf(Find(dialog, IDC_FIELD_FIRST)) == L"ab"; },
                                 Do([&] { dialog.EndDialog(7); }),
                             });
        CHECK(result == 7);
        CHECK(dialog.trail == Trail{"edit", "fields", "edit", "fields", "top"});
    }
    SUBCASE("in the loop of a modeless dialog") {
        NestedDialog dialog;
        REQUIRE(dialog.Create(IDD_NESTED));
        Activate(dialog);
        SetFocus(Find(dialog, IDC_FIELD_FIRST));
        dialog.trail.clear();
        Type(L"q");
        CHECK(PumpUntil([&] { return dialog.trail.size() == 2; }));
        CHECK(dialog.trail == keptByFields);
        dialog.DestroyWindow();
    }
}

TEST_CASE("Tab and Shift+Tab go through the controls of nested child dialogs in order") {
    const std::vector<int> forward{IDC_FIELD_FIRST, IDC_FIELD_SECOND, IDC_DELTA, IDC_EPSILON, IDOK,
                                   IDCANCEL,        IDC_TOP_EDIT};
    std::vector<int> reached;
    int before = 0;
    // Presses the keys, waits until the focus has moved and writes down where to.
    const auto press = [&](std::vector<WORD> keys) -> std::vector<Script::Step> {
        return {Do([&before, keys = std::move(keys)] {
                    before = FocusedId();
                    Chord(keys);
                }),
                [&] {
                    if (FocusedId() == before) return false;
                    reached.push_back(FocusedId());
                    return true;
                }};
    };
    NestedDialog dialog;
    std::vector<Script::Step> steps{FocusOn(dialog, IDC_TOP_EDIT)};
    for (size_t i = 0; i < forward.size(); ++i) {
        for (auto& step : press({VK_TAB})) steps.push_back(std::move(step));
    }
    for (auto& step : press({VK_SHIFT, VK_TAB})) steps.push_back(std::move(step));
    for (auto& step : press({VK_SHIFT, VK_TAB})) steps.push_back(std::move(step));
    steps.push_back(Do([&] { dialog.EndDialog(IDOK); }));
    RunModal(dialog, std::move(steps));

    std::vector<int> expected = forward;
    expected.push_back(IDCANCEL);
    expected.push_back(IDOK);
    CHECK(reached == expected);
}

TEST_CASE("mnemonics and Enter reach the buttons of nested child dialogs") {
    NestedDialog dialog;
    const INT_PTR result =
        RunModal(dialog, {
                             FocusOn(dialog, IDC_TOP_EDIT),
                             Do([] {
                                 Chord({VK_MENU, 'D'});
                             }),
                             [&] { return !dialog.trail.empty() && dialog.trail.back() == "delta"; },
                             Do([] {
                                 Chord({VK_MENU, 'P'});
                             }),
                             [&] { return dialog.trail.back() == "epsilon"; },
                             FocusOn(dialog, IDC_FIELD_SECOND),
                             Do([] { Key(VK_TAB); }),
                             [] { return FocusedId() == IDC_DELTA; },
                             Do([] { Key(VK_RETURN); }),
                             [&] { return dialog.trail.back() == "delta"; },
                             Do([&] { dialog.EndDialog(7); }),
                         });
    CHECK(result == 7);
}

TEST_CASE("Enter and Esc end the outer dialog from anywhere in the tree") {
    const struct {
        WORD key;
        int focus;
        INT_PTR result;
    } cases[] = {
        {VK_RETURN, IDC_TOP_EDIT, IDOK},
        {VK_RETURN, IDC_FIELD_SECOND, IDOK},
        {VK_ESCAPE, IDC_FIELD_FIRST, IDCANCEL},
        {VK_ESCAPE, IDC_DELTA, IDCANCEL},
    };
    for (const auto& c : cases) {
        CAPTURE(c.key);
        CAPTURE(c.focus);
        NestedDialog dialog;
        CHECK(RunModal(dialog, {FocusOn(dialog, c.focus), Do([&] { Key(c.key); })}) == c.result);
    }
}
