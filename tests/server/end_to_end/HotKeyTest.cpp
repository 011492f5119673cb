// The stored hot key, pressed with real key events, starts the main program with its options.
#include <doctest/doctest.h>

#include <vector>

#include "tests/server/end_to_end/ServerFixture.h"
#include "tests/support/Input.h"

using Input::PressTogether;

TEST_CASE("the stored hot key starts the main program at the cursor or not, with auto-exit or not") {
    const struct {
        DWORD stored;
        std::vector<WORD> keys;
        const wchar_t* options; // after the program folder
    } kCases[] = {
        // Ctrl+Alt+K, at the cursor, 5 seconds
        {0xD000054B,
         {VK_CONTROL, VK_MENU, 'K'},
         L"\"*/H:FromHotKey*\"\"*/O:Cursor*\"\"*/E:User*\"\"*/D:5*\""},
        // Shift+Alt+F9, auto-exit, seconds out of range: 3
        {0x68000C78,
         {VK_SHIFT, VK_MENU, VK_F9},
         L"\"*/H:FromHotKey*\"\"*/O:Default*\"\"*/E:Auto*\"\"*/D:3*\""},
    };
    for (const auto& [stored, keys, options] : kCases) {
        CAPTURE(stored);
        ServerFixture f;
        StoreHotKeySettings(stored);
        ServerProcess server(f.install, L"");
        REQUIRE(server.WaitUntilRunning());
        // The server registers the key at the end of its start, which an idle process does not
        // prove to be over: a press before it reaches nothing, so the key is pressed until it
        // launches.
        REQUIRE(WaitUntil([&] {
            PressTogether(keys);
            return WaitUntil([&] { return !f.install.Launches().empty(); }, 5000);
        }));
        server.Command(402);

        REQUIRE(server.WaitForExit());
        const std::vector<Launch> launches = f.install.Launches();
        REQUIRE_FALSE(launches.empty());
        for (const Launch& launch : launches)
            CHECK(launch.commandLine == L"\"*/P:" + f.install.Folder() + L"*\"" + options);
    }
}

TEST_CASE("without a modifier there is no hot key") {
    ServerFixture f;
    StoreHotKeySettings(0x1000034B); // K alone
    // The start-up posts its own launch before it registers the key, and the launch is handled
    // only after the start-up: once it is there, the registration step is over.
    ServerProcess server(f.install, L"\"*/S:1*\"");
    REQUIRE(server.WaitUntilRunning());
    REQUIRE(WaitUntil([&] { return f.install.Launches().size() == 1; }));
    PressTogether({'K'});
    server.Command(402); // a registered key's message would wait ahead of it
    REQUIRE(server.WaitForExit());
    CHECK(f.install.Launches().size() == 1);
}
