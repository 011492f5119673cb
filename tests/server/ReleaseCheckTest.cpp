// The release check: its schedule, its version comparison, the download page it hands on, the
// reading of release descriptions good and hostile, and the real download from a server on
// loopback.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "server/ReleaseCheck.h"
#include "server/ServerMessages.h"
#include "server/TempFiles.h"
#include "tests/server/LoopbackHttpServer.h"

using namespace ReleaseCheck;
using Text = MStringEx<wchar_t>;

namespace {

// The program's allocations with new, counted, and one of them refused on request.
volatile LONG liveAllocations = 0;
int allocationsUntilRefusal = -1; // the number that still succeed; -1 for all

} // namespace

void* operator new(std::size_t size) {
    if (allocationsUntilRefusal == 0) {
        allocationsUntilRefusal = -1;
        throw std::bad_alloc();
    }
    if (allocationsUntilRefusal > 0) --allocationsUntilRefusal;
    void* const block = std::malloc(size == 0 ? 1 : size);
    if (!block) throw std::bad_alloc();
    InterlockedIncrement(&liveAllocations);
    return block;
}

void operator delete(void* block) noexcept {
    if (!block) return;
    InterlockedDecrement(&liveAllocations);
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}

namespace {

SYSTEMTIME Utc(WORD year, WORD month, WORD day, WORD hour) {
    SYSTEMTIME time{};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    return time;
}

constexpr const wchar_t* kHomePage = L"http://www.maker.example";

OwnRelease Own(const wchar_t* version = L"4.2", Text userDataFolder = Text()) {
    return {Text(L"Volarix"), Text(version), Text(L"New version of Volarix is available for download."),
            Text(kHomePage), std::move(userDataFolder)};
}

std::string Description(const std::string& name, const std::string& version, const std::string& extra = {}) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XML_DIZ_INFO><Program_Info><Program_Name>" + name +
           "</Program_Name><Program_Version>" + version + "</Program_Version>" + extra +
           "</Program_Info><Web_Info><Download_URLs><Primary_Download_URL>"
           "http://www.maker.example/files/volarix-setup.exe</Primary_Download_URL></Download_URLs></"
           "Web_Info>"
           "</XML_DIZ_INFO>";
}

MemoryPH<unsigned char> Bytes(const std::string& text) {
    MemoryPH<unsigned char> bytes(static_cast<std::uint32_t>(text.size()));
    if (!text.empty()) std::memcpy(bytes.Data(), text.data(), text.size());
    return bytes;
}

Text Wide(const std::string& utf8) {
    return Text::FromUtf8(MStringEx<char>(utf8.c_str()));
}

std::string Utf8(const Text& text) {
    return text.ToUtf8().Text();
}

// The XML DOM lives in a COM apartment, as on the server's check thread.
struct Apartment {
    Apartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE); }
    ~Apartment() { CoUninitialize(); }
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;
};

} // namespace

TEST_CASE("a check runs at once, then once a UTC day and never before eight") {
    SYSTEMTIME last{};
    const SYSTEMTIME early = Utc(2026, 3, 1, 3);
    CHECK(TakeScheduledCheck(last, early)); // the first one, whatever the hour
    CHECK(last.wHour == 3);

    const struct {
        SYSTEMTIME now;
        bool due;
    } kLater[] = {
        {Utc(2026, 3, 1, 20), false},                               // same day
        {Utc(2026, 3, 2, 7), false},                                // next day, too early
        {Utc(2026, 3, 2, 8), true},   {Utc(2026, 3, 2, 21), false}, // that day's check ran
        {Utc(2026, 4, 2, 9), true},                                 // same day number, another month
        {Utc(2027, 4, 2, 9), true},                                 // and another year
    };
    for (const auto& [now, due] : kLater) {
        CAPTURE(now.wYear);
        CAPTURE(now.wMonth);
        CAPTURE(now.wDay);
        CAPTURE(now.wHour);
        const SYSTEMTIME before = last;
        CHECK(TakeScheduledCheck(last, now) == due);
        const SYSTEMTIME& expected = due ? now : before;
        CHECK((last.wYear == expected.wYear && last.wMonth == expected.wMonth && last.wDay == expected.wDay &&
               last.wHour == expected.wHour));
    }
}

