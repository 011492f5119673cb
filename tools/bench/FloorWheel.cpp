// The floor of a wheel step: a bare window that shows one mixer control as a bar and, for each
// notch of the wheel, writes the control through the mixer and repaints the bar at once.
//     FloorWheel.exe DEVICE CONTROL-ID LEFT TOP WIDTH HEIGHT
#include <windows.h>

#include <mmsystem.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <vector>

namespace {

constexpr LONG kStepsPerRange = 50;

struct Fader {
    HMIXER mixer{};
    MIXERCONTROLW control{};
    DWORD channels = 1;
    std::vector<MIXERCONTROLDETAILS_UNSIGNED> values;

    MIXERCONTROLDETAILS Details() {
        MIXERCONTROLDETAILS details{};
        details.cbStruct = sizeof details;
        details.dwControlID = control.dwControlID;
        details.cChannels = channels;
        details.cbDetails = sizeof(MIXERCONTROLDETAILS_UNSIGNED);
        details.paDetails = values.data();
        return details;
    }
    bool Open(UINT device, DWORD controlId) {
        if (mixerOpen(&mixer, device, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) return false;
        MIXERLINECONTROLSW controls{};
        controls.cbStruct = sizeof controls;
        controls.dwControlID = controlId;
        controls.cControls = 1;
        controls.cbmxctrl = sizeof control;
        controls.pamxctrl = &control;
        const auto handle = reinterpret_cast<HMIXEROBJ>(mixer);
        if (mixerGetLineControlsW(handle, &controls, MIXER_GETLINECONTROLSF_ONEBYID) != MMSYSERR_NOERROR)
            return false;
        MIXERLINEW line{};
        line.cbStruct = sizeof line;
        line.dwLineID = controls.dwLineID;
        if (mixerGetLineInfoW(handle, &line, MIXER_GETLINEINFOF_LINEID) != MMSYSERR_NOERROR) return false;
        channels = control.fdwControl & MIXERCONTROL_CONTROLF_UNIFORM ? 1 : line.cChannels;
        values.resize(channels);
        MIXERCONTROLDETAILS details = Details();
        return mixerGetControlDetailsW(handle, &details, MIXER_GETCONTROLDETAILSF_VALUE) == MMSYSERR_NOERROR;
    }
    void Step(int notches) {
        const LONG low = control.Bounds.lMinimum;
        const LONG high = control.Bounds.lMaximum;
        const LONG step = std::max<LONG>(1, (high - low) / kStepsPerRange);
        for (auto& value : values)
            value.dwValue = static_cast<DWORD>(
                std::clamp<LONG>(static_cast<LONG>(value.dwValue) + notches * step, low, high));
        MIXERCONTROLDETAILS details = Details();
        mixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(mixer), &details, MIXER_SETCONTROLDETAILSF_VALUE);
    }
    double Level() const {
        const double range = control.Bounds.dwMaximum - control.Bounds.dwMinimum;
        return range > 0 ? (values.front().dwValue - control.Bounds.dwMinimum) / range : 0;
    }
};

Fader fader;

void Paint(HWND window) {
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    RECT bar = client;
    bar.right = client.left + static_cast<LONG>((client.right - client.left) * fader.Level());
    FillRect(dc, &bar, GetSysColorBrush(COLOR_HIGHLIGHT));
    RECT rest = client;
    rest.left = bar.right;
    FillRect(dc, &rest, GetSysColorBrush(COLOR_WINDOW));
    EndPaint(window, &paint);
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEWHEEL:
        fader.Step(GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        return 0;
    case WM_PAINT:
        Paint(window);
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
    if (__argc < 7 ||
        !fader.Open(static_cast<UINT>(_wtoi(__wargv[1])), std::wcstoul(__wargv[2], nullptr, 10)))
        return 2;
    WNDCLASSW type{};
    type.lpfnWndProc = &Procedure;
    type.hInstance = instance;
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.lpszClassName = L"BenchFloorWheel";
    RegisterClassW(&type);
    CreateWindowExW(0, type.lpszClassName, L"Wheel floor", WS_POPUP | WS_BORDER | WS_VISIBLE,
                    _wtoi(__wargv[3]), _wtoi(__wargv[4]), _wtoi(__wargv[5]), _wtoi(__wargv[6]), nullptr,
                    nullptr, instance, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    mixerClose(fader.mixer);
    return 0;
}
