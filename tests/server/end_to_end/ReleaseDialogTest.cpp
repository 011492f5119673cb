// The release dialog of the shipped server, brought up by a description of a newer release on a
// loopback web server: what it shows, and what each way of closing it opens in the default browser,
// which here is a stand-in that records the address it was given.
#include <doctest/doctest.h>

#include <shlwapi.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/shared/RegistryKey.h"
#include "tests/server/LoopbackHttpServer.h"
#include "tests/server/end_to_end/ServerFixture.h"

namespace {

constexpr const wchar_t* kCaption = L"Volarix New Software Version Available";
// The first check of a fresh prefix loads the web and XML libraries, which takes a while when the
// machine is busy.
constexpr DWORD kReleaseFoundMs = 60000;
constexpr int kPicture = 138;
constexpr int kChanges = 139;
constexpr int kTitle = 140;
constexpr int kGetItNow = 141;
constexpr int kNextTime = 142;
constexpr UINT kHomePageString = 174;

constexpr const wchar_t* kBrowserName = L"VolarixTestBrowser";
constexpr const wchar_t* kClientsKey = L"Software\\Clients\\StartMenuInternet";

std::string Release(const std::string& changes, const std::string& downloadUrl) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><XML_DIZ_INFO><Program_Info>"
           "<Program_Name>Volarix</Program_Name><Program_Version>4.1</Program_Version>"
           "<Program_Change_Info>" +
           changes + "</Program_Change_Info></Program_Info><Web_Info><Download_URLs><Primary_Download_URL>" +
           downloadUrl + "</Primary_Download_URL></Download_URLs></Web_Info></XML_DIZ_INFO>";
}

// The maker's home page, as the installed server's string table holds it.
std::wstring HomePage(const ServerInstallation& install) {
    const HMODULE server = LoadLibraryExW(install.ServerPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    wchar_t text[512] = {};
    if (server) {
        LoadStringW(server, kHomePageString, text, 512);
        FreeLibrary(server);
    }
    return text;
}

// The user's default browser for the life of the object: the main program's stand-in, installed in
// a folder of its own so that what it records stays apart from the main programs.
class StandInBrowser {
public:
    explicit StandInBrowser(const ServerInstallation& install) : install_(install) {
        std::filesystem::create_directories(install.Folder() + L"browser");
        std::filesystem::copy_file(install.MainProgramPath(), install.Folder() + L"browser\\Browser.exe");
        const RegistryKey clients = RegistryKey::Create(HKEY_CURRENT_USER, kClientsKey, KEY_ALL_ACCESS);
        if (const auto name = clients.ReadString(nullptr)) previous_ = name->Text();
        clients.WriteString(nullptr, MStringEx<wchar_t>(kBrowserName));
        RegistryKey::Create(HKEY_LOCAL_MACHINE, CommandKey().c_str(), KEY_ALL_ACCESS)
            .WriteString(nullptr,
                         MStringEx<wchar_t>((L"\"" + install.Folder() + L"browser\\Browser.exe\"").c_str()));
    }
    ~StandInBrowser() {
        const RegistryKey clients = RegistryKey::Create(HKEY_CURRENT_USER, kClientsKey, KEY_ALL_ACCESS);
        if (previous_)
            clients.WriteString(nullptr, MStringEx<wchar_t>(previous_->c_str()));
        else
            clients.DeleteValue(nullptr);
        SHDeleteKeyW(HKEY_LOCAL_MACHINE, (std::wstring(kClientsKey) + L"\\" + kBrowserName).c_str());
        // It ends with the server's Exit All or the uninstaller's request, as a main program does.
        WaitUntil([] { return !Runs(); });
    }
    StandInBrowser(const StandInBrowser&) = delete;
    StandInBrowser& operator=(const StandInBrowser&) = delete;

    static bool Runs() { return !FindProcesses(L"Browser.exe").empty(); }

    // The addresses it was opened with: what follows the program on its command line.
    std::vector<std::wstring> OpenedAddresses() const {
        std::vector<std::wstring> addresses;
        for (const Launch& launch : install_.LaunchesIn(L"browser"))
            addresses.push_back(launch.commandLine.substr(launch.commandLine.rfind(L' ') + 1));
        return addresses;
    }

private:
    static std::wstring CommandKey() {
        return std::wstring(kClientsKey) + L"\\" + kBrowserName + L"\\shell\\open\\command";
    }

    const ServerInstallation& install_;
    std::optional<std::wstring> previous_;
};

} // namespace

