#pragma once
// The running processes of a program, found by the file name of its executable (in any case) in
// the system's list of processes, and the top-level windows of a process.
#include <windows.h>

#include <functional>
#include <vector>

struct ProcessEntry {
    DWORD id;
    DWORD parentId;
};

std::vector<ProcessEntry> FindProcesses(const wchar_t* exeName);
std::vector<DWORD> ProcessIdsOf(const wchar_t* exeName);
// Those that the process `parent` started.
std::vector<DWORD> ChildrenNamed(DWORD parent, const wchar_t* exeName);
// Ends a process that a test started, or that a program under test started, and waits until it
// has gone and let go of its files.
void EndProcess(DWORD processId);

DWORD ProcessOf(HWND window);
// The process's top-level windows for which `matches` holds, topmost first.
std::vector<HWND> WindowsOf(DWORD processId, const std::function<bool(HWND)>& matches);
// The first of them, or null.
HWND WindowOf(DWORD processId, const std::function<bool(HWND)>& matches);
// Every window at any depth below the window, in the system's order.
std::vector<HWND> DescendantsOf(HWND root);
// The first shown control of that id at any depth below the window, or null.
HWND ShownDescendant(HWND root, int controlId);
// Of those, the one highest on the screen.
HWND TopmostShownDescendant(HWND root, int controlId);
// The shown top-level window of the process that holds a control of that id, or null: the
// programs' windows are told apart by their controls.
HWND ShownWindowWith(DWORD processId, int controlId);
