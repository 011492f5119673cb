// How the shipped main program ends when others ask it to: the server's Exit
// All, the uninstaller's request and the end of the session, also while one of
// its notes or dialogs is open, and what it leaves stored.
#include <doctest/doctest.h>

#include <cstdint>
#include <string>

#include "library/Handle.h"
#include "resources/volarix/dialogs/DialogsIds.h"
#include "resources/volarix/dialogs/PopupsIds.h"
#include "resources/volarix/main_window/MainWindowIds.h"
#include "tests/end_to_end/MainProgramRun.h"
#include "tests/end_to_end/WindowWatch.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/WideText.h"

namespace {

std::uint32_t Handle(HWND window) {
    return static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(window));
}

const struct {
    const char* who;
    SharedEvent event;
} kRequests[] = {
    {"Exit All", SharedEvent::QuitAll},
    {"the uninstaller", SharedEvent::UninstallExitAll},
};

} // namespace

TEST_CASE("Exit All and the uninstaller's request each end the window, which "
          "leaves its handle stored") {
    for (const auto& request : kRequests) {
        CAPTURE(request.who);
        const StartedProgram started;
        REQUIRE(started.window);
        const EndRequest ending(request.event);
        CHECK(started.run.WaitForEnd());
        // It did not close through its close box, so a later instance would still
        // look for it.
        CHECK(ReadLastWindow() == Handle(started.window));
    }
}

TEST_CASE("a request to end closes an open note first, then the window") {
    const StartedProgram started(std::nullopt);
    const HWND window = started.window;
    REQUIRE(window);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // Switching the title bar off explains itself in a note, which waits for the
    // user.
    PostMessageW(GetDlgItem(window, IDC_TITLE_BAR), BM_CLICK, 0, 0);
    REQUIRE(WaitUntil([&] { return ShownWindowWith(process, IDC_NOTE_OK) != nullptr; }));

    const EndRequest ending(kRequests[0].event);
    CHECK(started.run.WaitForEnd());
}

TEST_CASE("a window closed by its user ends its watcher with it: the program "
          "does not wait for it") {
    const StartedProgram started(std::nullopt);
    const HWND window = started.window;
    REQUIRE(window);
    PostMessageW(window, WM_CLOSE, 0, 0);
    // At its end the program gives a worker that still runs 20 seconds.
    CHECK(started.run.WaitForEnd(10000));
    CHECK(ReadLastWindow() == 0u);
}

TEST_CASE("the end of the session ends the window, open dialogs and all; a session that goes on "
          "ends nothing") {
    const StartedProgram started;
    const HWND window = started.window;
    REQUIRE(window);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    DWORD_PTR result = 0;
    REQUIRE(SendMessageTimeoutW(window, WM_ENDSESSION, FALSE, 0, SMTO_ABORTIFHUNG, 10000, &result));
    // The window still answers commands afterwards: its About box opens.
    PostMessageW(window, WM_COMMAND, ID_SYSTEM_ABOUT, 0);
    REQUIRE(WaitUntil([&] { return ShownWindowWith(process, IDC_ABOUT_OK) != nullptr; }));

    REQUIRE(SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, 10000, &result));
    CHECK(started.run.WaitForEnd());
    CHECK(ReadLastWindow() == Handle(window));
}
