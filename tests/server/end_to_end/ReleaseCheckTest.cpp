// The shipped server's release check, against a server on loopback that the prefix's proxy setting
// leads to: what it asks for, which descriptions bring up the release dialog and which leave the
// user in peace, what it leaves behind, and a check without an answer at shutdown.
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

// No file of a check is left: the folder holds nothing, or is not there.
bool HoldsNoFile(const MStringEx<wchar_t>& folder) {
    return GetFileAttributesW(folder.Text()) == INVALID_FILE_ATTRIBUTES || IsEmptyFolder(folder);
}

// A description of the common format, with what comes before its root element.
std::string Description(const std::string& name, const std::string& version,
                        const std::string& prologue = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + prologue +
           "<XML_DIZ_INFO><Program_Info><Program_Name>" + name + "</Program_Name><Program_Version>" +
           version +
           "</Program_Version><Program_Change_Info>Better</Program_Change_Info></Program_Info></"
           "XML_DIZ_INFO>";
}

const std::string kNewerRelease = Description("Volarix", "4.1");

// Entities that double at each of 30 levels: a billion copies of one letter, were they expanded.
std::string ExpandingEntities() {
    std::string declarations = "<!ENTITY e0 \"a\">";
    for (int level = 1; level <= 30; ++level)
        declarations += "<!ENTITY e" + std::to_string(level) + " \"&e" + std::to_string(level - 1) + ";&e" +
                        std::to_string(level - 1) + ";\">";
    return "<!DOCTYPE XML_DIZ_INFO [" + declarations + "]>";
}

constexpr const wchar_t* kReleaseCaption = L"Volarix New Software Version Available";
// The first check of a fresh prefix loads the web and XML libraries, which takes a while when the
// machine is busy.
constexpr DWORD kReleaseFoundMs = 60000;

// Sees the release check of a server end: the check makes a folder of its own below the temporary
// folder and removes it when it is done.
class CheckWatch {
public:
    CheckWatch() : folder_(ServerTemporaryFolder()) {
        static_cast<void>(CreateFolderChain(folder_)); // there already, or made now
        change_ = FindFirstChangeNotificationW(folder_.Text(), FALSE, FILE_NOTIFY_CHANGE_DIR_NAME);
    }
    ~CheckWatch() { FindCloseChangeNotification(change_); }
    CheckWatch(const CheckWatch&) = delete;
    CheckWatch& operator=(const CheckWatch&) = delete;

    // Until the check's folder has come and gone.
    bool WaitUntilDone() {
        bool changed = false;
        return WaitUntil(
            [&] {
                if (WaitForSingleObject(change_, 0) == WAIT_OBJECT_0) {
                    changed = true;
                    FindNextChangeNotification(change_);
                }
                return changed && IsEmptyFolder(folder_);
            },
            kReleaseFoundMs);
    }

private:
    MStringEx<wchar_t> folder_;
    HANDLE change_ = INVALID_HANDLE_VALUE;
};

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

TEST_CASE("only a description of this product with a newer version brings up the release dialog") {
    const std::string kOversized =
        Description("Volarix", "4.1", "<!--" + std::string(1024 * 1024, ' ') + "-->");
    enum class Reading { Whole, GivenUp };
    const struct {
        const char* kind;
        std::string body;
        bool shown;
        Reading reading = Reading::Whole;
    } kCases[] = {
        {"newer", kNewerRelease, true},
        {"newer, its name in other letters", Description("VOLARIX", "4.0.1"), true},
        {"the same", Description("Volarix", "4.0.0"), false},
        {"the same, shorter", Description("Volarix", "4"), false},
        {"older", Description("Volarix", "3.99.9"), false},
        {"another program's", Description("Volarix Pro", "5.0"), false},
        {"malformed", Description("Volarix", "4.1").substr(0, 120), false},
        {"longer than a MiB", kOversized, false, Reading::GivenUp},
        {"naming the product by an entity",
         Description("&name;", "4.1", "<!DOCTYPE XML_DIZ_INFO [<!ENTITY name \"Volarix\">]>"), false},
        {"expanding entities", Description("Volarix&e30;", "4.1", ExpandingEntities()), false},
        {"fetching an entity from elsewhere",
         Description(
             "Volarix", "&version;",
             "<!DOCTYPE XML_DIZ_INFO [<!ENTITY version SYSTEM \"http://www.korvanworks.example/v.txt\">]>"),
         false},
    };
    for (const auto& [kind, body, shown, reading] : kCases) {
        CAPTURE(std::string(kind));
        ServerFixture f;
        const LoopbackHttpServer web(body);
        f.proxy.PointAt(web.Port());
        CheckWatch check;

        ServerProcess server(f.install, L"");
        REQUIRE(server.WaitUntilRunning());
        REQUIRE(web.WaitForHangUp(kReleaseFoundMs));
        if (shown) {
            const HWND dialog = WaitForShownWindow(server.Id(), kReleaseCaption, kReleaseFoundMs);
            CHECK(dialog);
        } else {
            if (reading == Reading::Whole) REQUIRE(check.WaitUntilDone());
            // Whatever the check posted before it was done comes to the hidden dialog before this.
            server.Command(400); // Launch
            REQUIRE(WaitUntil([&] { return f.install.Launches().size() == 1; }));
            CHECK_FALSE(WaitForShownWindow(server.Id(), kReleaseCaption, 0));
        }
        server.Command(402); // Shut Down
        REQUIRE(server.WaitForExit());
        CHECK(web.RequestedPaths().size() == 1);
        CHECK(HoldsNoFile(ServerTemporaryFolder()));
    }
}
