#include <doctest/doctest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/dialogs/InfoHelpWnd.h"
#include "app/dialogs/UseAdvancedNote.h"
#include "app/shared/Settings.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace {

using Driver::Do;
using Driver::Script;

// The open note, found by its caption.
struct OpenNote {
    const wchar_t* caption;

    HWND Window() const {
        const HWND note = FindWindowW(L"#32770", caption);
        return note && IsWindowVisible(note) ? note : nullptr;
    }
    HWND Item(int id) const { return GetDlgItem(Window(), id); }
    bool Shows(int id) const { return IsWindowVisible(Item(id)) != FALSE; }
    // Open, and drawn once, which fits it to its text.
    Script::Step Opened() const {
        return [this] {
            if (!Window()) return false;
            UpdateWindow(Window());
            return true;
        };
    }
    void GiveUp() const {
        if (const HWND note = FindWindowW(L"#32770", caption)) PostMessageW(note, WM_CLOSE, 0, 0);
    }
};

const OpenNote kNote{L"Note - Volarix"};
const OpenNote kError{L"Error - Volarix"};

Script::Step ClickOn(const OpenNote& note, int id) {
    return Do([&note, id] { Driver::Click(note.Item(id)); });
}

Script::Step Checked(const OpenNote& note) {
    return [&note] { return SendMessageW(note.Item(IDC_NOTE_DONT_SHOW), BM_GETCHECK, 0, 0) == BST_CHECKED; };
}

Script::Step Closed(const OpenNote& note) {
    return [&note] { return note.Window() == nullptr; };
}

// Runs a note of a class with `steps`, which end it.
INT_PTR RunNote(CUseAdvancedNote& note, const OpenNote& open, std::vector<Script::Step> steps) {
    const Script script(std::move(steps), [&open] { open.GiveUp(); });
    const INT_PTR result = note.DoModal();
    CHECK(script.FailedStep() == 0);
    return result;
}

// Builds a note without class, which runs in its constructor, with `steps`.
void ShowNote(const std::function<void()>& construct, const OpenNote& open, std::vector<Script::Step> steps) {
    const Script script(std::move(steps), [&open] { open.GiveUp(); });
    construct();
    CHECK(script.FailedStep() == 0);
}

bool IsChecked(HWND box) {
    return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

} // namespace

TEST_CASE("a note of a class shows until the user switches it off, and its box writes exactly its bit") {
    AppWithMainWindow f;
    CWnd edit;
    edit.CreateEx(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{30, 80, 130, 100}, f.window);
    SetFocus(edit);
    const DWORD agile = Settings::kNoteAgileMode;

    {
        CUseAdvancedNote note(f.app.userDialogs, Notes::kAgileMode, &f.window);
        REQUIRE(note.ShouldShow()); // no "VX": every class shows
        const INT_PTR result = RunNote(
            note, kNote,
            {kNote.Opened(), Do([&] {
                 CHECK(Driver::TextOf(kNote.Item(IDC_NOTE_DONT_SHOW)) == L"Do not show this note again.");
                 CHECK_FALSE(IsChecked(kNote.Item(IDC_NOTE_DONT_SHOW)));
                 CHECK(kNote.Shows(IDC_NOTE_HINT));
                 CHECK(kNote.Shows(IDC_NOTE_HELP));
                 CHECK(f.app.userDialogs.GetCount() == 1);
                 CHECK(GetForegroundWindow() == kNote.Window());
                 Driver::Key(VK_RETURN);
                 Driver::Key(VK_ESCAPE);
             }),
             Pause(300), [] { return kNote.Window() != nullptr; }, ClickOn(kNote, IDC_NOTE_DONT_SHOW),
             Checked(kNote), ClickOn(kNote, IDC_NOTE_OK), Closed(kNote)});
        CHECK(result == 1);
    }
    CHECK(f.settings.Dword(L"VX") == (Settings::kDefault & ~agile));
    CHECK(f.app.userDialogs.GetCount() == 0);
    CHECK(GetFocus() == edit.GetSafeHwnd());

    CHECK_FALSE(CUseAdvancedNote(f.app.userDialogs, Notes::kAgileMode, &f.window).ShouldShow());
    CHECK(CUseAdvancedNote(f.app.userDialogs, Notes::kMinimalView, &f.window).ShouldShow());

    SUBCASE("closing it unchecked, here by the caption's close command, switches it on again") {
        CUseAdvancedNote note(f.app.userDialogs, Notes::kAgileMode, &f.window);
        const INT_PTR result = RunNote(note, kNote,
                                       {kNote.Opened(), Do([] {
                                            Driver::Chord({VK_MENU, VK_F4});
                                        }),
                                        Closed(kNote)});
        CHECK(result == 1);
        CHECK(f.settings.Dword(L"VX") == Settings::kDefault);
    }
    SUBCASE("a note that the main window closes ends with 0 and writes nothing") {
        f.settings.SetDword(L"VX", Settings::kDefault & ~Settings::kNoteMinimalView);
        CUseAdvancedNote note(f.app.userDialogs, Notes::kAgileMode, &f.window);
        const INT_PTR result =
            RunNote(note, kNote,
                    {kNote.Opened(), ClickOn(kNote, IDC_NOTE_DONT_SHOW), Checked(kNote), Do([&] {
                         const auto lock = f.app.userDialogs.Lock();
                         (*f.app.userDialogs.GetAt(0))->Close();
                     }),
                     Closed(kNote)});
        CHECK(result == 0);
        CHECK(f.settings.Dword(L"VX") == (Settings::kDefault & ~Settings::kNoteMinimalView));
    }
}

