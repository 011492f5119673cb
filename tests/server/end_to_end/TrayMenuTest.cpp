// The icon's menu and its commands, driven from outside.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "tests/server/end_to_end/NotificationArea.h"
#include "tests/server/end_to_end/ServerFixture.h"
#include "tests/support/Input.h"

namespace {

HWND OpenMenu() {
    HWND found = nullptr;
    WaitUntil([&] {
        found = FindWindowW(L"#32768", nullptr);
        return found && IsWindowVisible(found);
    });
    return found;
}

void Key(WORD key) {
    Input::PressKey(key);
}

void RightClick(const RECT& at) {
    Input::Click({(at.left + at.right) / 2, (at.top + at.bottom) / 2}, MOUSEEVENTF_RIGHTDOWN,
                 MOUSEEVENTF_RIGHTUP);
}

// A right click near the one before it, within the double-click time, is a double click, which
// opens no menu; clicks that alternate between two corners of the icon stay single.
POINT IconCorner(const RECT& icon, bool topLeft) {
    return topLeft ? POINT{icon.left + 2, icon.top + 2} : POINT{icon.right - 3, icon.bottom - 3};
}

// The menus of the process that show, a submenu before the menu that opened it.
std::vector<HWND> ShownMenus(DWORD processId) {
    return WindowsOf(processId, [](HWND window) {
        wchar_t name[8] = {};
        return GetClassNameW(window, name, 8) && std::wstring(name) == L"#32768" && IsWindowVisible(window);
    });
}

// Escape closes the innermost menu. Each key waits until the menu before it has gone: a key
// pressed while the server is still busy stays in its queue and closes the next menu it opens.
bool CloseMenus(DWORD processId) {
    for (std::size_t open; (open = ShownMenus(processId).size()) > 0;) {
        Key(VK_ESCAPE);
        if (!WaitUntil([&] { return ShownMenus(processId).size() < open; })) return false;
    }
    return true;
}

} // namespace

TEST_CASE("a right click opens the menu, whose Launch starts the main program from the tray") {
    ServerFixture f;
    ServerProcess server(f.install, L"");
    REQUIRE(server.WaitUntilRunning());
    std::optional<TrayIconSeen> icon;
    REQUIRE(WaitUntil([&] { return (icon = FindTrayIcon()).has_value(); }));
    RightClick(icon->screen);
    REQUIRE(OpenMenu());
    Key('E'); // Exit All is greyed while no main program runs: the key does nothing
    Key('L');
    REQUIRE(WaitUntil([&] { return f.install.Launches().size() == 1; }));
    CHECK(f.install.Launches()[0].commandLine ==
          L"\"*/P:" + f.install.Folder() + L"*\"\"*/H:FromSysTrayMenu*\"\"*/O:Default*\"\"*/E:User*\"");
    CHECK(f.install.Launches()[0].endedBy.empty());
}

TEST_CASE("F1 on an item of the menu opens the help at the item's topic, on the submenu at the submenu's") {
    const struct {
        const char* item;
        std::vector<WORD> keys; // from the menu as it opens, with nothing selected
        int topic;
    } kCases[] = {
        {"Help", {VK_DOWN}, 65940},
        {"Launch", {VK_UP}, 65936},
        {"Exit All, greyed", {VK_UP, VK_UP}, 65937},
        {"Shut Down", {VK_UP, VK_UP, VK_UP}, 65938},
        {"Proceed", {VK_UP, VK_UP, VK_UP, VK_RIGHT}, 65938},
    };
    ServerFixture f;
    f.install.AddHelpViewer();
    ServerProcess server(f.install, L"");
    REQUIRE(server.WaitUntilRunning());
    std::optional<TrayIconSeen> icon;
    REQUIRE(WaitUntil([&] { return (icon = FindTrayIcon()).has_value(); }));
    bool topLeft = false;
    for (const auto& [item, keys, topic] : kCases) {
        CAPTURE(std::string(item));
        Input::Click(IconCorner(icon->screen, topLeft = !topLeft), MOUSEEVENTF_RIGHTDOWN,
                     MOUSEEVENTF_RIGHTUP);
        const HWND menu = OpenMenu();
        REQUIRE(menu);
        for (const WORD key : keys) Key(key);
        Key(VK_F1);
        std::vector<DWORD> viewers;
        REQUIRE(WaitUntil([&] { return !(viewers = ChildrenNamed(server.Id(), L"hh.exe")).empty(); }));
        for (const DWORD id : viewers) {
            const auto info = ReadStartInfo(id);
            REQUIRE(info);
            CHECK(info->commandLine == L"hh.exe -mapid " + std::to_wstring(topic) + L" ms-its:" +
                                           f.install.Folder() + L"Volarix.chm");
            EndProcess(id);
        }
        // F1 leaves the menu open.
        CHECK(IsWindowVisible(menu));
        REQUIRE(CloseMenus(server.Id()));
    }
}

TEST_CASE("System Sound starts the sound applet and Help reports the missing help file") {
    ServerFixture f;
    ServerProcess server(f.install, L"");
    REQUIRE(server.WaitUntilRunning());

    server.Command(403);
    std::vector<DWORD> applets;
    REQUIRE(WaitUntil([&] { return !(applets = ChildrenNamed(server.Id(), L"control.exe")).empty(); }));
    for (const DWORD id : applets) {
        const auto info = ReadStartInfo(id);
        REQUIRE(info);
        CHECK(info->commandLine == L" mmsys.cpl");
        EndProcess(id);
    }

    server.Command(404);
    const HWND error = WaitForShownWindow(server.Id(), L"Error - Volarix");
    REQUIRE(error);
    PostMessageW(error, WM_SYSCOMMAND, SC_CLOSE, 0);
    CHECK(WaitUntil([&] { return !IsWindow(error); }));
    CHECK(server.WaitUntilRunning());
}
