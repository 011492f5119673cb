#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "app/dialogs/AboutDlg.h"
#include "resources/shared/Version.h"
#include "resources/volarix/dialogs/DialogsIds.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace {

using Driver::Do;
using Driver::Script;
using Text = MStringEx<wchar_t>;

HWND OpenBox() {
    const HWND box = FindWindowW(L"#32770", L"About Volarix");
    return box && IsWindowVisible(box) ? box : nullptr;
}

HWND Item(int id) {
    return GetDlgItem(OpenBox(), id);
}

bool Opened() {
    return OpenBox() != nullptr;
}

bool Closed() {
    return OpenBox() == nullptr;
}

void GiveUp() {
    if (const HWND box = FindWindowW(L"#32770", L"About Volarix")) PostMessageW(box, WM_CLOSE, 0, 0);
}

Script::Step ClickOn(int id) {
    return Do([id] { Driver::Click(Item(id)); });
}

INT_PTR RunBox(CAboutDlg& box, std::vector<Script::Step> steps) {
    const Script script(std::move(steps), GiveUp);
    const INT_PTR result = box.DoModal();
    CHECK(script.FailedStep() == 0);
    return result;
}

// The pages the box asks to open, caught on their way to its window so that no browser starts.
class OpenedPages {
public:
    OpenedPages() {
        current_ = this;
        hook_ = SetWindowsHookExW(WH_GETMESSAGE, &Hook, nullptr, GetCurrentThreadId());
    }
    ~OpenedPages() {
        UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    OpenedPages(const OpenedPages&) = delete;
    OpenedPages& operator=(const OpenedPages&) = delete;

    std::vector<UINT> ids;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        auto& message = *reinterpret_cast<MSG*>(lParam);
        if (code == HC_ACTION && wParam == PM_REMOVE && message.message == CAboutDlg::UM_OPEN_URL) {
            current_->ids.push_back(static_cast<UINT>(message.lParam));
            message.message = WM_NULL;
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline OpenedPages* current_ = nullptr;
    HHOOK hook_{};
};

std::wstring Address(UINT id) {
    return Wide(Text::LoadResourceString(id));
}

// Moves the pointer over the control with real input and tells whether the box shows the hand.
// The display may deliver the motion of the previous move after this one, which puts the cursor
// of the previous place back for a moment; so the pointer is moved here again until the cursor
// shows what this place asks for.
Script::Step PointerShowsHandOver(int id, bool hand) {
    constexpr DWORD kMoveAgainMs = 250;
    return [id, hand, movedAt = DWORD{0}]() mutable {
        if (movedAt == 0 || GetTickCount() - movedAt >= kMoveAgainMs) {
            RECT rect = WindowRect(Item(id));
            if (rect.left < 0) rect.left = 0; // the focus holder lies off the client's top left
            Mouse::Send(0, CentreOf(rect));
            movedAt = GetTickCount() | 1;
            return false;
        }
        return (GetCursor() == LoadCursorW(nullptr, IDC_HAND)) == hand;
    };
}

int CountGdiObjects(DWORD type) {
    int count = 0;
    for (ULONG_PTR value = 1; value < 0x10000; ++value)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(value)) == type) ++count;
    return count;
}

} // namespace

TEST_CASE("the About box shows the version resource's texts, lets Enter and Esc pass and ends by OK") {
    AppWithMainWindow f;
    CAboutDlg box(&f.app.mainIcon, f.app.userDialogs);
    CHECK(f.app.userDialogs.GetCount() == 1); // listed for as long as it exists

    const INT_PTR result = RunBox(
        box, {Opened, Do([] {
                  CHECK(Driver::TextOf(Item(IDC_ABOUT_PRODUCT)) == L"Volarix");
                  CHECK(Driver::TextOf(Item(IDC_ABOUT_VERSION)) == L"version: " VX_PRODUCT_VERSION);
                  CHECK(Driver::TextOf(Item(IDC_ABOUT_COPYRIGHT)) == Wide(Text::FromUtf8(VX_COPYRIGHT)));
                  CHECK(Driver::TextOf(Item(IDC_ABOUT_THANKS)) == L"Thank you for using Volarix!");
                  CHECK(Driver::TextOf(Item(IDC_ABOUT_VISIT)) == L"Visit");
                  CHECK(Driver::TextOf(Item(IDC_ABOUT_MORE_SOFTWARE)) == L"for more software.");
                  CHECK(GetFocus() == Item(IDC_ABOUT_FOCUS_HOLDER));
                  Driver::Key(VK_RETURN);
                  Driver::Key(VK_ESCAPE);
              }),
              Pause(300), Opened, ClickOn(IDC_ABOUT_OK), Closed});
    CHECK(result == 1);
}

