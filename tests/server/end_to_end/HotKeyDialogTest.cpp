// The hot-key dialog of the shipped server, driven from outside: opened from the tray menu, the
// key chosen with the real mouse and keyboard, what it stores and registers, Cancel, and its
// questions.
#include <doctest/doctest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/shared/RegistryKey.h"
#include "resources/vxserver/HotKeyDialogIds.h"
#include "tests/server/end_to_end/NotificationArea.h"
#include "tests/server/end_to_end/ServerFixture.h"
#include "tests/support/Input.h"

using Input::PressTogether;

namespace {

constexpr const wchar_t* kCaption = L"Volarix - Select a Hot Key for Starting Volarix";
constexpr const wchar_t* kQuestionCaption = L"Volarix Server (VXServer)";
constexpr UINT kHotKeyCommand = 406;
constexpr UINT kShutDownCommand = 402;

// The boxes and the list, as the dialog shows them.
struct Shown {
    bool ctrl, alt, shift, atCursor, autoExit;
    std::wstring key, seconds;
    bool choiceEnabled; // the key list, its label, both options and "seconds"
    bool secondsEnabled;
    bool operator==(const Shown&) const = default;
};

bool Checked(HWND dialog, int id) {
    return SendMessageW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

Shown ShownIn(HWND dialog) {
    const int choice[] = {IDC_HOT_KEY_LIST, IDC_HOT_KEY_LABEL, IDC_HOT_KEY_AT_CURSOR, IDC_HOT_KEY_AUTO_EXIT,
                          IDC_HOT_KEY_SECONDS_LABEL};
    return {Checked(dialog, IDC_HOT_KEY_CTRL),
            Checked(dialog, IDC_HOT_KEY_ALT),
            Checked(dialog, IDC_HOT_KEY_SHIFT),
            Checked(dialog, IDC_HOT_KEY_AT_CURSOR),
            Checked(dialog, IDC_HOT_KEY_AUTO_EXIT),
            ControlText(dialog, IDC_HOT_KEY_LIST),
            ControlText(dialog, IDC_HOT_KEY_SECONDS),
            std::all_of(std::begin(choice), std::end(choice), [&](int id) { return Enabled(dialog, id); }),
            Enabled(dialog, IDC_HOT_KEY_SECONDS)};
}

std::optional<DWORD> StoredHotKey() {
    return RegistryKey::Open(HKEY_CURRENT_USER, kSettingsKey, KEY_QUERY_VALUE).ReadBinary<DWORD>(L"HKDD");
}

void PressButton(HWND dialog, int id) {
    PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

bool OnScreen(HWND window) {
    RECT rect{};
    return GetWindowRect(window, &rect) && rect.left >= 0 && rect.top >= 0 &&
           rect.right <= GetSystemMetrics(SM_CXSCREEN) && rect.bottom <= GetSystemMetrics(SM_CYSCREEN);
}

POINT CentreOf(const RECT& rect) {
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// A box is clicked on its square, at its left end; true once it has turned.
bool ClickBox(HWND dialog, int id) {
    const bool before = Checked(dialog, id);
    RECT box{};
    GetWindowRect(GetDlgItem(dialog, id), &box);
    Input::Click({box.left + 5, (box.top + box.bottom) / 2}, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    return WaitUntil([&] { return Checked(dialog, id) != before; });
}

void Type(const std::vector<WORD>& keys) {
    for (const WORD key : keys) PressTogether({key});
}

// The dialog, opened the way the user opens it: a right click on the icon, then Hot Key.
HWND OpenFromTrayMenu(const ServerProcess& server) {
    std::optional<TrayIconSeen> icon;
    if (!WaitUntil([&] { return (icon = FindTrayIcon()).has_value(); })) return nullptr;
    Input::Click(CentreOf(icon->screen), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    if (!WaitUntil([] {
            const HWND menu = FindWindowW(L"#32768", nullptr);
            return menu && IsWindowVisible(menu);
        }))
        return nullptr;
    Type({'K'});
    return WaitForShownWindow(server.Id(), kCaption);
}

HWND Open(const ServerProcess& server) {
    server.Command(kHotKeyCommand);
    return WaitForShownWindow(server.Id(), kCaption);
}

bool Closes(HWND dialog) {
    return WaitUntil([&] { return !IsWindow(dialog); });
}

// The launches that the hot key made, by their options after the program folder.
std::vector<std::wstring> HotKeyLaunches(const ServerInstallation& install) {
    std::vector<std::wstring> options;
    const std::wstring start = L"\"*/P:" + install.Folder() + L"*\"\"*/H:FromHotKey*\"";
    for (const Launch& launch : install.Launches())
        if (launch.commandLine.starts_with(start)) options.push_back(launch.commandLine.substr(start.size()));
    return options;
}

} // namespace

TEST_CASE("the dialog shows the saved choice, and without one no modifier, \"A\" and nothing to choose") {
    const struct {
        std::optional<DWORD> stored;
        Shown shown;
    } kCases[] = {
        {std::nullopt, {false, false, false, true, false, L"A", L"3", false, false}},
        {0xD000054B, {true, true, false, true, false, L"K", L"5", true, false}},
        {0x28000978, {false, false, true, false, true, L"F9", L"9", true, true}},
        {0x20000A2A, {false, false, true, false, false, L"Print", L"3", true, false}}, // not "Print Screen"
        {0xE0000007, {true, true, true, false, false, L"A", L"3", true, false}}, // no such key in the list
    };
    for (const auto& [stored, shown] : kCases) {
        CAPTURE(stored.value_or(0));
        ServerFixture f;
        if (stored) StoreHotKeySettings(*stored);
        ServerProcess server(f.install, L"");
        REQUIRE(server.WaitUntilRunning());
        const HWND dialog = Open(server);
        REQUIRE(dialog);
        CHECK(ShownIn(dialog) == shown);
        CHECK(SendDlgItemMessageW(dialog, IDC_HOT_KEY_LIST, CB_GETCOUNT, 0, 0) == 130);
        CHECK(FocusOf(dialog) == GetDlgItem(dialog, IDC_HOT_KEY_OK));
        // Asked for again, the open dialog only comes back onto the screen.
        SetWindowPos(dialog, nullptr, -2000, -2000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        server.Command(kHotKeyCommand);
        CHECK(WaitUntil([&] { return OnScreen(dialog); }));
        CHECK(WaitForShownWindow(server.Id(), kCaption) == dialog);
    }
}

TEST_CASE("a hot key chosen with the mouse and the keyboard opens the main program at once, and after a "
          "restart") {
    ServerFixture f;
    {
        ServerProcess server(f.install, L"");
        REQUIRE(server.WaitUntilRunning());
        const HWND dialog = OpenFromTrayMenu(server);
        REQUIRE(dialog);
        REQUIRE(ClickBox(dialog, IDC_HOT_KEY_CTRL));
        REQUIRE(ClickBox(dialog, IDC_HOT_KEY_ALT));
        REQUIRE(WaitUntil([&] { return ShownIn(dialog).choiceEnabled; }));
        // From Alt: past Shift to the list, K; past the cursor option to auto-exit, on; into the
        // seconds, which Tab selects, 5; Enter is OK.
        Type({VK_TAB, VK_TAB, 'K', VK_TAB, VK_TAB, VK_SPACE, VK_TAB, '5', VK_RETURN});
        REQUIRE(Closes(dialog));
        CHECK(StoredHotKey() == 0xD800054Bu); // Ctrl, Alt, at the cursor, auto-exit, 5 seconds, K

        PressTogether({VK_CONTROL, VK_MENU, 'K'});
        REQUIRE(WaitUntil([&] { return HotKeyLaunches(f.install).size() == 1; }));
        server.Command(kShutDownCommand);
        REQUIRE(server.WaitForExit());
    }
    ServerProcess again(f.install, L"");
    REQUIRE(again.WaitUntilRunning());
    // The restarted server registers the stored key during its start-up, which a press may still
    // beat: a press before it reaches nothing, so the key is pressed until it launches.
    REQUIRE(WaitUntil([&] {
        PressTogether({VK_CONTROL, VK_MENU, 'K'});
        return WaitUntil([&] { return HotKeyLaunches(f.install).size() >= 2; }, 3000);
    }));
    for (const std::wstring& options : HotKeyLaunches(f.install))
        CHECK(options == L"\"*/O:Cursor*\"\"*/E:Auto*\"\"*/D:5*\"");
}

TEST_CASE("while the dialog is open the hot key starts nothing; Cancel brings back the saved choice, also "
          "options that a question kept") {
    ServerFixture f;
    StoreHotKeySettings(0xD000054B); // Ctrl+Alt+K, at the cursor, 5 seconds
    ServerProcess server(f.install, L"");
    REQUIRE(server.WaitUntilRunning());
    const HWND dialog = Open(server);
    REQUIRE(dialog);
    PressTogether({VK_CONTROL, VK_MENU, 'K'});
    REQUIRE(ClickBox(dialog, IDC_HOT_KEY_AT_CURSOR));
    REQUIRE(ClickBox(dialog, IDC_HOT_KEY_AUTO_EXIT));
    REQUIRE(ClickBox(dialog, IDC_HOT_KEY_ALT));
    REQUIRE(WaitUntil([&] { return !ShownIn(dialog).alt; }));
    // Ctrl alone is asked about; going back to the dialog keeps its options for the hot key.
    PressButton(dialog, IDC_HOT_KEY_OK);
    const MessageBoxSeen asked = WaitForMessageBox(kQuestionCaption);
    REQUIRE(asked);
    PressButton(asked.window, IDYES);
    REQUIRE(WaitUntil([&] { return !IsWindow(asked.window); }));
    PressTogether({VK_ESCAPE});
    REQUIRE(Closes(dialog));
    CHECK(StoredHotKey() == 0xD000054Bu);

    PressTogether({VK_CONTROL, VK_MENU, 'K'});
    REQUIRE(WaitUntil([&] { return !HotKeyLaunches(f.install).empty(); }));
    server.Command(kShutDownCommand);
    REQUIRE(server.WaitForExit());
    const std::vector<std::wstring> launches = HotKeyLaunches(f.install);
    REQUIRE(launches.size() == 1); // the press while the dialog was open started nothing
    CHECK(launches[0] == L"\"*/O:Cursor*\"\"*/E:User*\"\"*/D:5*\"");
}

TEST_CASE("a single modifier is asked about, no modifier saves only the key, and a key that another program "
          "holds keeps the dialog open") {
    ServerFixture f;
    ServerProcess server(f.install, L"");
    REQUIRE(server.WaitUntilRunning());

    SUBCASE("Ctrl, Alt or Shift alone: Yes goes back to the dialog, No saves and registers") {
        const struct {
            int box;
            const wchar_t* question;
            DWORD stored;
        } kCases[] = {
            {IDC_HOT_KEY_CTRL,
             L"Ctrl + [key] are common key combinations used by Windows and other applications as shortcuts "
             L"for "
             L"various operations. Choosing only the Ctrl key as hot key modifier to control Volarix may be "
             L"disruptive to your other work.\n\nWould you like to add the Alt and/or the Shift keys as "
             L"additional hot key modifiers?",
             0x90000341},
            {IDC_HOT_KEY_ALT,
             L"Alt + [key] are common key combinations used by Windows and other applications as shortcuts "
             L"for "
             L"various operations. Choosing only the Alt key as hot key modifier to control Volarix may be "
             L"disruptive to your other work.\n\nWould you like to add the Ctrl and/or the Shift keys as "
             L"additional hot key modifiers?",
             0x50000341},
            {IDC_HOT_KEY_SHIFT,
             L"Choosing the Shift key as the only hot key modifier to control Volarix may be disruptive to "
             L"your "
             L"other work.\n\n Would you like to add the Ctrl and/or the Alt keys as additional hot key "
             L"modifiers?",
             0x30000341},
        };
        for (const auto& [box, question, stored] : kCases) {
            CAPTURE(stored);
            StoreHotKeySettings(0x10000341); // no modifier: the dialog opens without one
            const HWND dialog = Open(server);
            REQUIRE(dialog);
            REQUIRE(ClickBox(dialog, box));
            REQUIRE(WaitUntil([&] { return ShownIn(dialog).choiceEnabled; }));
            PressButton(dialog, IDC_HOT_KEY_OK);
            MessageBoxSeen asked = WaitForMessageBox(kQuestionCaption);
            REQUIRE(asked);
            CHECK(asked.text == question);
            PressButton(asked.window, IDYES);
            REQUIRE(WaitUntil([&] { return !IsWindow(asked.window); }));
            CHECK(IsWindow(dialog));
            CHECK(StoredHotKey() != stored);

            PressButton(dialog, IDC_HOT_KEY_OK);
            asked = WaitForMessageBox(kQuestionCaption);
            REQUIRE(asked);
            PressButton(asked.window, IDNO);
            REQUIRE(Closes(dialog));
            CHECK(StoredHotKey() == stored);
        }
        PressTogether({VK_SHIFT, 'A'});
        CHECK(WaitUntil([&] { return HotKeyLaunches(f.install).size() == 1; }));
    }

    SUBCASE(
        "no modifier saves the key and the options, with an empty seconds box as 0, and registers nothing") {
        StoreHotKeySettings(0xD800054B); // Ctrl+Alt+K, at the cursor, auto-exit, 5 seconds
        const HWND dialog = Open(server);
        REQUIRE(dialog);
        REQUIRE(ClickBox(dialog, IDC_HOT_KEY_CTRL));
        REQUIRE(ClickBox(dialog, IDC_HOT_KEY_ALT));
        REQUIRE(WaitUntil([&] { return !ShownIn(dialog).choiceEnabled; }));
        SetDlgItemTextW(dialog, IDC_HOT_KEY_SECONDS, L"");
        PressButton(dialog, IDC_HOT_KEY_OK);
        REQUIRE(Closes(dialog));
        CHECK(StoredHotKey() == 0x1800004Bu);
        PressTogether({VK_CONTROL, VK_MENU, 'K'});
        server.Command(kShutDownCommand); // a registered key's message would wait ahead of it
        REQUIRE(server.WaitForExit());
        CHECK(HotKeyLaunches(f.install).empty());
    }

    SUBCASE("a combination that another program holds is reported, and nothing is saved") {
        REQUIRE(RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_SHIFT, 'A'));
        const HWND dialog = Open(server);
        REQUIRE(dialog);
        REQUIRE(ClickBox(dialog, IDC_HOT_KEY_CTRL));
        REQUIRE(ClickBox(dialog, IDC_HOT_KEY_SHIFT));
        REQUIRE(WaitUntil([&] { return ShownIn(dialog).ctrl && ShownIn(dialog).shift; }));
        PressButton(dialog, IDC_HOT_KEY_OK);
        const MessageBoxSeen refused = WaitForMessageBox(kQuestionCaption);
        UnregisterHotKey(nullptr, 1);
        REQUIRE(refused);
        CHECK(refused.text.starts_with(L"Hot key could not be set because: "));
        CHECK(refused.text.size() > std::wstring(L"Hot key could not be set because: ").size());
        Dismiss(refused);
        CHECK(IsWindow(dialog));
        CHECK_FALSE(StoredHotKey());
        PressButton(dialog, IDC_HOT_KEY_CANCEL);
        CHECK(Closes(dialog));
    }
}
