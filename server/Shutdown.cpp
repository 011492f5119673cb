// The ways the server ends, Exit All, and the watch of the number of sound devices that restarts
// the server when it changes.
#include "server/VXServerDlg.h"

#include "app/shared/NamedObjects.h"
#include "app/shared/Ticks.h"
#include "framework/OwnMessages.h"
#include "server/ServerMessages.h"
#include "server/VXServer.h"

using namespace ServerMessages;

namespace {
// A main program that does not end within this time is given up on.
constexpr DWORD kExitAllLimitMs = 20000;
constexpr DWORD kExitAllProbeMs = 50;
// The device poll stops this long after the last device change.
constexpr DWORD kDevicesQuietMs = 5000;
} // namespace

void CVXServerDlg::OnProceed() {
    ShutDown();
}

void CVXServerDlg::OnEndSession(BOOL ending) {
    Default();
    if (ending) ShutDown();
}

void CVXServerDlg::ShutDown() {
    shuttingDown_ = true;
    if (IsMainProgramRunning()) OnExitAll();
    CloseServer();
}

// Every main program's quit watcher sees the event and closes its window; each running main
// program holds the instance marker open until it has ended. The event is reset at the end, so
// that main programs started later are not asked to quit.
void CVXServerDlg::OnExitAll() {
    SetEvent(quitAllEvent_.Get());
    const DWORD start = GetTickCount();
    while (IsMainProgramRunning() && TicksSince(start) < kExitAllLimitMs) Sleep(kExitAllProbeMs);
    ResetEvent(quitAllEvent_.Get());
}

void CVXServerDlg::CloseServer() {
    DestroyChildDialogs();
    OwnMessages::Post(*this, UM_QUIT_SERVER);
}

LRESULT CVXServerDlg::OnQuitServer(WPARAM, LPARAM) {
    SetEvent(serverStopEvent_.Get());
    EndDialog(IDOK);
    return 1;
}

void CVXServerDlg::NoteDeviceChange() {
    if (!GetSafeHwnd() || shuttingDown_) return;
    devicePoll_.lastChange = GetTickCount();
    if (!devicePoll_.timer) devicePoll_.timer = SetTimer(*this, IDT_DEVICE_POLL, kDevicePollMs, nullptr);
}

void CVXServerDlg::OnTimer(UINT_PTR timer) {
    if (timer == IDT_DEVICE_POLL) {
        PollDeviceCount();
        return;
    }
    if (timer == IDT_TRAY_CLICK) {
        OnTrayClickTimer();
        return;
    }
    KillTimer(*this, timer);
}

// A device may show up a while after the system's report of it, so the count is watched until
// the devices have been quiet for a few seconds.
void CVXServerDlg::PollDeviceCount() {
    if (Mixer::DeviceCount() != deviceCountAtStart_) {
        StopDevicePoll();
        devicePoll_.countChanged = true;
        app_.RequestRestart();
        ShutDown();
    } else if (TicksSince(devicePoll_.lastChange) > kDevicesQuietMs) {
        StopDevicePoll();
    }
}

void CVXServerDlg::StopDevicePoll() {
    KillTimer(*this, IDT_DEVICE_POLL);
    devicePoll_.timer = 0;
}
