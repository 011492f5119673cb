#pragma once
// The server's icons as its windows carry them. The speakers of the notification area, the hidden
// dialog and the release dialog are drawn at the small-icon size; the program's own icon heads the
// other dialogs at the system's default size. Whoever loads one holds it in an MIcon.
#include <windows.h>

namespace ServerIcons {

[[nodiscard]] inline HICON LoadSmall(UINT id) noexcept {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON,
                                         GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
}

[[nodiscard]] inline HICON LoadDefaultSize(UINT id) noexcept {
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
}

// The icon as the window's big and small icon; the window does not take it over.
inline void SetWindowIcon(HWND window, HICON icon) noexcept {
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

} // namespace ServerIcons
