#include "tests/end_to_end/WindowWatch.h"

#include <vector>

#include "resources/volarix/main_window/MainWindowIds.h"
#include "tests/end_to_end/MainProgramRun.h"
#include "tests/support/Input.h"
#include "tests/support/MessageBoxes.h"

namespace {

constexpr const wchar_t* kSettingsKey = L"Software\\Korvanworks\\Volarix\\4";

template <class T>
std::optional<T> ReadBinary(const wchar_t* name) {
    HKEY key{};
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::nullopt;
    T value{};
    DWORD type = 0;
    DWORD size = sizeof value;
    const bool read = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                          ERROR_SUCCESS &&
                      type == REG_BINARY && size == sizeof value;
    RegCloseKey(key);
    if (!read) return std::nullopt;
    return value;
}

} // namespace

std::optional<PlacementRecord> ReadPlacement(const std::wstring& name) {
    struct Stored {
        std::int32_t fields[5];
    };
    const std::optional<Stored> stored = ReadBinary<Stored>(name.c_str());
    if (!stored) return std::nullopt;
    const auto* f = stored->fields;
    return PlacementRecord{f[0], f[1], f[2], f[3], f[4]};
}

std::optional<std::uint32_t> ReadLastWindow() {
    return ReadBinary<std::uint32_t>(L"LLDSID");
}

DWORD ReadStoredDword(const wchar_t* name, DWORD absent) {
    DWORD value = absent;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS)
        return absent;
    return value;
}

void WriteRawValue(const std::wstring& name, DWORD type, const void* data, DWORD size) {
    HKEY key{};
    RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

HWND WaitForMainWindowOf(DWORD processId, DWORD timeoutMs) {
    HWND found{};
    WaitUntil([&] { return (found = ShownWindowWith(processId, IDC_DEVICE_COMBO)) != nullptr; }, timeoutMs);
    if (!found) return nullptr;
    DWORD_PTR result = 0;
    SendMessageTimeoutW(found, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result);
    return found;
}

RECT WindowRectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

POINT CentreOf(const RECT& rect) {
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

POINT CentreOf(HWND window) {
    return CentreOf(WindowRectOf(window));
}

SIZE SizeOf(const RECT& rect) {
    return {rect.right - rect.left, rect.bottom - rect.top};
}

POINT ClientOrigin(HWND window) {
    POINT origin{};
    ClientToScreen(window, &origin);
    return origin;
}

RECT WorkArea() {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

bool LiesInWorkArea(const RECT& rect) {
    const RECT work = WorkArea();
    return rect.left >= work.left && rect.top >= work.top && rect.right <= work.right &&
           rect.bottom <= work.bottom;
}

// The window's thread holds the mouse: a drag or the system's sizing runs.
bool HoldsCapture(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && info.hwndCapture != nullptr;
}

// Input goes to the window under the pointer unless some window holds the mouse
// when it is sent, so each step waits for the press or the release to have been
// taken.
bool DragWithMouse(HWND window, POINT from, POINT to) {
    Input::Send({Input::MouseAt(from), Input::MouseAt(from, MOUSEEVENTF_LEFTDOWN)});
    if (!WaitUntil([&] { return HoldsCapture(window); }, 5000)) {
        Input::Send({Input::MouseAt(from, MOUSEEVENTF_LEFTUP)});
        return false;
    }
    constexpr int kSteps = 8;
    std::vector<INPUT> moves;
    for (int step = 1; step <= kSteps; ++step)
        moves.push_back(Input::MouseAt(
            {from.x + (to.x - from.x) * step / kSteps, from.y + (to.y - from.y) * step / kSteps}));
    moves.push_back(Input::MouseAt(to, MOUSEEVENTF_LEFTUP));
    Input::Send(moves);
    return WaitUntil([&] { return !HoldsCapture(window); }, 5000);
}

bool DragWindowOnDisplay(HWND window, POINT from, POINT to) {
    MovePointerOnDisplay(from);
    if (!WaitUntil(
            [&] {
                POINT at{};
                return GetCursorPos(&at) && at.x == from.x && at.y == from.y;
            },
            5000))
        return false;
    PressLeftOnDisplay();
    if (!WaitUntil([&] { return HoldsCapture(window); }, 5000)) {
        ReleaseLeftOnDisplay();
        return false;
    }
    const RECT start = WindowRectOf(window);
    constexpr int kSteps = 8;
    bool followed = true;
    for (int step = 1; step <= kSteps && followed; ++step) {
        const POINT at{from.x + (to.x - from.x) * step / kSteps, from.y + (to.y - from.y) * step / kSteps};
        RECT place = start;
        OffsetRect(&place, at.x - from.x, at.y - from.y);
        MovePointerOnDisplay(at);
        followed = WaitUntil(
            [&] {
                const RECT now = WindowRectOf(window);
                return EqualRect(&place, &now) != FALSE;
            },
            5000);
    }
    ReleaseLeftOnDisplay();
    return WaitUntil([&] { return !HoldsCapture(window); }, 5000) && followed;
}

void ClickButton(HWND window, int controlId) {
    PostMessageW(GetDlgItem(window, controlId), BM_CLICK, 0, 0);
}
