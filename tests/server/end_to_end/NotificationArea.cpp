#include "tests/server/end_to_end/NotificationArea.h"

#include <commctrl.h>
#include <shellapi.h>

#include <vector>

#include "library/Handle.h"

namespace {

constexpr SIZE_T kRemoteSize = 4096;
constexpr SIZE_T kTextOffset = 1024;

// The tools of one tooltip window of another process, read through a page of that process.
void ReadTools(HWND tooltip, const wchar_t* tipStart, std::optional<TrayIconSeen>& found) {
    DWORD processId = 0;
    GetWindowThreadProcessId(tooltip, &processId);
    const MHandle process(
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId));
    if (!process.IsValid()) return;
    auto* remote =
        static_cast<BYTE*>(VirtualAllocEx(process.Get(), nullptr, kRemoteSize, MEM_COMMIT, PAGE_READWRITE));
    if (!remote) return;
    const LRESULT count = SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0);
    for (LRESULT index = 0; index < count && !found; ++index) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.lpszText = reinterpret_cast<wchar_t*>(remote + kTextOffset);
        std::vector<wchar_t> text(512, L'\0');
        WriteProcessMemory(process.Get(), remote + kTextOffset, text.data(), text.size() * sizeof(wchar_t),
                           nullptr);
        WriteProcessMemory(process.Get(), remote, &tool, sizeof tool, nullptr);
        if (!SendMessageW(tooltip, TTM_ENUMTOOLSW, static_cast<WPARAM>(index),
                          reinterpret_cast<LPARAM>(remote)))
            continue;
        ReadProcessMemory(process.Get(), remote, &tool, sizeof tool, nullptr);
        ReadProcessMemory(process.Get(), remote + kTextOffset, text.data(),
                          (text.size() - 1) * sizeof(wchar_t), nullptr);
        const std::wstring tip(text.data());
        if (IsRectEmpty(&tool.rect) || tip.rfind(tipStart, 0) != 0) continue;
        TrayIconSeen seen{tip, tool.rect};
        MapWindowPoints(tool.hwnd, nullptr, reinterpret_cast<POINT*>(&seen.screen), 2);
        found = seen;
    }
    VirtualFreeEx(process.Get(), remote, 0, MEM_RELEASE);
}

struct Search {
    const wchar_t* tipStart;
    std::optional<TrayIconSeen> found;
};

BOOL CALLBACK VisitTooltip(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<Search*>(parameter);
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    if (std::wstring(className) == TOOLTIPS_CLASSW) ReadTools(window, search.tipStart, search.found);
    return !search.found;
}

} // namespace

std::optional<TrayIconSeen> FindTrayIcon(const wchar_t* tipStart) {
    Search search{tipStart, std::nullopt};
    EnumWindows(&VisitTooltip, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TrayPicture ReadTrayPicture(const RECT& screen) {
    TrayPicture picture;
    const HDC dc = GetDC(nullptr);
    for (LONG y = screen.top; y < screen.bottom; ++y)
        for (LONG x = screen.left; x < screen.right; ++x) {
            const COLORREF colour = GetPixel(dc, x, y);
            const int red = GetRValue(colour), green = GetGValue(colour), blue = GetBValue(colour);
            if (blue > 150 && red < 100 && green < 140) picture.sound = true;
            if (red > 150 && green < 90 && blue < 90) picture.mute = true;
        }
    ReleaseDC(nullptr, dc);
    return picture;
}

void RemoveTrayIcon(HWND owner, UINT id) {
    NOTIFYICONDATAW record{};
    record.cbSize = sizeof record;
    record.hWnd = owner;
    record.uID = id;
    Shell_NotifyIconW(NIM_DELETE, &record);
}
