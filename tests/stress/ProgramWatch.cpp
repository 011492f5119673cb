#include "tests/stress/ProgramWatch.h"

#include <map>

#include "resources/volarix/main_window/MainWindowIds.h"
#include "tests/end_to_end/MainProgramRun.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Processes.h"

namespace {

struct Collected {
    DWORD processId;
    std::vector<HWND> windows;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM context) {
    auto& collected = *reinterpret_cast<Collected*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == collected.processId) collected.windows.push_back(window);
    return TRUE;
}

BOOL CALLBACK CountChild(HWND child, LPARAM context) {
    if (IsWindowVisible(child)) ++(*reinterpret_cast<std::map<std::wstring, int>*>(context))[ClassOf(child)];
    return TRUE;
}

std::wstring Checked(HWND main, int id) {
    const HWND box = GetDlgItem(main, id);
    return box && SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? L"1" : L"0";
}

} // namespace

bool Answers(HWND window) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerMs, &result) != 0;
}

namespace {

bool HasGuiState(HWND window, DWORD flags) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && (info.flags & flags);
}

} // namespace

bool InMenu(HWND window) {
    return HasGuiState(window, GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE);
}

bool InModalLoop(HWND window) {
    return HasGuiState(window, GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE | GUI_INMOVESIZE);
}

std::vector<HWND> TopLevelWindowsOf(DWORD processId) {
    Collected collected{processId, {}};
    EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&collected));
    return collected.windows;
}

std::vector<HWND> OtherWindowsOf(DWORD processId, HWND except) {
    std::vector<HWND> windows = TopLevelWindowsOf(processId);
    std::erase_if(windows, [&](HWND window) { return window == except || !IsWindowVisible(window); });
    return windows;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring TextOf(HWND window) {
    wchar_t part[1024] = {};
    GetWindowTextW(window, part, 1024);
    std::wstring text = part;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        part[0] = L'\0';
        GetWindowTextW(child, part, 1024);
        text += L" | ";
        text += part;
    }
    return text;
}

DWORD RunningProcessOf(const wchar_t* file) {
    const std::vector<DWORD> found = ProcessIdsOf(file);
    return found.empty() ? 0 : found.front();
}

bool DebuggerRuns() {
    return RunningProcessOf(L"winedbg.exe") != 0;
}

bool CloseOnceEverythingBut(DWORD processId, HWND main) {
    if (InModalLoop(main)) {
        PressKey(VK_ESCAPE);
        return false;
    }
    const std::vector<HWND> others = OtherWindowsOf(processId, main);
    // The hover popups are the main window's own and hide by themselves.
    bool onlyPopups = true;
    for (const HWND other : others) {
        const std::wstring name = ClassOf(other);
        if (name == L"ComboLBox" || name == L"#32768") {
            PressKey(VK_ESCAPE);
            onlyPopups = false;
            continue;
        }
        if (name == L"tooltips_class32" ||
            (GetWindow(other, GW_OWNER) == main && !(GetWindowLongW(other, GWL_STYLE) & WS_CAPTION) &&
             name != L"#32770"))
            continue;
        onlyPopups = false;
        PostMessageW(other, WM_CLOSE, 0, 0);
    }
    return onlyPopups;
}

bool CloseEverythingBut(DWORD processId, HWND main) {
    return WaitUntil([&] { return CloseOnceEverythingBut(processId, main); }, kAnswerMs);
}

std::wstring VisibleState(HWND main) {
    wchar_t view[128] = {};
    GetDlgItemTextW(main, IDC_VIEW_MODE, view, 128);
    std::wstring state = view;
    for (const int box : {IDC_ADVANCED, IDC_EXTENDED, IDC_ON_TOP, IDC_TITLE_BAR, IDC_TASKBAR})
        state += L" " + Checked(main, box);
    for (const int combo : {IDC_DEVICE_COMBO, IDC_LINE_COMBO})
        state += L" " + std::to_wstring(SendDlgItemMessageW(main, combo, CB_GETCURSEL, 0, 0));
    std::map<std::wstring, int> children;
    EnumChildWindows(main, &CountChild, reinterpret_cast<LPARAM>(&children));
    for (const auto& [name, count] : children) state += L" " + name + L":" + std::to_wstring(count);
    return state;
}
