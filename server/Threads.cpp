// The worker threads: the event watcher, which ends the server when an uninstaller asks every
// instance to end, and the release check.
#include "server/VXServerDlg.h"

#include <memory>

#include "app/shared/WorkerThreads.h"
#include "framework/OwnMessages.h"
#include "server/ModelessDialog.h"
#include "server/ServerMessages.h"

namespace {

// A change of the main program's tray-icon option wins over the others when several events are
// set; a failed wait ends the thread.
DWORD EventWatchThread(HWND window, const MHandle& trayIconChange, const MHandle& uninstall,
                       const MHandle& stop) {
    const HANDLE events[] = {trayIconChange.Get(), uninstall.Get(), stop.Get()};
    for (;;) {
        switch (WaitForMultipleObjects(3, events, FALSE, INFINITE)) {
        case WAIT_OBJECT_0:
            PostMessageW(window, ServerMessages::UM_UPDATE_TRAY_ICON, 0, 0);
            break;
        case WAIT_OBJECT_0 + 1:
            OwnMessages::Post(window, ServerMessages::UM_QUIT_SERVER);
            return 0;
        default:
            return 0;
        }
    }
}

} // namespace

// The thread owns duplicates of the events it waits on and knows the dialog only by its window, so
// it never touches a closed event or a dialog object that has gone; the guard counts it from before
// it starts until after its last step.
void CVXServerDlg::StartEventWatchThread() {
    StartWorkerThread([window = GetSafeHwnd(),
                       trayIconChange = DuplicateForThread(trayIconChangeEvent_.Get()),
                       uninstall = DuplicateForThread(uninstallExitAllEvent_.Get()),
                       stop = DuplicateForThread(serverStopEvent_.Get())]() -> DWORD {
        return EventWatchThread(window, trayIconChange, uninstall, stop);
    });
}

// The check owns what it waits on and shares the gate, so a check still waiting for an answer when
// the server ends touches nothing of the dialog; the process's wait for its workers bounds it.
void CVXServerDlg::StartNewReleaseThread() {
    StartWorkerThread([window = GetSafeHwnd(), gate = aliveGate_,
                       stop = DuplicateForThread(serverStopEvent_.Get())]() -> DWORD {
        return ReleaseCheck::NewReleaseThread(window, gate, stop);
    });
}

// The posted release and its page belong to this handler, whatever becomes of them.
LRESULT CVXServerDlg::OnNewReleaseFound(WPARAM versionAndChanges, LPARAM downloadPage) {
    const std::unique_ptr<ReleaseCheck::VersionAndChanges> release(
        reinterpret_cast<ReleaseCheck::VersionAndChanges*>(versionAndChanges));
    const std::unique_ptr<MStringEx<wchar_t>> page(reinterpret_cast<MStringEx<wchar_t>*>(downloadPage));
    if (release && page) ShowNewRelease(*release, *page);
    return 0;
}

// A release found while the dialog is open only brings it forward: it keeps the release it shows.
void CVXServerDlg::ShowNewRelease(const ReleaseCheck::VersionAndChanges& release,
                                  const MStringEx<wchar_t>& downloadPage) {
    if (releaseDialog_.GetSafeHwnd())
        ModelessDialog::BringForward(releaseDialog_);
    else if (releaseDialog_.Open())
        releaseDialog_.ShowRelease(release.first, release.second, downloadPage);
}