TEST_CASE("a note with an unreadable settings value shows, and its OK writes the default with its bit") {
    AppWithMainWindow f;
    const WORD shortValue = 7;
    f.settings.SetRaw(L"VX", REG_DWORD, &shortValue, sizeof shortValue);
    CUseAdvancedNote note(f.app.userDialogs, Notes::kNoTitleBar, &f.window);
    REQUIRE(note.ShouldShow());
    const INT_PTR result = RunNote(note, kNote,
                                   {kNote.Opened(), ClickOn(kNote, IDC_NOTE_DONT_SHOW), Checked(kNote),
                                    ClickOn(kNote, IDC_NOTE_OK), Closed(kNote)});
    CHECK(result == 1);
    CHECK(f.settings.Dword(L"VX") == (Settings::kDefault & ~Settings::kNoteNoTitleBar));
}

TEST_CASE("a note without class shows at once, without the box, its buttons in the middle") {
    struct Case {
        const char* name;
        std::function<void(AppWithMainWindow&)> construct;
        const OpenNote& open;
        bool help;
    };
    const Case cases[] = {
        {"an error with its help",
         [](AppWithMainWindow& f) {
             CUseAdvancedNote(f.app.userDialogs, MStringEx<wchar_t>(L"The request failed."), 521, true,
                              &f.window);
         },
         kError, true},
        {"an error without help",
         [](AppWithMainWindow& f) {
             CUseAdvancedNote(f.app.userDialogs,
                              MStringEx<wchar_t>::LoadResourceString(IDS_NOTE_SOUNDS_APPLET_FAILED), 0, false,
                              &f.window);
         },
         kError, false},
        {"the storage failure",
         [](AppWithMainWindow& f) { CUseAdvancedNote(f.app.userDialogs, Notes::kStorageFailed, &f.window); },
         kError, true},
        {"the Windows Volume information",
         [](AppWithMainWindow& f) {
             CUseAdvancedNote(f.app.userDialogs, CUseAdvancedNote::WindowsVolumeNote{}, &f.window);
         },
         kNote, true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        AppWithMainWindow f;
        const OpenNote& open = c.open;
        ShowNote([&] { c.construct(f); }, open,
                 {open.Opened(), Do([&] {
                      CHECK_FALSE(open.Shows(IDC_NOTE_DONT_SHOW));
                      CHECK_FALSE(open.Shows(IDC_NOTE_HINT));
                      CHECK(open.Shows(IDC_NOTE_HELP) == c.help);
                      const RECT ok = WindowRect(open.Item(IDC_NOTE_OK));
                      const int left = c.help ? WindowRect(open.Item(IDC_NOTE_HELP)).left : ok.left;
                      RECT client{};
                      GetClientRect(open.Window(), &client);
                      MapWindowPoints(open.Window(), nullptr, reinterpret_cast<POINT*>(&client), 2);
                      CHECK(std::abs((left + ok.right) / 2 - CentreOf(client).x) <= 1);
                  }),
                  ClickOn(open, IDC_NOTE_OK), Closed(open)});
        CHECK_FALSE(f.settings.Has(L"VX"));
        CHECK(f.app.userDialogs.GetCount() == 0);
    }
}

TEST_CASE("the display-resolution note has its class and no help") {
    AppWithMainWindow f;
    CUseAdvancedNote note(f.app.userDialogs, CUseAdvancedNote::DisplayResolutionNote{},
                          MStringEx<wchar_t>(L"Volarix requires 100% (96 DPI) display resolution."));
    REQUIRE(note.ShouldShow());
    const INT_PTR result = RunNote(note, kNote,
                                   {kNote.Opened(), Do([] {
                                        CHECK(kNote.Shows(IDC_NOTE_DONT_SHOW));
                                        CHECK_FALSE(kNote.Shows(IDC_NOTE_HELP));
                                    }),
                                    ClickOn(kNote, IDC_NOTE_DONT_SHOW), Checked(kNote),
                                    ClickOn(kNote, IDC_NOTE_OK), Closed(kNote)});
    CHECK(result == 1);
    CHECK(f.settings.Dword(L"VX") == (Settings::kDefault & ~Settings::kNoteDisplayResolution));
}

TEST_CASE("a note fits its height to its text, moving both its edges") {
    struct Fitted {
        RECT window, text, ok, box;
        int clientBottom;
    };
    const auto fit = [](int textId) {
        AppWithMainWindow f;
        Fitted fitted{};
        CUseAdvancedNote note(f.app.userDialogs, Settings::kNoteRestoreAllSettings, textId, 519, &f.window);
        RunNote(note, kNote,
                {kNote.Opened(), Do([&] {
                     fitted = {WindowRect(kNote.Window()), WindowRect(kNote.Item(IDC_NOTE_TEXT)),
                               WindowRect(kNote.Item(IDC_NOTE_OK)),
                               WindowRect(kNote.Item(IDC_NOTE_DONT_SHOW)), 0};
                     RECT client{};
                     GetClientRect(kNote.Window(), &client);
                     MapWindowPoints(kNote.Window(), nullptr, reinterpret_cast<POINT*>(&client), 2);
                     fitted.clientBottom = client.bottom;
                 }),
                 ClickOn(kNote, IDC_NOTE_OK), Closed(kNote)});
        return fitted;
    };
    const Fitted shortText = fit(IDS_NOTE_STORAGE_FAILED);
    const Fitted longText = fit(IDS_NOTE_NO_TITLE_BAR);
    const auto height = [](const RECT& r) { return r.bottom - r.top; };

    CHECK(height(longText.text) > height(shortText.text) + 3 * 13);
    CHECK(height(longText.window) - height(shortText.window) ==
          height(longText.text) - height(shortText.text));
    CHECK(std::abs(CentreOf(longText.window).y - CentreOf(shortText.window).y) <= 1);
    for (const Fitted& f : {shortText, longText}) {
        CHECK(f.box.top - f.text.bottom == longText.box.top - longText.text.bottom);
        CHECK(f.clientBottom - f.ok.bottom == longText.clientBottom - longText.ok.bottom);
        CHECK(height(f.text) >= GetSystemMetrics(SM_CYICON));
    }
}

TEST_CASE("a note that opens under the context menu's popup leaves the main window active") {
    AppWithMainWindow f;
    CInfoHelpWnd menuPopup(4, 2, 3, 2);
    REQUIRE(menuPopup.Create(IDD_INFO_POPUP, &f.window));
    menuPopup.SetupFonts(WS_DLGFRAME, 1, 700);
    menuPopup.ShowForWindow(f.window, {0, 0, 1}, L"Sound card - Playback", f.window, true);
    menuPopup.ShowNoActivate();
    REQUIRE(IsWindowVisible(menuPopup));
    CUseAdvancedNote::SetMenuInfoPopup(menuPopup);

    CUseAdvancedNote note(f.app.userDialogs, Notes::kMinimalView, &f.window);
    const INT_PTR result =
        RunNote(note, kNote,
                {kNote.Opened(), [&] { return GetForegroundWindow() == f.window.GetSafeHwnd(); },
                 Do([&] { note.Close(); }), Closed(kNote)});
    CHECK(result == 0);
    CUseAdvancedNote::SetMenuInfoPopup(nullptr);
}
