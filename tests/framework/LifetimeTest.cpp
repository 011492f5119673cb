#include <doctest/doctest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>

#include "framework/Dialog.h"
#include "tests/framework/Driver.h"
#include "tests/framework/TestDialogIds.h"

using namespace Driver;

namespace {

// Deleted objects of a class derived from this keep their memory, filled with a pattern, so that
// a write into an object after its deletion shows.
class KeptAfterDelete {
public:
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* memory, std::size_t size) {
        std::memset(memory, kPattern, size);
        kept = {static_cast<unsigned char*>(memory), size};
    }
    // Whether the memory of the last deleted object still holds the pattern; then frees it.
    static bool UntouchedSinceDelete() {
        const bool untouched = !kept.empty() && std::all_of(kept.begin(), kept.end(), [](unsigned char byte) {
            return byte == kPattern;
        });
        ::operator delete(kept.data());
        kept = {};
        return untouched;
    }

private:
    static constexpr unsigned char kPattern = 0xDD;
    static inline std::span<unsigned char> kept;
};

// Opens a popup menu from its handler and waits in the menu's loop.
void TrackMenuAt(HWND owner, bool& menuOpen) {
    const HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, L"First");
    AppendMenuW(menu, MF_STRING, 2, L"Second");
    RECT rect;
    GetWindowRect(owner, &rect);
    menuOpen = true;
    TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, rect.left, rect.bottom, 0, owner, nullptr);
    menuOpen = false;
    DestroyMenu(menu);
}

// A dialog that opens a menu when Apply is clicked.
class MenuDialog : public CDialog, public KeptAfterDelete {
public:
    MenuDialog(bool& menuOpen, bool& returned)
        : CDialog(IDD_ROUTING), menuOpen_(menuOpen), returned_(returned) {}

protected:
    const MessageMap& GetMessageMap() const override {
        static constexpr MessageEntry entries[] = {
            route::Command<IDC_APPLY, &MenuDialog::OnApply>,
        };
        static const MessageMap map(entries, CDialog::GetMessageMap());
        return map;
    }

private:
    // The object may be gone once the menu has closed: only the references outlive it.
    void OnApply() {
        bool& returned = returned_;
        TrackMenuAt(*this, menuOpen_);
        returned = true;
    }

    bool& menuOpen_;
    bool& returned_;
};

// A button that opens a menu on a right click.
class MenuButton : public CWnd, public KeptAfterDelete {
public:
    MenuButton(bool& menuOpen, bool& returned) : menuOpen_(menuOpen), returned_(returned) {}

protected:
    const MessageMap& GetMessageMap() const override {
        static constexpr MessageEntry entries[] = {
            route::Message<WM_RBUTTONUP, &MenuButton::OnRButtonUp>,
        };
        static const MessageMap map(entries, CWnd::GetMessageMap());
        return map;
    }

private:
    void OnRButtonUp(UINT, POINT) {
        bool& returned = returned_;
        TrackMenuAt(*this, menuOpen_);
        returned = true;
    }

    bool& menuOpen_;
    bool& returned_;
};

} // namespace

TEST_CASE("a window object may be deleted while its handler waits in a menu loop") {
    bool menuOpen = false;
    bool returned = false;

    SUBCASE("a dialog, deleted with its window") {
        auto dialog = std::make_unique<MenuDialog>(menuOpen, returned);
        REQUIRE(dialog->Create(IDD_ROUTING));
        Activate(*dialog);
        const HWND window = *dialog;
        const Script deleteInMenu({[&] { return menuOpen; }, Do([&] {
                                       dialog.reset();
                                       EndMenu();
                                   })},
                                  [] { EndMenu(); });
        Click(GetDlgItem(window, IDC_APPLY));
        CHECK(PumpUntil([&] { return returned; }));
        CHECK(deleteInMenu.Completed());
        CHECK(KeptAfterDelete::UntouchedSinceDelete());
        CHECK_FALSE(IsWindow(window));
        CHECK(CWnd::FromHandle(window) == nullptr);
    }
    SUBCASE("a subclassed control, while its dialog lives on") {
        CDialog dialog(IDD_ROUTING);
        REQUIRE(dialog.Create(IDD_ROUTING));
        Activate(dialog);
        const HWND button = dialog.GetDlgItem(IDC_APPLY);
        auto menuButton = std::make_unique<MenuButton>(menuOpen, returned);
        REQUIRE(menuButton->SubclassWindow(button));
        const Script deleteInMenu({[&] { return menuOpen; }, Do([&] {
                                       menuButton.reset();
                                       EndMenu();
                                   })},
                                  [] { EndMenu(); });
        RightClick(button);
        CHECK(PumpUntil([&] { return returned; }));
        CHECK(deleteInMenu.Completed());
        CHECK(KeptAfterDelete::UntouchedSinceDelete());
        CHECK_FALSE(IsWindow(button));
        CHECK(IsWindow(dialog));

        // The dialog goes on working.
        Key(VK_ESCAPE); // a modeless dialog's Cancel hides it
        CHECK(PumpUntil([&] { return !IsWindowVisible(dialog); }));
    }
}
