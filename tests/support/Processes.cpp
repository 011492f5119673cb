#include "tests/support/Processes.h"

#include <tlhelp32.h>

#include "library/Handle.h"

std::vector<ProcessEntry> FindProcesses(const wchar_t* exeName) {
    std::vector<ProcessEntry> found;
    const MHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
         more = Process32NextW(snapshot.Get(), &entry))
        if (lstrcmpiW(entry.szExeFile, exeName) == 0)
            found.push_back({entry.th32ProcessID, entry.th32ParentProcessID});
    return found;
}

std::vector<DWORD> ProcessIdsOf(const wchar_t* exeName) {
    std::vector<DWORD> ids;
    for (const ProcessEntry& process : FindProcesses(exeName)) ids.push_back(process.id);
    return ids;
}

std::vector<DWORD> ChildrenNamed(DWORD parent, const wchar_t* exeName) {
    std::vector<DWORD> children;
    for (const ProcessEntry& entry : FindProcesses(exeName))
        if (entry.parentId == parent) children.push_back(entry.id);
    return children;
}

void EndProcess(DWORD processId) {
    const MHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId));
    if (!process.IsValid()) return;
    TerminateProcess(process.Get(), 1);
    WaitForSingleObject(process.Get(), 10000);
}

DWORD ProcessOf(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return processId;
}

namespace {

struct WindowSearch {
    DWORD processId;
    const std::function<bool(HWND)>& matches;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectMatching(HWND window, LPARAM context) {
    auto& search = *reinterpret_cast<WindowSearch*>(context);
    if (ProcessOf(window) == search.processId && search.matches(window)) search.found.push_back(window);
    return TRUE;
}

struct ControlSearch {
    int id;
    HWND found;
};

BOOL CALLBACK MatchShownControl(HWND child, LPARAM context) {
    auto& search = *reinterpret_cast<ControlSearch*>(context);
    if (GetDlgCtrlID(child) != search.id || !IsWindowVisible(child)) return TRUE;
    search.found = child;
    return FALSE;
}

struct TopmostSearch {
    int id;
    HWND found;
    LONG top;
};

BOOL CALLBACK MatchHigherControl(HWND child, LPARAM context) {
    auto& search = *reinterpret_cast<TopmostSearch*>(context);
    RECT rect{};
    if (GetDlgCtrlID(child) == search.id && IsWindowVisible(child) && GetWindowRect(child, &rect) &&
        (!search.found || rect.top < search.top)) {
        search.found = child;
        search.top = rect.top;
    }
    return TRUE;
}

} // namespace

std::vector<HWND> WindowsOf(DWORD processId, const std::function<bool(HWND)>& matches) {
    WindowSearch search{processId, matches, {}};
    EnumWindows(&CollectMatching, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WindowOf(DWORD processId, const std::function<bool(HWND)>& matches) {
    const std::vector<HWND> found = WindowsOf(processId, matches);
    return found.empty() ? nullptr : found.front();
}

HWND ShownWindowWith(DWORD processId, int controlId) {
    return WindowOf(processId, [controlId](HWND window) {
        return IsWindowVisible(window) && GetDlgItem(window, controlId);
    });
}

namespace {

BOOL CALLBACK CollectDescendant(HWND window, LPARAM context) {
    reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    return TRUE;
}

} // namespace

std::vector<HWND> DescendantsOf(HWND root) {
    std::vector<HWND> found;
    EnumChildWindows(root, &CollectDescendant, reinterpret_cast<LPARAM>(&found));
    return found;
}

HWND ShownDescendant(HWND root, int controlId) {
    ControlSearch search{controlId, nullptr};
    EnumChildWindows(root, &MatchShownControl, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND TopmostShownDescendant(HWND root, int controlId) {
    TopmostSearch search{controlId, nullptr, 0};
    EnumChildWindows(root, &MatchHigherControl, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
