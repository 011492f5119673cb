// The server's start: one per user, the main programs that its command line asks for, and the
// compatibility layer. A main program that cannot be started is reported in the error dialog
// (ErrorDialogTest.cpp).
#include <doctest/doctest.h>

#include "app/shared/NamedObjects.h"
#include "tests/server/end_to_end/ServerFixture.h"
#include "tests/support/Installation.h"

namespace {

// What a main program started from the server's command line is told.
std::wstring CommandLineStart(const ServerInstallation& install) {
    return L"\"*/P:" + install.Folder() + L"*\"\"*/H:FromCmdLine*\"\"*/O:Default*\"\"*/E:User*\"";
}

std::wstring WithoutTrailingBackslash(std::wstring folder) {
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}

} // namespace

TEST_CASE("a second server says that one runs and ends, and the first one goes on") {
    ServerFixture f;
    ServerProcess first(f.install, L"");
    REQUIRE(first.WaitUntilRunning());
    CHECK(f.card.OpenHandles(first.Id()) == 2); // every sound device, watched by the hidden dialog

    ServerProcess second(f.install, L"");
    const MessageBoxSeen box = WaitForServerMessage();
    REQUIRE(box);
    CHECK(box.processId == second.Id());
    CHECK(box.text ==
          L"VXServer is already running. Please review the help if you require information about the "
          L"Volarix icon in the System Notification Area.");
    Dismiss(box);
    CHECK(second.WaitForExit());
    CHECK(f.card.OpenHandles(second.Id()) == 0);
    CHECK(first.WaitUntilRunning());
    CHECK(f.install.Launches().empty());
}

TEST_CASE("the server starts as many main programs as its command line asks for, at most 22") {
    const struct {
        const wchar_t* arguments;
        std::size_t starts;
    } kCases[] = {
        {L"", 0},
        {L"\"*/S:0*\"", 0},
        {L"\"*/S:-1*\"", 0},
        {L"\"*/S:two*\"", 0},
        {L"\"*/S:+2*\"", 2},
        {L"\"*/P:C:\\elsewhere\\*\"\"*/S:1*\"", 1},
        {L"\"*/S:30*\"", 22},
        {L"\"*/S:99999999999*\"", 22},
    };
    for (const auto& [arguments, starts] : kCases) {
        CAPTURE(std::wstring(arguments));
        ServerFixture f;
        ServerProcess server(f.install, arguments);
        REQUIRE(server.WaitUntilRunning());
        server.Command(402); // Shut Down, after the starts
        REQUIRE(server.WaitForExit());
        const std::vector<Launch> launches = f.install.Launches();
        CHECK(launches.size() == starts);
        for (const Launch& launch : launches) {
            CHECK(launch.commandLine == CommandLineStart(f.install));
            CHECK(WithoutTrailingBackslash(launch.currentDirectory) ==
                  WithoutTrailingBackslash(f.install.Folder()));
            CHECK(launch.endedBy == L"quit-all");
        }
    }
}

TEST_CASE("on Windows above version 5 the server asks for the compatibility layer, and never starts itself "
          "in a loop") {
    ServerFixture f;
    const ReportedWindowsVersion windows7(L"VXServer.exe", L"win7");
    ServerProcess first(f.install, L"\"*/S:1*\"");
    // It writes the layer for both programs, starts itself again under it and ends.
    REQUIRE(first.WaitForExit());
    CHECK(CompatibilityLayerOf(f.install.ServerPath()) == L"WIN2000");
    CHECK(CompatibilityLayerOf(f.install.MainProgramPath()) == L"WIN2000");

    // Where the system does not apply the layer, the new server says so once and goes on.
    std::vector<ProcessEntry> servers;
    REQUIRE(WaitUntil([&] { return (servers = FindProcesses(L"VXServer.exe")).size() == 1; }));
    CHECK(servers[0].parentId == first.Id());
    const std::optional<StartInfo> restarted = ReadStartInfo(servers[0].id);
    REQUIRE(restarted);
    CHECK(restarted->commandLine == L"\"*/S:1*\"");
    const MessageBoxSeen box = WaitForServerMessage();
    REQUIRE(box);
    CHECK(box.processId == servers[0].id);
    CHECK(box.text == L"Volarix could not establish the required compatibility mode. Please set '" +
                          f.install.ServerPath() + L"' to run in Windows 2000 compatibility mode.");
    Dismiss(box);
    REQUIRE(WaitUntil([&] { return f.install.Launches().size() == 1; }));
    CHECK(FindProcesses(L"VXServer.exe").size() == 1);
    CHECK(ProbeServer() == ServerState::Running);

    // Its end takes both values away.
    EndEveryInstance();
    CHECK(CompatibilityLayerOf(f.install.ServerPath()).empty());
    CHECK(CompatibilityLayerOf(f.install.MainProgramPath()).empty());
}