TEST_CASE("a release found shows the product, the new version and the changes with their line breaks") {
    ServerFixture f;
    const LoopbackHttpServer web(
        Release("First\\nSecond\\r\\nThird\nFourth", "http://example.com/setup.exe"));
    f.proxy.PointAt(web.Port());
    ServerProcess server(f.install, L"");
    const HWND dialog = WaitForShownWindow(server.Id(), kCaption, kReleaseFoundMs);
    REQUIRE(dialog);

    CHECK(ControlText(dialog, kTitle) == L"Volarix 4.1 is ready for download");
    CHECK(ControlText(dialog, kChanges) == L"First\r\nSecond\r\nThird\r\nFourth");
    CHECK(SendMessageW(GetDlgItem(dialog, kChanges), EM_GETSEL, 0, 0) == 0); // nothing selected, at the start
    CHECK(FocusOf(dialog) == GetDlgItem(dialog, kGetItNow));
    CHECK(WaitUntil([&] { return GetForegroundWindow() == dialog; }));
    CHECK((GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0);
    CHECK(SendMessageW(GetDlgItem(dialog, kPicture), STM_GETIMAGE, IMAGE_BITMAP, 0) != 0);

    // Tabbing past Next time into the changes selects nothing.
    PostKey(GetDlgItem(dialog, kGetItNow), VK_TAB);
    PostKey(GetDlgItem(dialog, kGetItNow), VK_TAB);
    REQUIRE(WaitUntil([&] { return FocusOf(dialog) == GetDlgItem(dialog, kChanges); }));
    CHECK(SendMessageW(GetDlgItem(dialog, kChanges), EM_GETSEL, 0, 0) == 0);
}

TEST_CASE("Get it now and Enter open the download page and close the dialog; the other ways only close it") {
    const std::string kPlain = "http://downloads.example.com/volarix/4/VolarixSetup.exe";
    const std::wstring kPlainPage = L"http://downloads.example.com/volarix/4/Download.aspx";
    const auto click = [](int button) {
        return [button](HWND dialog) { PostMessageW(GetDlgItem(dialog, button), BM_CLICK, 0, 0); };
    };
    const struct {
        const char* way;
        std::string downloadUrl;
        std::function<void(HWND)> close;
        std::optional<std::wstring> opened; // empty: the home page
        bool opens = true;
    } kCases[] = {
        {"Get it now", kPlain, click(kGetItNow), kPlainPage},
        {"Enter", kPlain, [](HWND dialog) { PostKey(GetDlgItem(dialog, kGetItNow), VK_RETURN); }, kPlainPage},
        {"Enter in the changes", kPlain,
         [](HWND dialog) {
             PostKey(GetDlgItem(dialog, kGetItNow), VK_TAB);
             PostKey(GetDlgItem(dialog, kNextTime), VK_TAB);
             PostKey(GetDlgItem(dialog, kChanges), VK_RETURN);
         },
         kPlainPage},
        {"Next time", kPlain, click(kNextTime), {}, false},
        {"Esc", kPlain, [](HWND dialog) { PostKey(GetDlgItem(dialog, kGetItNow), VK_ESCAPE); }, {}, false},
        {"the close box",
         kPlain,
         [](HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); },
         {},
         false},
        {"Get it now, a program for its address", "C:\\Windows\\System32\\calc.exe", click(kGetItNow), {}},
        {"Get it now, arguments in its address",
         "http://example.com/x/&quot; -new-window file:///C:/",
         click(kGetItNow),
         {}},
        {"Get it now, a file for its address", "file:///C:/Windows/System32/calc.exe", click(kGetItNow), {}},
    };
    for (const auto& [way, downloadUrl, close, opened, opens] : kCases) {
        CAPTURE(std::string(way));
        ServerFixture f;
        const LoopbackHttpServer web(Release("Better", downloadUrl));
        f.proxy.PointAt(web.Port());
        const StandInBrowser browser(f.install);
        ServerProcess server(f.install, L"");
        const HWND dialog = WaitForShownWindow(server.Id(), kCaption, kReleaseFoundMs);
        INFO("requests served: " << web.RequestedPaths().size() << ", server ended: " << server.HasExited());
        REQUIRE(dialog);

        close(dialog);
        REQUIRE(WaitUntil([&] { return !IsWindow(dialog); }));
        if (opens) {
            REQUIRE(WaitUntil([&] { return browser.OpenedAddresses().size() == 1; }));
            CHECK(browser.OpenedAddresses()[0] == opened.value_or(HomePage(f.install)));
        } else {
            // The browser is started before the dialog goes, so it would run by now.
            CHECK_FALSE(StandInBrowser::Runs());
        }
        CHECK_FALSE(server.HasExited());
    }
}
