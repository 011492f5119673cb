// A second process on the simulated card for the tests of notifications: it opens one device
// with a window callback and reports to a window of the test whatever reaches it (see
// ListenerProtocol.h).
#include "tests/tools/ListenerProtocol.h"

#include <mmsystem.h>

#include <cwchar>

namespace {

HWND report = nullptr;
HMIXER mixer = nullptr;

void Report(UINT message, WPARAM wParam, LPARAM lParam) {
    PostMessageW(report, message, wParam, lParam);
}

MMRESULT WriteEveryChannel(DWORD controlId, DWORD value) {
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = controlId;
    details.cChannels = 1;
    details.cbDetails = sizeof value;
    details.paDetails = &value;
    return mixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(mixer), &details,
                                  MIXER_SETCONTROLDETAILSF_VALUE);
}

LRESULT CALLBACK ListenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WPARAM ownHandle = reinterpret_cast<WPARAM>(mixer);
    switch (message) {
    case MM_MIXM_CONTROL_CHANGE:
        Report(kListenerControlChange, wParam == ownHandle, lParam);
        return 0;
    case MM_MIXM_LINE_CHANGE:
        Report(kListenerLineChange, wParam == ownHandle, lParam);
        return 0;
    case WM_DEVICECHANGE:
        Report(kListenerDeviceChange, wParam, 0);
        return TRUE;
    case kListenerWrite:
        Report(
            kListenerWritten, 0,
            static_cast<LPARAM>(WriteEveryChannel(static_cast<DWORD>(wParam), static_cast<DWORD>(lParam))));
        return 0;
    case kListenerExitNow:
        ExitProcess(0);
    case WM_CLOSE:
        mixerClose(mixer);
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    const UINT device = static_cast<UINT>(std::wcstoul(argv[1], nullptr, 10));
    report = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::wcstoul(argv[2], nullptr, 16)));

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ListenerProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"SimCardListener";
    RegisterClassW(&windowClass);
    // A top-level window, so that broadcasts such as WM_DEVICECHANGE reach it too.
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
    const MMRESULT opened = mixerOpen(&mixer, device, reinterpret_cast<DWORD_PTR>(window), 0,
                                      CALLBACK_WINDOW | MIXER_OBJECTF_MIXER);
    Report(kListenerReady, reinterpret_cast<WPARAM>(window), static_cast<LPARAM>(opened));
    Report(kListenerHandle, 0, reinterpret_cast<LPARAM>(mixer));
    Report(kListenerDevices, 0, static_cast<LPARAM>(mixerGetNumDevs()));

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
