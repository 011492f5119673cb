#pragma once
// The main program's second thread. It sleeps on the events by which the server's Exit All and an
// uninstaller ask every main window to end, and when one of them is set it posts the window its
// shutdown request; the window carries it out on its own thread. The window's own end wakes it
// without a request. The thread owns duplicates of the events and knows the window only by its
// handle, so it never touches a closed handle or a window object that is gone.
#include <windows.h>

class QuitWatcher {
public:
    QuitWatcher() noexcept = default;
    // Ends the thread's wait, however the window ended.
    ~QuitWatcher();
    QuitWatcher(const QuitWatcher&) = delete;
    QuitWatcher& operator=(const QuitWatcher&) = delete;

    // Starts watching once: `request` is posted to `window` when `quitAll` or `uninstallExitAll`
    // is set; the thread ends without a request once `windowEnded` is set. False when no thread
    // runs.
    bool Start(HWND window, UINT request, HANDLE quitAll, HANDLE uninstallExitAll, HANDLE windowEnded);

private:
    HANDLE windowEnded_{}; // the window's event, which outlives this object
};
