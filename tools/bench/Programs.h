#pragma once
// The programs the bench starts and watches from outside: their processes and windows, the
// processor time and wakes of their threads, the heap they hold, and what their executables
// import.
#include <windows.h>

#include <string>
#include <vector>

#include "library/Handle.h"

class Program {
public:
    // Starts `executable` with `arguments` after its quoted path, in the executable's folder.
    Program(const std::wstring& executable, const std::wstring& arguments = L"");
    // Ends the program by force when it still runs.
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    DWORD Id() const { return id_; }
    HANDLE Handle() const { return process_.Get(); }
    bool WaitForEnd(DWORD timeoutMs) const;
    // Closes the window as its close button does; ends the program by force when that fails.
    void Close(HWND window) const;

private:
    MHandle process_;
    DWORD id_ = 0;
};

// A shown top-level window of the process (holding a control of that id, when one is given).
HWND ShownWindowOf(DWORD processId, int controlId = 0);
// Waits until a sent message has been handled, so that the window's start-up is over.
bool Responds(HWND window, DWORD timeoutMs = 30000);
// Every window inside `window`, at any depth.
std::vector<HWND> Descendants(HWND window);
// A window inside `window` of that id whose text is `text`; null when none.
HWND DescendantWithText(HWND window, int controlId, const std::wstring& text);
RECT ScreenRectOf(HWND window);

// Each thread of the host process that runs `executable` (its full path: programs of other Wine
// prefixes may run on the same host), as the host's process table (reached through drive Z:)
// counts it: its processor time so far, to the nanosecond, and how
// often it went to sleep and was woken again (voluntary context switches). Empty when no such
// process runs.
struct HostThread {
    unsigned long threadId = 0;
    double processorMs = 0;
    unsigned long long wakes = 0;
};
std::vector<HostThread> HostThreadsOf(const std::wstring& executable);
double ProcessorMsOf(const std::wstring& executable);

// The bytes in use in every heap of the process, counted inside it by the probe DLL at `probe`,
// which is loaded there for the count and unloaded again. 0 when that could not be done.
DWORD HeapInUseOf(HANDLE process, const std::wstring& probe);

// The DLLs named in an executable's import table, and whether each is one of the system's.
struct Import {
    std::string dll;
    bool system = false;
};
std::vector<Import> ImportsOf(const std::wstring& executable);
DWORD FileSizeOf(const std::wstring& path);
