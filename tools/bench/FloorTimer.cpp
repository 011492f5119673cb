// The floor of an idle window's processor time: a small window whose message loop runs a 30 ms
// timer that does nothing, as the main window's tick does when nothing happens.
#include <windows.h>

namespace {

constexpr UINT kTickMs = 30;
constexpr UINT_PTR kTick = 1;

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    WNDCLASSW type{};
    type.lpfnWndProc = &Procedure;
    type.hInstance = instance;
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    type.lpszClassName = L"BenchFloorTimer";
    RegisterClassW(&type);
    const HWND window =
        CreateWindowExW(0, type.lpszClassName, L"Timer floor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 240,
                        120, nullptr, nullptr, instance, nullptr);
    SetTimer(window, kTick, kTickMs, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
