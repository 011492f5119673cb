// How the main program starts: it finds the server or starts it, and puts itself under the
// compatibility layer where the system asks for it.
#include <doctest/doctest.h>

#include "library/Handle.h"
#include "library/String.h"
#include "tests/support/Installation.h"
#include "tests/support/WideText.h"

namespace {

std::wstring UserName() {
    wchar_t name[256];
    DWORD length = 256;
    GetUserNameW(name, &length);
    return name;
}

// The server's single-instance mutex, held as a running server holds it.
MHandle PretendServerRuns() {
    return MHandle(CreateMutexW(
        nullptr, TRUE,
        (L"VX4Server{CECC3B3C-F93F-42F8-9326-B3EA51104A2F}SingleInstance" + UserName()).c_str()));
}

std::wstring SystemText(DWORD error) {
    return std::wstring(MStringEx<wchar_t>::FromSystemError(error).TextPart());
}

} // namespace

TEST_CASE("without a running server the main program starts it with its folder and one start, and ends") {
    const Installation installed({.leaveOut = {}, .standInServer = true});
    const Program volarix(Installation::Path(L"Volarix.exe"));
    REQUIRE(volarix.Started());
    REQUIRE(volarix.WaitForEnd());

    const std::vector<std::wstring> record = installed.StandInServerRecord();
    REQUIRE(record.size() == 2);
    CHECK(record[0] == L"\"*/P:" + Installation::Folder() + L"*\"\"*/S:1*\"");
    CHECK(record[1] + L"\\" == Installation::Folder());
    CHECK(CompatibilityLayerOf(Installation::Path(L"Volarix.exe")).empty()); // the system reports 5.1
}

TEST_CASE("when the server's file is missing the main program says why and ends") {
    const Installation installed({.leaveOut = {L"VXServer.exe"}, .standInServer = false});
    const Program volarix(Installation::Path(L"Volarix.exe"));
    const MessageBoxSeen box = WaitForMessageBox(L"Volarix");
    REQUIRE(box);
    CHECK(box.processId == volarix.Id());
    CHECK(box.text ==
          L"VXServer could not be launched due to the following error: " + SystemText(ERROR_FILE_NOT_FOUND) +
              L"Volarix Server is necessary for the operation of Volarix. Reinstalling Volarix should "
              L"fix this problem.");
    Dismiss(box);
    CHECK(volarix.WaitForEnd());
}

TEST_CASE("where the system reports a version above 5 the main program asks for the compatibility layer") {
    const Installation installed({.leaveOut = {L"VXServer.exe"}, .standInServer = false});
    const MHandle server = PretendServerRuns();
    const ReportedWindowsVersion windows7(L"Volarix.exe", L"win7");
    const std::wstring executable = Installation::Path(L"Volarix.exe");
    RemoveCompatibilityLayer(executable);

    const Program volarix(executable, L"\"*/E:Auto*\"");
    // It sets the layer and starts itself again, without the options of its start.
    CHECK(volarix.WaitForEnd());
    CHECK(CompatibilityLayerOf(executable) == L"WIN2000");

    // The restarted instance finds the layer set but the version still above 5: here the layer
    // has no effect, and it says so instead of starting again and again.
    const MessageBoxSeen box = WaitForMessageBox(L"Volarix 4");
    REQUIRE(box);
    CHECK(box.processId != volarix.Id());
    CHECK(box.text == L"Volarix 4 was not launched in compatibility mode but it requires it.");
    const Program restarted(box.processId);
    Dismiss(box);
    CHECK(restarted.WaitForEnd());
    RemoveCompatibilityLayer(executable);
}
