// The shipped server's release check, against a server on loopback that the prefix's proxy setting
// leads to: what it asks for, what it leaves behind, and a check without an answer at shutdown.
#include <doctest/doctest.h>

#include <string>

#include "server/TempFiles.h"
#include "tests/server/LoopbackHttpServer.h"
#include "tests/server/end_to_end/ServerFixture.h"

namespace {

// The server's folder for its temporary files, as this test program of the same user finds it.
MStringEx<wchar_t> ServerTemporaryFolder() {
    return JoinPath(GetUserDataFolder(MStringEx<wchar_t>(L"Korvanworks"), MStringEx<wchar_t>(L"Volarix"), 4),
                    MStringEx<wchar_t>(L"TemporaryFolder"));
}

// The folder exists and holds nothing.
bool IsEmptyFolder(const MStringEx<wchar_t>& folder) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(JoinPath(folder, MStringEx<wchar_t>(L"*")).Text(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool empty = true;
    do {
        if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0) empty = false;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return empty;
}

const std::string kNewerRelease =
    "<?xml version=\"1.0\" "
    "encoding=\"UTF-8\"?><XML_DIZ_INFO><Program_Info><Program_Name>Volarix</Program_Name>"
    "<Program_Version>4.1</Program_Version><Program_Change_Info>Better</Program_Change_Info></Program_Info>"
    "</XML_DIZ_INFO>";

} // namespace

TEST_CASE("at its start the server fetches the maker's release description once and keeps no copy") {
    ServerFixture f;
    const LoopbackHttpServer web(kNewerRelease);
    f.proxy.PointAt(web.Port());
    RemoveDirectoryW(ServerTemporaryFolder().Text()); // only when empty: a copy left behind stays seen

    ServerProcess server(f.install, L"");
    REQUIRE(server.WaitUntilRunning());
    REQUIRE(WaitUntil([&] { return web.RequestedPaths().size() == 1; }));
    const std::string asked = web.RequestedPaths()[0];
    CAPTURE(asked);
    CHECK(asked.starts_with("http://"));
    CHECK(asked.ends_with("/products/volarix/4/volarix.xml"));
    // Made for the check and removed with its file once it is done.
    CHECK(WaitUntil([] { return IsEmptyFolder(ServerTemporaryFolder()); }));

    server.Command(402); // Shut Down
    REQUIRE(server.WaitForExit());
    CHECK(web.RequestedPaths().size() == 1);
}

TEST_CASE("a check still waiting for its answer lets the server end within the wait for its workers") {
    ServerFixture f;
    const LoopbackHttpServer silent("", LoopbackHttpServer::Behaviour::NeverAnswer);
    f.proxy.PointAt(silent.Port());

    ServerProcess server(f.install, L"");
    REQUIRE(server.WaitUntilRunning());
    REQUIRE(silent.WaitForConnection(30000));
    server.Command(402);
    // The workers' wait is twenty seconds.
    REQUIRE(server.WaitForExit(40000));
    DWORD exitCode = STILL_ACTIVE;
    GetExitCodeProcess(server.Handle(), &exitCode);
    CHECK(exitCode == 0);
}