TEST_CASE("the About box ends by its close box, and with 0 when the main window closes its user dialogs") {
    AppWithMainWindow f;
    SUBCASE("the caption's close command") {
        CAboutDlg box(&f.app.mainIcon, f.app.userDialogs);
        CHECK(RunBox(box, {Opened, Do([] { Driver::Chord({VK_MENU, VK_F4}); }), Closed}) == 1);
    }
    SUBCASE("the main window's Close, as at Exit All") {
        CAboutDlg box(&f.app.mainIcon, f.app.userDialogs);
        const INT_PTR result = RunBox(box, {Opened, Do([&] {
                                                const auto lock = f.app.userDialogs.Lock();
                                                (*f.app.userDialogs.GetAt(0))->Close();
                                            }),
                                            Closed});
        CHECK(result == 0);
    }
    CHECK(f.app.userDialogs.GetCount() == 0);
}

TEST_CASE("the picture and the links ask for the maker's pages, and the pointer is a hand over them only") {
    AppWithMainWindow f;
    OpenedPages pages;
    {
        CAboutDlg box(&f.app.mainIcon, f.app.userDialogs);
        RunBox(box,
               {Opened, Do([] {
                    CHECK(Driver::TextOf(Item(IDC_ABOUT_MORE_SOFTWARE_LINK)) == Address(IDS_HOME_PAGE));
                    CHECK(Driver::TextOf(Item(IDC_ABOUT_LIBRARY_LINK)) == L"Quarzel");
                }),
                PointerShowsHandOver(IDC_ABOUT_PICTURE, true), PointerShowsHandOver(IDC_ABOUT_THANKS, false),
                PointerShowsHandOver(IDC_ABOUT_MORE_SOFTWARE_LINK, true),
                PointerShowsHandOver(IDC_ABOUT_OK, false), PointerShowsHandOver(IDC_ABOUT_LIBRARY_LINK, true),
                ClickOn(IDC_ABOUT_PICTURE), [&] { return pages.ids.size() == 1; },
                ClickOn(IDC_ABOUT_MORE_SOFTWARE_LINK), [&] { return pages.ids.size() == 2; },
                ClickOn(IDC_ABOUT_LIBRARY_LINK), [&] { return pages.ids.size() == 3; }, Opened,
                ClickOn(IDC_ABOUT_OK), Closed});
    }
    REQUIRE(pages.ids.size() == 3);
    CHECK(pages.ids[0] == IDS_HOME_PAGE);
    CHECK(pages.ids[1] == IDS_MORE_SOFTWARE_PAGE);
    CHECK(pages.ids[2] == IDS_LIBRARY_PAGE);

    const std::wstring home = Address(IDS_HOME_PAGE);
    CHECK(home.starts_with(L"http://"));
    CHECK(home.ends_with(L"/"));
    CHECK(home.find(L' ') == std::wstring::npos);
    CHECK(Address(IDS_MORE_SOFTWARE_PAGE) == home);
    CHECK(Address(IDS_LIBRARY_PAGE) == home + L"products/quarzel/default.aspx");
    CHECK(Address(IDS_OPEN_VERB) == L"open");
}

TEST_CASE("opening and closing the About box leaves no font behind") {
    AppWithMainWindow f;
    const auto openAndClose = [&] {
        CAboutDlg box(&f.app.mainIcon, f.app.userDialogs);
        RunBox(box, {Opened, ClickOn(IDC_ABOUT_OK), Closed});
    };
    openAndClose(); // the first box loads what the process keeps
    const int before = CountGdiObjects(OBJ_FONT);
    const int bitmaps = CountGdiObjects(OBJ_BITMAP);
    for (int i = 0; i < 3; ++i) openAndClose();
    CHECK(CountGdiObjects(OBJ_FONT) == before);
    CHECK(CountGdiObjects(OBJ_BITMAP) == bitmaps);
}
