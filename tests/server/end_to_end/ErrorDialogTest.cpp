// The server's error dialog, driven from outside: a main program that cannot be started is
// reported in it, one error at a time, and only its button and its close box close it.
#include <doctest/doctest.h>

#include <string>

#include "library/String.h"
#include "tests/server/end_to_end/ServerFixture.h"

namespace {

constexpr const wchar_t* kCaption = L"Error - Volarix";
constexpr int kOkButton = 1024;
constexpr int kText = 1025;
constexpr UINT kLaunch = 400;
constexpr UINT kHelp = 404;

std::wstring LaunchFailure() {
    const std::wstring reason(MStringEx<wchar_t>::FromSystemError(ERROR_FILE_NOT_FOUND).TextPart());
    return L"Volarix Server could not launch Volarix. The system returned the following error: \"" + reason +
           L"\". Rebooting the system or re-installation of Volarix should fix the problem.";
}

// Every message posted to the dialog before this has been handled once the text's selection,
// posted after them, has arrived.
bool WaitUntilHandled(HWND dialog) {
    static WPARAM mark = 0;
    mark = mark % 4 + 1;
    const HWND text = GetDlgItem(dialog, kText);
    PostMessageW(text, EM_SETSEL, mark, static_cast<LPARAM>(mark));
    return WaitUntil(
        [&] { return LOWORD(SendMessageW(text, EM_GETSEL, 0, 0)) == mark || !IsWindow(dialog); });
}

} // namespace

TEST_CASE("a main program that cannot be started is reported in the error dialog, and the server goes on") {
    ServerFixture f;
    f.install.RemoveMainProgram();
    ServerProcess server(f.install, L"\"*/S:1*\"");
    const HWND dialog = WaitForShownWindow(server.Id(), kCaption);
    REQUIRE(dialog);
    CHECK(ControlText(dialog, kText) == LaunchFailure());
    CHECK(FocusOf(dialog) == GetDlgItem(dialog, kOkButton));
    CHECK((GetWindowLongW(GetDlgItem(dialog, kText), GWL_STYLE) & ES_READONLY) != 0);

    // The text never keeps the focus, however it is reached.
    PostMessageW(GetDlgItem(dialog, kText), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
    PostMessageW(GetDlgItem(dialog, kText), WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
    PostKey(GetDlgItem(dialog, kOkButton), VK_TAB);
    REQUIRE(WaitUntilHandled(dialog));
    CHECK(FocusOf(dialog) == GetDlgItem(dialog, kOkButton));

    CHECK(server.WaitUntilRunning());
    CHECK_FALSE(server.HasExited());
}

TEST_CASE("the error dialog closes by its button, Enter and the close box, and Esc leaves it open") {
    ServerFixture f;
    f.install.RemoveMainProgram();
    ServerProcess server(f.install, L"");
    REQUIRE(server.WaitUntilRunning());

    const struct {
        const char* way;
        void (*apply)(HWND dialog);
        bool closes;
    } kCases[] = {
        {"Esc", [](HWND dialog) { PostKey(GetDlgItem(dialog, kOkButton), VK_ESCAPE); }, false},
        {"Enter", [](HWND dialog) { PostKey(GetDlgItem(dialog, kOkButton), VK_RETURN); }, true},
        {"OK", [](HWND dialog) { PostMessageW(GetDlgItem(dialog, kOkButton), BM_CLICK, 0, 0); }, true},
        {"close box", [](HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }, true},
    };
    for (const auto& [way, apply, closes] : kCases) {
        CAPTURE(std::string(way));
        server.Command(kLaunch);
        const HWND dialog = WaitForShownWindow(server.Id(), kCaption);
        REQUIRE(dialog);
        apply(dialog);
        if (closes) {
            CHECK(WaitUntil([&] { return !IsWindow(dialog); }));
        } else {
            REQUIRE(WaitUntilHandled(dialog));
            CHECK(IsWindowVisible(dialog));
            PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            REQUIRE(WaitUntil([&] { return !IsWindow(dialog); }));
        }
    }
    CHECK(f.install.Launches().empty());
}

TEST_CASE("a second error while the error dialog is open brings it back into view with the first text") {
    ServerFixture f;
    f.install.RemoveMainProgram();
    ServerProcess server(f.install, L"\"*/S:1*\"");
    const HWND dialog = WaitForShownWindow(server.Id(), kCaption);
    REQUIRE(dialog);

    // As if its monitor had gone: the dialog stands wholly outside the desktop.
    RECT before{};
    GetWindowRect(dialog, &before);
    SetWindowPos(dialog, nullptr, -3000, -3000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    server.Command(kHelp); // fails: there is no help viewer here
    server.Command(kLaunch);
    RECT after{};
    CHECK(WaitUntil([&] {
        GetWindowRect(dialog, &after);
        return after.left >= 0 && after.top >= 0;
    }));
    CHECK(after.right - after.left == before.right - before.left);
    CHECK(ControlText(dialog, kText) == LaunchFailure());
    CHECK(WaitForShownWindow(server.Id(), kCaption) == dialog);
}
