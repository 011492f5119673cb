// A stand-in for the system's help viewer in the server's tests, installed as hh.exe beside the
// server, where the system looks first; it never ships. The system's viewer ends by itself within
// a moment when it finds no help file, and shows a window that takes the keyboard when it does;
// this one shows nothing and waits until it is ended, so that how the server started it can be
// read from outside while the server's menu keeps the keyboard.
#include <windows.h>

namespace {

// Long enough for any test; it keeps a forgotten stand-in from living on.
constexpr UINT kLifetimeMs = 120000;

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // A message loop, whose waiting is what the server waits for: a viewer ready for input.
    SetTimer(nullptr, 0, kLifetimeMs, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0 && message.message != WM_TIMER)
        DispatchMessageW(&message);
    return 0;
}
