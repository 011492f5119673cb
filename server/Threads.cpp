// The event watcher: the worker thread that ends the server when an uninstaller asks every
// instance to end.
#include "server/VXServerDlg.h"

#include "app/shared/WorkerThreads.h"
#include "server/ServerMessages.h"

// The thread owns duplicates of the events it waits on and knows the dialog only by its window, so
// it never touches a closed event or a dialog object that has gone; the guard counts it from before
// it starts until after its last step. A failed wait ends it.
void CVXServerDlg::StartEventWatchThread() {
    StartWorkerThread([window = GetSafeHwnd(), uninstall = DuplicateForThread(uninstallExitAllEvent_.Get()),
                       stop = DuplicateForThread(serverStopEvent_.Get())]() -> DWORD {
        const HANDLE events[] = {uninstall.Get(), stop.Get()};
        if (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0)
            PostMessageW(window, ServerMessages::UM_QUIT_SERVER, 0, 0);
        return 0;
    });
}