TEST_CASE("versions compare part by part as numbers") {
    const struct {
        const wchar_t* remote;
        const wchar_t* local;
        bool newer;
    } kCases[] = {
        {L"4.2.0", L"4.2", false},   {L"4.2", L"4.2.0", false},
        {L"4.10", L"4.9", true},     {L"4.247.106", L"4.248.105", false},
        {L"4.3", L"4.2.9", true},    {L"5", L"4.99.99", true},
        {L"4.2.1", L"4.2", true},    {L"4..3", L"4.3", false},
        {L"4.2beta", L"4.2", false}, {L" 4.+3", L"4.2", true},
        {L"", L"4.2", false},        {L"abc", L"0", false},
    };
    for (const auto& [remote, local, newer] : kCases) {
        CAPTURE(Utf8(Text(remote)));
        CAPTURE(Utf8(Text(local)));
        CHECK(IsNewerVersion(Text(remote), Text(local)) == newer);
    }
}

TEST_CASE("the description's address gets a scheme only where it names none") {
    CHECK(RequestAddress(Text(L"www.maker.example/a.xml")) == L"http://www.maker.example/a.xml");
    CHECK(RequestAddress(Text(L"https://www.maker.example/a.xml")) == L"https://www.maker.example/a.xml");
    CHECK(RequestAddress(Text(L"ftp://host/a.xml")) == L"ftp://host/a.xml");
    CHECK(RequestAddress(Text(L"host/x//y")) == L"host/x//y");
}

TEST_CASE("the download page is the download's folder, and only a plain web address of it is handed on") {
    const struct {
        std::optional<const wchar_t*> primary;
        const wchar_t* page;
    } kCases[] = {
        {L"http://www.maker.example/files/setup.exe", L"http://www.maker.example/files/Download.aspx"},
        {L"https://www.maker.example/setup.exe", L"https://www.maker.example/Download.aspx"},
        {std::nullopt, kHomePage},
        // Without "/" the text itself comes first, which is no web address.
        {L"setup.exe", kHomePage},
        {L"calc.exe /c\\", kHomePage},
        {L"\"http://x.example/\" --load-extension=/", kHomePage},
        {L"http://x.example/a b/setup.exe", kHomePage},
        {L"http://x.example/a\tb/setup.exe", kHomePage},
        {L"file:///C:/Windows/system32/setup.exe", kHomePage},
        {L"javascript:alert(1)//x/setup.exe", kHomePage},
        {L"\\\\attacker\\share/setup.exe", kHomePage},
    };
    for (const auto& [primary, page] : kCases) {
        CAPTURE(Utf8(Text(primary.value_or(L"(none)"))));
        const std::optional<Text> url = primary ? std::optional<Text>(Text(*primary)) : std::nullopt;
        CHECK(DownloadPageFor(url, Text(kHomePage)) == page);
    }
}

