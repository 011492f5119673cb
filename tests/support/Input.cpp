#include "tests/support/Input.h"

#include <cstdlib>
#include <iterator>
#include <utility>

namespace Input {
namespace {

// SendInput's absolute units run from 0 to 65535 over the primary screen, and the system takes
// pixel = units * width / 65536: aiming at the pixel's centre reaches every pixel exactly.
LONG AbsoluteUnits(LONG pixel, int extent) {
    return static_cast<LONG>((pixel * 65536LL + 32768) / extent);
}

} // namespace

INPUT MouseAt(POINT screen, DWORD flags, DWORD wheelData) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = AbsoluteUnits(screen.x, GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = AbsoluteUnits(screen.y, GetSystemMetrics(SM_CYSCREEN));
    input.mi.mouseData = wheelData;
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return input;
}

INPUT KeyEvent(WORD virtualKey, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

std::vector<INPUT> ClickEvents(POINT screen, DWORD down, DWORD up, int times) {
    std::vector<INPUT> inputs{MouseAt(screen)};
    for (int i = 0; i < times; ++i) {
        inputs.push_back(MouseAt(screen, down));
        inputs.push_back(MouseAt(screen, up));
    }
    return inputs;
}

std::vector<INPUT> WheelEvents(POINT screen, int notches) {
    const DWORD delta = static_cast<DWORD>(notches > 0 ? WHEEL_DELTA : -WHEEL_DELTA);
    std::vector<INPUT> inputs{MouseAt(screen)};
    for (int i = 0; i < std::abs(notches); ++i) inputs.push_back(MouseAt(screen, MOUSEEVENTF_WHEEL, delta));
    return inputs;
}

std::vector<INPUT> ChordEvents(const std::vector<WORD>& keys) {
    std::vector<INPUT> inputs;
    for (const WORD key : keys) inputs.push_back(KeyEvent(key, false));
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) inputs.push_back(KeyEvent(*key, true));
    return inputs;
}

std::vector<INPUT> TypingEvents(wchar_t character) {
    const SHORT scan = VkKeyScanW(character);
    const WORD key = LOBYTE(scan);
    if (HIBYTE(scan) & 1) return ChordEvents({VK_SHIFT, key});
    return ChordEvents({key});
}

void Send(std::vector<INPUT> inputs) {
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void MoveTo(POINT screen) {
    Send({MouseAt(screen)});
}

void Click(POINT screen, DWORD down, DWORD up, int times) {
    Send(ClickEvents(screen, down, up, times));
}

void TurnWheel(POINT screen, int notches) {
    Send(WheelEvents(screen, notches));
}

void PressTogether(const std::vector<WORD>& keys) {
    Send(ChordEvents(keys));
}

void PressKey(WORD virtualKey) {
    PressTogether({virtualKey});
}

void Type(const wchar_t* text) {
    for (; *text; ++text) Send(TypingEvents(*text));
}

} // namespace Input
