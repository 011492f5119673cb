// The quit watcher, and what the window does when it or the session asks it to end; message boxes
// that another thread asks the window to show.
#include "app/main_window/QuitWatcher.h"

#include <memory>
#include <utility>
#include <vector>

#include "app/Volarix.h"
#include "app/main_window/CVolarixDlg.h"
#include "app/main_window/Messages.h"
#include "app/shared/WorkerThreads.h"
#include "framework/OwnMessages.h"
#include "library/Lock.h"

using namespace MainWindow;

namespace {

// The watcher's thread: one wait on the requests and the window's end, whichever comes first.
DWORD QuitWatcherThread(HWND window, UINT request, const std::vector<MHandle>& requests,
                        const MHandle& ended) {
    std::vector<HANDLE> handles;
    handles.reserve(requests.size() + 1);
    for (const MHandle& event : requests) handles.push_back(event.Get());
    handles.push_back(ended.Get());
    const DWORD woke =
        WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, INFINITE);
    if (woke < WAIT_OBJECT_0 + requests.size()) OwnMessages::Post(window, request);
    return 1;
}

} // namespace

QuitWatcher::~QuitWatcher() {
    if (windowEnded_) SetEvent(windowEnded_);
}

bool QuitWatcher::Start(HWND window, UINT request, HANDLE quitAll, HANDLE uninstallExitAll,
                        HANDLE windowEnded) {
    if (windowEnded_) return false;
    MHandle ended = DuplicateForThread(windowEnded);
    // Without its end the thread could only be given up at the program's exit.
    if (!ended.IsValid()) return false;
    // The requests it can still hear of when one of the events cannot be shared with it.
    std::vector<MHandle> requests;
    for (const HANDLE event : {quitAll, uninstallExitAll}) {
        MHandle duplicate = DuplicateForThread(event);
        if (duplicate.IsValid()) requests.push_back(std::move(duplicate));
    }
    const bool started =
        StartWorkerThread([window, request, requests = std::move(requests), ended = std::move(ended)] {
            return QuitWatcherThread(window, request, requests, ended);
        });
    if (started) windowEnded_ = windowEnded;
    return started;
}

// ---------------------------------------------------------------------------------------------
// The window's side

void CVolarixDlg::StartQuitWatcher() {
    quitWatcher.Start(*this, UM_SHUTDOWN, events.quitAll.Get(), events.uninstallExitAll.Get(),
                      events.dialogEnded.Get());
}

LRESULT CVolarixDlg::OnShutdownRequest(WPARAM, LPARAM) {
    Shutdown();
    return 0;
}

void CVolarixDlg::OnEndSession(BOOL ending) {
    Default();
    if (ending) Shutdown();
}

// The text is the receiver's to delete, whether or not its box shows; a request that comes while
// a requested box is open is dropped.
LRESULT CVolarixDlg::OnShowMessageBox(WPARAM text, LPARAM flags) {
    const std::unique_ptr<MStringEx<wchar_t>> message(reinterpret_cast<MStringEx<wchar_t>*>(text));
    const SemaphoreLock admitted(messageBoxSemaphore);
    if (admitted && message)
        MessageBoxW(*this, message->Text(), TheVolarixApp().productName.Text(), static_cast<UINT>(flags));
    return 0;
}