TEST_CASE("a release description gives a release only when it names this product and a newer version") {
    const Apartment apartment;
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE XML_DIZ_INFO [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
        "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]>"
        "<XML_DIZ_INFO><Program_Info><Program_Name>Volarix</Program_Name><Program_Version>9"
        "</Program_Version><Program_Change_Info>&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;"
        "</Program_Change_Info></Program_Info></XML_DIZ_INFO>";
    const struct {
        const char* what;
        std::string description;
        bool release;
    } kCases[] = {
        {"newer", Description("Volarix", "4.3"), true},
        {"newer, the name in other letter case", Description("VOLARIX", "4.10"), true},
        {"the same version", Description("Volarix", "4.2.0"), false},
        {"older", Description("Volarix", "4.1.9"), false},
        {"another program", Description("Quarzel", "9.0"), false},
        {"a longer name", Description("Volarix Pro", "9.0"), false},
        {"a shorter name", Description("Volari", "9.0"), false},
        {"no version",
         "<XML_DIZ_INFO><Program_Info><Program_Name>Volarix</Program_Name></Program_Info></XML_DIZ_INFO>",
         false},
        {"malformed", Description("Volarix", "4.3").substr(0, 120), false},
        {"an HTML error page", "<html><body>404 Not Found</body></html>", false},
        {"empty", "", false},
        {"entity expansion", laughs, false},
        {"an external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE XML_DIZ_INFO [<!ENTITY x SYSTEM \"file:///C:/boot.ini\">]>" +
             Description("Volarix", "&x;4.3").substr(21),
         false},
        {"an external document type",
         "<!DOCTYPE XML_DIZ_INFO SYSTEM \"http://127.0.0.1:9/pad.dtd\">" +
             Description("Volarix", "4.3").substr(39),
         false},
    };
    for (const auto& [what, description, release] : kCases) {
        const std::string name = what;
        CAPTURE(name);
        CHECK(ReadDescription(Bytes(description), Own()).has_value() == release);
    }
}

TEST_CASE("the parser itself takes no document type and fetches nothing, should one pass the text check") {
    const Apartment apartment;
    const LoopbackHttpServer server("<!ENTITY v \"9.0\">");
    const std::string address = "http://127.0.0.1:" + std::to_string(server.Port());
    REQUIRE(ParseDescription(Wide(Description("Volarix", "9.0")), Own()));
    const struct {
        const char* what;
        std::string description;
    } kCases[] = {
        {"an internal entity",
         "<!DOCTYPE XML_DIZ_INFO [<!ENTITY v \"9.0\">]>" + Description("Volarix", "&v;").substr(39)},
        {"an external entity", "<!DOCTYPE XML_DIZ_INFO [<!ENTITY v SYSTEM \"" + address + "/version\">]>" +
                                   Description("Volarix", "&v;").substr(39)},
        {"an external document type", "<!DOCTYPE XML_DIZ_INFO SYSTEM \"" + address + "/pad.dtd\">" +
                                          Description("Volarix", "9.0").substr(39)},
    };
    for (const auto& [what, description] : kCases) {
        const std::string name = what;
        CAPTURE(name);
        CHECK_FALSE(ParseDescription(Wide(description), Own()));
    }
    CHECK(server.RequestedPaths().empty());
}

TEST_CASE("a release carries its version, its changes or the default text, and its download page") {
    const Apartment apartment;
    const std::optional<NewRelease> full = ReadDescription(
        Bytes("\xEF\xBB\xBF" + Description("Volarix", "4.3.1",
                                           "<Program_Change_Info>Faster \xE2\x86\x92 better\\r\\n"
                                           "Fixed</Program_Change_Info>")),
        Own());
    REQUIRE(full);
    CHECK(full->version == L"4.3.1");
    CHECK(full->changes == L"Faster \x2192 better\\r\\nFixed");
    CHECK(full->downloadPage == L"http://www.maker.example/files/Download.aspx");

    const std::optional<NewRelease> bare =
        ReadDescription(Bytes("<XML_DIZ_INFO><Program_Info><Program_Name>Volarix</"
                              "Program_Name><Program_Version>5</Program_Version>"
                              "</Program_Info></XML_DIZ_INFO>"),
                        Own());
    REQUIRE(bare);
    CHECK(bare->changes == L"New version of Volarix is available for download.");
    CHECK(bare->downloadPage == kHomePage);
}

TEST_CASE("the gate posts to the dialog only while it lives, and never during its teardown") {
    const HWND window =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
    REQUIRE(window);
    constexpr UINT kMessage = WM_APP + 1;
    const auto takePosted = [window] {
        MSG message;
        int count = 0;
        while (PeekMessageW(&message, window, kMessage, kMessage, PM_REMOVE)) ++count;
        return count;
    };
    {
        const auto gate = std::make_shared<DialogAliveGate>();
        CHECK(gate->PostWhileAlive(window, kMessage, 0, 0));
        CHECK(takePosted() == 1);
        {
            const MLock teardown = gate->BeginTeardown();
            // Another thread, as the check is, finds the lock taken.
            struct Probe {
                static DWORD WINAPI Run(void* parameter) {
                    auto* args = static_cast<std::pair<DialogAliveGate*, HWND>*>(parameter);
                    return args->first->PostWhileAlive(args->second, kMessage, 0, 0) ? 1 : 0;
                }
            };
            std::pair<DialogAliveGate*, HWND> args(gate.get(), window);
            const HANDLE probe = CreateThread(nullptr, 0, &Probe::Run, &args, 0, nullptr);
            REQUIRE(probe);
            WaitForSingleObject(probe, INFINITE);
            DWORD posted = 2;
            GetExitCodeThread(probe, &posted);
            CloseHandle(probe);
            CHECK(posted == 0);
        }
        CHECK_FALSE(gate->PostWhileAlive(window, kMessage, 0, 0));
        CHECK_FALSE(gate->PostWhileAlive(window, kMessage, 0, 0)); // the token was given back
        CHECK(takePosted() == 0);
    }
    DestroyWindow(window);
}

TEST_CASE("a found release goes to the dialog in two objects that nobody keeps when it cannot go") {
    const HWND window =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
    REQUIRE(window);
    const auto gate = std::make_shared<DialogAliveGate>();
    const Text version(L"4.3"), changes(L"Faster."), page(L"http://www.maker.example/files/Download.aspx");

    SUBCASE("posted, they are the receiver's") {
        REQUIRE(PostNewRelease(window, *gate, version, changes, page));
        MSG message{};
        REQUIRE(PeekMessageW(&message, window, ServerMessages::UM_NEW_RELEASE_FOUND,
                             ServerMessages::UM_NEW_RELEASE_FOUND, PM_REMOVE));
        const std::unique_ptr<VersionAndChanges> release(
            reinterpret_cast<VersionAndChanges*>(message.wParam));
        const std::unique_ptr<Text> posted(reinterpret_cast<Text*>(message.lParam));
        CHECK(release->first == version);
        CHECK(release->second == changes);
        CHECK(*posted == page);
    }
    SUBCASE("the second object cannot be made") {
        const LONG before = liveAllocations;
        allocationsUntilRefusal = 1;
        CHECK_THROWS_AS(PostNewRelease(window, *gate, version, changes, page), std::bad_alloc);
        allocationsUntilRefusal = -1;
        CHECK(liveAllocations == before);
    }
    SUBCASE("the dialog is gone") {
        static_cast<void>(gate->BeginTeardown());
        const LONG before = liveAllocations;
        CHECK_FALSE(PostNewRelease(window, *gate, version, changes, page));
        CHECK(liveAllocations == before);
    }
    DestroyWindow(window);
}

TEST_CASE("the description is downloaded whole from the server, and a longer answer than a MiB is refused") {
    const std::string description = Description("Volarix", "4.3");
    const LoopbackHttpServer server(description);
    const Text address(server.HostAndPort().c_str());

    MemoryPH<unsigned char> body;
    DWORD error = 0;
    REQUIRE(DownloadUrlToMemory(address + L"/products/volarix/4/volarix.xml", Text(), Text(L"Volarix"), body,
                                &error));
    CHECK(std::string(reinterpret_cast<const char*>(body.Data()), body.Count()) == description);
    REQUIRE(server.RequestedPaths().size() == 1);
    CHECK(server.RequestedPaths()[0] == "/products/volarix/4/volarix.xml");

    SUBCASE("exactly a MiB is read") {
        const LoopbackHttpServer limit(std::string(kMaxDescriptionBytes, 'x'));
        CHECK(DownloadUrlToMemory(Text(limit.HostAndPort().c_str()), Text(), Text(L"Volarix"), body, &error));
        CHECK(body.Count() == kMaxDescriptionBytes);
    }
    SUBCASE("one byte more is not") {
        const LoopbackHttpServer oversized(std::string(kMaxDescriptionBytes + 1, 'x'));
        CHECK_FALSE(DownloadUrlToMemory(Text(oversized.HostAndPort().c_str()), Text(), Text(L"Volarix"), body,
                                        &error));
        CHECK(error == kDescriptionTooLong);
    }
    SUBCASE("nobody listening") {
        unsigned short port = 0;
        {
            const LoopbackHttpServer gone("");
            port = gone.Port();
        }
        CHECK_FALSE(DownloadUrlToMemory(Text::Format(L"127.0.0.1:%u/x.xml", port), Text(), Text(L"Volarix"),
                                        body, nullptr));
    }
}

TEST_CASE("a whole check against a loopback server finds the release and leaves no temporary file") {
    const Apartment apartment;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    GUID guid{};
    CoCreateGuid(&guid);
    const Text dataFolder = JoinPath(Text(temp), Text(L"vx-release-") + Text::FromGuid(guid));
    const Text temporaryFolder = JoinPath(dataFolder, Text(L"TemporaryFolder"));
    const auto isEmptyFolder = [&] {
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW(JoinPath(temporaryFolder, Text(L"*")).Text(), &found);
        if (search == INVALID_HANDLE_VALUE) return false;
        int entries = 0;
        do {
            if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0) ++entries;
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return entries == 0;
    };

    const struct {
        const char* what;
        std::string description;
        bool release;
    } kCases[] = {
        {"newer", Description("Volarix", "4.3"), true},
        {"same", Description("Volarix", "4.2"), false},
        {"hostile", "<!DOCTYPE XML_DIZ_INFO [<!ENTITY x SYSTEM \"http://127.0.0.1:9/\">]><XML_DIZ_INFO/>",
         false},
    };
    for (const auto& [what, description, release] : kCases) {
        const std::string name = what;
        CAPTURE(name);
        const LoopbackHttpServer server(description);
        const std::optional<NewRelease> found =
            CheckAddress(Text(server.HostAndPort().c_str()) + L"/volarix.xml", Own(L"4.2", dataFolder));
        CHECK(found.has_value() == release);
        CHECK(server.RequestedPaths().size() == 1);
        CHECK(isEmptyFolder());
    }
    RemoveDirectoryW(temporaryFolder.Text());
    RemoveDirectoryW(dataFolder.Text());
}
