#include "tests/support/MessageBoxes.h"

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > timeoutMs) return condition();
        Sleep(20);
    }
    return true;
}

MessageBoxSeen WaitForMessageBox(const wchar_t* caption, DWORD timeoutMs) {
    MessageBoxSeen seen;
    WaitUntil([&] { return (seen.window = FindWindowW(L"#32770", caption)) != nullptr; }, timeoutMs);
    if (!seen.window) return seen;
    // The box's text is the static control with the id 0xFFFF.
    wchar_t text[2048] = {};
    WaitUntil([&] { return GetDlgItemTextW(seen.window, 0xFFFF, text, 2048) > 0; }, 5000);
    seen.text = text;
    GetWindowThreadProcessId(seen.window, &seen.processId);
    return seen;
}

void Dismiss(const MessageBoxSeen& box) {
    PostMessageW(box.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}
