#include <doctest/doctest.h>

#include "app/shared/Browser.h"
#include "app/shared/CrashReport.h"
#include "app/shared/Help.h"
#include "app/shared/VersionInfo.h"
#include "resources/volarix/VolarixIds.h"
#include "tests/app/AppTestSupport.h"

namespace {

constexpr SourceModule kModules[] = {{"VolarixDlg", 1}, {"AboutDlg", 2}, {"Volarix", 3}};

std::wstring ExecutableFolder() {
    wchar_t path[MAX_PATH];
    const std::wstring executable(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
    return executable.substr(0, executable.find_last_of(L'\\') + 1);
}

} // namespace

TEST_CASE("a crash report names the module and the site by their numbers") {
    SetSourceModules(kModules);
    struct Case {
        const char* file;
        unsigned number;
    };
    const Case cases[] = {
        {"Volarix", 3},
        {"Volarix.cpp", 3},
        {"C:\\src\\app\\volarix.CPP", 3},
        {"/src/app/VolarixDlg.cpp", 1},
        {"ABOUTDLG", 2},
        {"VolarixDl", kUnknownSourceModule},
        {"Server.cpp", kUnknownSourceModule},
    };
    for (const Case& c : cases) {
        CAPTURE(c.file);
        CHECK(GetSourceFileNumber(c.file) == c.number);
    }

    CHECK(Wide(CrashReportText(L"Volarix 4.0.0 encountered a general exception and has to close down.",
                               "Volarix", 1090)) ==
          L"Crash at 3-1090. Error message: Volarix 4.0.0 encountered a general exception and has to close "
          L"down.");
    CHECK(Wide(CrashReportText(L"", "Volarix", 1090)) == L"Crash at 3-1090.");
    CHECK(Wide(CrashReportText(L"x", "Elsewhere", 7)) == L"Crash at 4294967295-7. Error message: x");
}

TEST_CASE("the version strings come from the program's own version resource") {
    MList<VersionString> keys(
        std::make_unique<VersionString>(L"ProductName"), std::make_unique<VersionString>(L"ProductVersion"),
        std::make_unique<VersionString>(L"CompanyName"), std::make_unique<VersionString>(L"NoSuchKey"));
    ReadVersionStrings(keys);
    CHECK(Wide(keys.GetAt(0)->second) == L"Volarix");
    CHECK(Wide(keys.GetAt(1)->second) == L"4.0.0");
    CHECK(Wide(keys.GetAt(2)->second) == L"Korvanworks");
    CHECK(Wide(keys.GetAt(3)->second) == L"");

    CHECK(Wide(MajorVersionOf(L"4.0.0")) == L"4");
    CHECK(Wide(MajorVersionOf(L"12")) == L"12");
    CHECK(Wide(MajorVersionOf(L".5")) == L"");
}

TEST_CASE("a help topic opens the help file beside the program at its map id") {
    SetHelpFileNameFormat(IDS_HELP_FILE_FORMAT);
    CHECK(HelpIds::ForWindow(1216) == 0x204C0);
    CHECK(HelpIds::ForCommand(356) == 0x10164);
    CHECK(Wide(GetHelpFilePath()) == ExecutableFolder() + L"Volarix.chm");
    CHECK(Wide(HelpViewerCommandLine(static_cast<int>(HelpIds::ForWindow(1216)))) ==
          L"hh.exe -mapid 132288 ms-its:" + ExecutableFolder() + L"Volarix.chm");
}

TEST_CASE("only web addresses are handed to a browser or the shell") {
    struct Case {
        const wchar_t* address;
        bool web;
    };
    const Case cases[] = {
        {L"http://www.korvanworks.com/volarix/", true},
        {L"HTTPS://korvanworks.com/download?file=volarix&v=4", true},
        {L"http://", false},
        {L"C:\\Windows\\System32\\calc.exe", false},
        {L"file:///C:/Windows/System32/calc.exe", false},
        {L"http://a.com/\" --new-window \"x", false},
        {L"http://a.com/x y", false},
        {L"http://a.com/\tx", false},
        {L"", false},
    };
    for (const Case& c : cases) {
        CAPTURE(Wide(c.address));
        CHECK(IsWebAddress(c.address) == c.web);
    }
    CHECK(reinterpret_cast<INT_PTR>(OpenUrl(nullptr, L"open", L"C:\\Windows\\System32\\calc.exe", SW_SHOW)) ==
          SE_ERR_ACCESSDENIED);
}

TEST_CASE("the default browser is the program that its open command names") {
    const ScratchKey clients(L"Software\\Clients\\StartMenuInternet");
    const wchar_t* commandKey =
        L"Software\\Clients\\StartMenuInternet\\VolarixTestBrowser\\shell\\open\\command";
    HKEY command{};
    REQUIRE(RegCreateKeyExW(HKEY_LOCAL_MACHINE, commandKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &command,
                            nullptr) == ERROR_SUCCESS);
    const auto setCommand = [&](const wchar_t* text) {
        RegSetValueExW(command, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
    };

    CHECK_FALSE(FindDefaultBrowser()); // no default named
    clients.SetRaw(nullptr, REG_SZ, L"VolarixTestBrowser", sizeof L"VolarixTestBrowser");
    setCommand(L"\"C:\\Program Files\\Browser\\browser.exe\"");
    CHECK(Wide(FindDefaultBrowser().value()) == L"C:\\Program Files\\Browser\\browser.exe");
    setCommand(L"\"C:\\Program Files\\Browser\\browser.exe\" -osint -url \"%1\"");
    CHECK(Wide(FindDefaultBrowser().value()) == L"C:\\Program Files\\Browser\\browser.exe");
    setCommand(L"C:\\Browser\\browser.exe");
    CHECK(Wide(FindDefaultBrowser().value()) == L"C:\\Browser\\browser.exe");

    RegCloseKey(command);
    SHDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Clients\\StartMenuInternet\\VolarixTestBrowser");
}
