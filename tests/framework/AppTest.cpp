#include <doctest/doctest.h>

#include <windows.h>

#include <string>

#include "framework/WinApp.h"
#include "framework/Wnd.h"

namespace {

// Starts the small program beside this test program and returns its exit code.
DWORD RunProbeApp(const wchar_t* arguments) {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring program = path;
    program.replace(program.find_last_of(L'\\') + 1, std::wstring::npos, L"framework_app.exe");
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    REQUIRE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &startup, &process));
    CloseHandle(process.hThread);
    const DWORD waited = WaitForSingleObject(process.hProcess, 30000);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    REQUIRE(waited == WAIT_OBJECT_0);
    return exitCode;
}

} // namespace

TEST_CASE("the entry point runs the application object") {
    SUBCASE("its loop runs until the main window is gone") {
        CHECK(RunProbeApp(L"") == 42);
    }
    SUBCASE("a start-up that declines ends the program at once") {
        CHECK(RunProbeApp(L"decline") == 7);
    }
}

TEST_CASE("a main window destroyed outside the application's loop posts no WM_QUIT") {
    CWinApp app;
    CWnd window;
    REQUIRE(window.CreateEx(0, nullptr, L"Main", WS_POPUP, RECT{0, 0, 50, 50}, nullptr));
    app.SetMainWnd(&window);
    window.DestroyWindow();
    CHECK(app.GetMainWnd() == nullptr);
    MSG message;
    CHECK_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}
