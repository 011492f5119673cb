// The icon's menu and its commands, driven from outside.
#include <doctest/doctest.h>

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

std::vector<DWORD> ChildrenNamed(DWORD parent, const wchar_t* exeName) {
    std::vector<DWORD> children;
    for (const ProcessEntry& entry : FindProcesses(exeName))
        if (entry.parentId == parent) children.push_back(entry.id);
    return children;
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

TEST_CASE("System Sound starts the sound applet and Help reports the missing help file") {
    ServerFixture f;
    ServerProcess server(f.install, L"");
    REQUIRE(server.WaitUntilRunning());

    server.Command(403);
    std::vector<DWORD> applets;
    REQUIRE(WaitUntil([&] { return !(applets = ChildrenNamed(server.Id(), L"control.exe")).empty(); }));
    for (const DWORD id : applets) {
        const MHandle applet(OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, FALSE, id));
        const auto info = ReadStartInfo(id);
        REQUIRE(info);
        CHECK(info->commandLine == L" mmsys.cpl");
        TerminateProcess(applet.Get(), 0);
    }

    server.Command(404);
    const HWND error = WaitForShownWindow(server.Id(), L"Error - Volarix");
    REQUIRE(error);
    PostMessageW(error, WM_SYSCOMMAND, SC_CLOSE, 0);
    CHECK(WaitUntil([&] { return !IsWindow(error); }));
    CHECK(server.WaitUntilRunning());
}
