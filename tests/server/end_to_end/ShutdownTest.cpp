// How the server ends: Shut Down and the end of the session with Exit All, Exit All alone, a main
// program that does not answer, an uninstaller's request, and a change in the number of devices.
#include <doctest/doctest.h>

#include "app/shared/NamedObjects.h"
#include "tests/server/end_to_end/ServerFixture.h"

namespace {

bool IsSet(const MHandle& event) {
    return WaitForSingleObject(event.Get(), 0) == WAIT_OBJECT_0;
}

bool OnlyLaunchEndedBy(const ServerInstallation& install, const wchar_t* reason) {
    const std::vector<Launch> launches = install.Launches();
    return launches.size() == 1 && launches[0].endedBy == reason;
}

} // namespace

TEST_CASE("Shut Down and the end of the session close every main program before the server ends") {
    const struct {
        const char* trigger;
        void (*end)(const ServerProcess&);
    } kCases[] = {
        {"Shut Down", [](const ServerProcess& server) { server.Command(402); }},
        {"end of session",
         [](const ServerProcess& server) {
             DWORD_PTR result = 0;
             SendMessageTimeoutW(server.Dialog(), WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 30000, &result);
         }},
    };
    for (const auto& [trigger, end] : kCases) {
        CAPTURE(std::string(trigger));
        ServerFixture f;
        const MHandle quitAll = CreateSharedEvent(SharedEvent::QuitAll);
        ServerProcess server(f.install, L"\"*/S:2*\"");
        REQUIRE(WaitUntil([&] { return f.install.Launches().size() == 2; }));
        end(server);
        REQUIRE(server.WaitForExit());
        const std::vector<Launch> launches = f.install.Launches();
        REQUIRE(launches.size() == 2);
        for (const Launch& launch : launches) CHECK(launch.endedBy == L"quit-all");
        CHECK_FALSE(IsSet(quitAll));
        CHECK(FindProcesses(L"VXServer.exe").empty()); // no new server
    }
}

TEST_CASE("Exit All closes every main program and the server goes on") {
    ServerFixture f;
    const MHandle quitAll = CreateSharedEvent(SharedEvent::QuitAll);
    ServerProcess server(f.install, L"\"*/S:1*\"");
    REQUIRE(server.WaitUntilRunning());
    server.Command(401);
    REQUIRE(WaitUntil([&] { return OnlyLaunchEndedBy(f.install, L"quit-all"); }));
    CHECK(server.WaitUntilRunning());
    CHECK_FALSE(IsSet(quitAll)); // main programs started later are not asked to quit
}

TEST_CASE("a main program that does not answer Exit All is given up on after twenty seconds") {
    ServerFixture f;
    f.install.MakeMainProgramStubborn();
    const MHandle quitAll = CreateSharedEvent(SharedEvent::QuitAll);
    ServerProcess server(f.install, L"\"*/S:1*\"");
    REQUIRE(server.WaitUntilRunning());
    server.Command(402);
    REQUIRE(server.WaitForExit(60000));
    const std::vector<Launch> launches = f.install.Launches();
    REQUIRE(launches.size() == 1);
    CHECK(launches[0].endedBy.empty()); // still running
    CHECK_FALSE(IsSet(quitAll));
}

TEST_CASE("an uninstaller sees that the server runs, and its request ends the server without a restart") {
    ServerFixture f;
    const MStringEx<wchar_t> markerName = SharedEventName(SharedEvent::InstanceUninstall);
    const auto instanceMarked = [&] {
        return MHandle(OpenEventW(SYNCHRONIZE, FALSE, markerName.Text())).IsValid();
    };
    CHECK_FALSE(instanceMarked());
    ServerProcess server(f.install, L"\"*/S:1*\"");
    REQUIRE(server.WaitUntilRunning());
    CHECK(instanceMarked());

    const MHandle uninstall = CreateSharedEvent(SharedEvent::UninstallExitAll);
    SetEvent(uninstall.Get());
    REQUIRE(server.WaitForExit());
    REQUIRE(WaitUntil([&] { return OnlyLaunchEndedBy(f.install, L"uninstall"); }));
    ResetEvent(uninstall.Get());
    CHECK(FindProcesses(L"VXServer.exe").empty());
    CHECK_FALSE(instanceMarked());
}

TEST_CASE(
    "a change in the number of sound devices closes the main programs and starts a new server as the old one "
    "was started") {
    ServerFixture f;
    wchar_t elsewhere[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, elsewhere);
    const std::wstring arguments = L"\"*/S:1*\" left alone";
    ServerProcess server(f.install, arguments, elsewhere);
    REQUIRE(server.WaitUntilRunning());
    REQUIRE(WaitUntil([&] { return f.install.Launches().size() == 1; }));

    f.card.AddDevice(L"device \"Dock\"\ndestination \"Dock Out\" type=speakers\nvolume");
    REQUIRE(server.WaitForExit());
    std::vector<ProcessEntry> servers;
    REQUIRE(WaitUntil([&] { return (servers = FindProcesses(L"VXServer.exe")).size() == 1; }));
    CHECK(servers[0].parentId == server.Id());
    const std::optional<StartInfo> restarted = ReadStartInfo(servers[0].id);
    REQUIRE(restarted);
    CHECK(restarted->commandLine == arguments);
    CHECK(restarted->currentDirectory == elsewhere);

    // The new server starts the main program again, as the old one's command line asks.
    REQUIRE(WaitUntil([&] { return f.install.Launches().size() == 2; }));
    int quitByExitAll = 0;
    for (const Launch& launch : f.install.Launches()) quitByExitAll += launch.endedBy == L"quit-all";
    CHECK(quitByExitAll == 1);
    CHECK(f.card.OpenHandles(servers[0].id) == 3);
}
