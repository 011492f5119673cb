#pragma once
// Watching a running main program from outside for what a stress run must never see: a window
// that stops answering, a crash, the debugger, a box reporting an exception; and the means of
// bringing it back to a quiet state between bursts of input.
#include <windows.h>

#include <string>
#include <vector>

// A sent message is answered within this time by a window that does not hang.
constexpr DWORD kAnswerMs = 10000;

bool Answers(HWND window);
// The program's thread is tracking a menu.
bool InMenu(HWND window);
// The program's thread waits for the user in a loop that Escape ends: a menu, or the system's
// move or size of a window from the keyboard or the mouse.
bool InModalLoop(HWND window);
// Every top-level window of the process, hidden ones too.
std::vector<HWND> TopLevelWindowsOf(DWORD processId);
// Visible top-level windows of the process other than `except`: its dialogs, boxes and menus.
std::vector<HWND> OtherWindowsOf(DWORD processId, HWND except);
std::wstring ClassOf(HWND window);
// A dialog's text with the texts of its children, as a message box shows it.
std::wstring TextOf(HWND window);
// The one running process of that file name; 0 when none runs.
DWORD RunningProcessOf(const wchar_t* file);
// Wine's debugger runs: some program of the prefix crashed.
bool DebuggerRuns();

// Closes the program's menus, its move or size loop and every window it opened besides `main`, as
// a user would; true when nothing but hover popups was open.
bool CloseOnceEverythingBut(DWORD processId, HWND main);
// The same until nothing but hover popups is open; false when something stays.
bool CloseEverythingBut(DWORD processId, HWND main);

// What a user sees of the window, apart from values and its size: its view and options, and how
// many children of each kind it shows. Two states alike should cost the program the same resources.
std::wstring VisibleState(HWND main);
