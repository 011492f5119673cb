#pragma once
// CVXServerDlg: the server's one real window, a dialog that is never seen and whose modal loop is
// the server's life. It holds the named events that it shares with the main programs, the sound
// devices it opened, and the hot key with its launch options. It starts the main program as the
// server's command line asks and by the hot key, and it carries out every way the server ends:
// Shut Down, the end of the Windows session, an uninstaller's request, and a change in the number
// of sound devices, after which a new server starts.
//
// Each concern has a file of its own: Lifecycle.cpp (construction, initialisation, staying
// hidden, teardown), Shutdown.cpp (the ways to end, Exit All, the device poll), Threads.cpp (the
// event watcher and the release check), Launch.cpp (starting the main program), HotKey.cpp,
// MuteWatch.cpp and TrayIcon.cpp (the speakers' mute switches and the icon in the notification
// area), TrayMenu.cpp (the icon's menu, its commands and help) and AutoStart.cpp (the
// start-with-Windows entry). The modeless dialogs that it opens are classes of their own:
// SetHotKeysDlg (SetHotKeysDlg.cpp), CCheckForNewReleaseDlg (ReleaseDlg.cpp) and CErrorMessageDlg
// (ErrorDlg.cpp).
#include <windows.h>

#include <memory>
#include <optional>

#include "app/shared/CommandLine.h"
#include "framework/Dialog.h"
#include "library/Gdi.h"
#include "library/Handle.h"
#include "library/List.h"
#include "library/String.h"
#include "mixer/Mixer.h"
#include "server/ErrorDlg.h"
#include "server/HotKey.h"
#include "server/LaunchCommand.h"
#include "server/ReleaseCheck.h"
#include "server/ReleaseDlg.h"
#include "server/SetHotKeysDlg.h"
#include "server/TrayIcon.h"

class CVXServerApp;

class CVXServerDlg final : public CDialog {
public:
    explicit CVXServerDlg(CWnd* parent);
    ~CVXServerDlg() override;
    CVXServerDlg(const CVXServerDlg&) = delete;
    CVXServerDlg& operator=(const CVXServerDlg&) = delete;

    BOOL OnInitDialog() override;
    // Enter, Esc and WM_CLOSE do nothing: only the server's own ways to end end the dialog.
    void OnOK() override {}
    void OnCancel() override {}

    // The owner window's report of a device change of the system: from now on the number of sound
    // devices is watched for a while.
    void NoteDeviceChange();
    // The shell was restarted and has forgotten the icon: it is given anew.
    void OnTaskbarCreated();
    // The text in the error dialog; while that is open, the text is dropped and the dialog is
    // brought forward.
    void ShowErrorMessage(const MStringEx<wchar_t>& text);

    // A file of the server's own for the time of one use (TempFiles.h).
    class TempFileName;

    // A watched mute switch of a speaker destination: it is on when the speakers are muted.
    struct MuteControlData {
        // What tells one switch from another: control ids are unique only within one mixer.
        struct Key {
            HMIXER mixer = nullptr;
            DWORD controlId = 0;
            bool operator==(const Key&) const = default;
        };

        HMIXER mixer = nullptr;
        DWORD lineId = 0;
        DWORD controlId = 0;

        [[nodiscard]] Key GetKey() const { return {mixer, controlId}; }

        // A switch whose channels disagree is switched off on all of them first. A switch that
        // cannot be read, and a disabled one, count as off; values that were not read are never
        // written.
        [[nodiscard]] bool IsMuted() const;
    };
    using WatchedSwitches = MList<Pair<MuteControlData::Key, MuteControlData>>;

protected:
    const MessageMap& GetMessageMap() const override;

private:
    // The watch of the number of sound devices after a device change.
    struct DevicePoll {
        UINT_PTR timer = 0; // the id of IDT_DEVICE_POLL while it runs, else 0
        bool countChanged = false;
        DWORD lastChange = 0; // tick of the last device change
    };

    // ---- Lifecycle.cpp
    void OpenMixers();
    void OnWindowPosChanged(WINDOWPOS& position);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnClose() {}
    void OnDestroy();
    void RemoveCompatibilityValues() const;
    // Closes the modeless dialogs that are open.
    void DestroyChildDialogs();

    // ---- Shutdown.cpp
    void OnProceed();
    void OnEndSession(BOOL ending);
    // Ends the server from the GUI thread: no main program starts any more, the running ones are
    // asked to quit, and the dialog ends.
    void ShutDown();
    // Asks every running main program to quit and waits, at most kExitAllLimitMs, until none runs.
    void OnExitAll();
    void CloseServer();
    LRESULT OnQuitServer(WPARAM, LPARAM);
    void OnTimer(UINT_PTR timer);
    void PollDeviceCount();
    void StopDevicePoll();

    // ---- Threads.cpp
    void StartEventWatchThread();
    void StartNewReleaseThread();
    LRESULT OnNewReleaseFound(WPARAM versionAndChanges, LPARAM downloadPage);
    void ShowNewRelease(const ReleaseCheck::VersionAndChanges& release,
                        const MStringEx<wchar_t>& downloadPage);

    // ---- MuteWatch.cpp
    void CollectMuteControls(HMIXER mixer, DWORD destination);
    void CollectLineControls(HMIXER mixer, DWORD lineId);
    LRESULT OnMixerControlChange(WPARAM mixer, LPARAM controlId);

    // ---- TrayIcon.cpp
    NOTIFYICONDATAW TrayIconRecord(HICON icon, const MStringEx<wchar_t>& tip) const;
    HICON TrayIconPicture(UINT id) const;
    // Shows the icon, or hides it, as the settings say.
    void UpdateTrayIcon();
    // True when the shell holds the icon afterwards.
    bool RefreshTrayIcon();
    void RemoveTrayIcon();
    LRESULT OnUpdateTrayIcon(WPARAM, LPARAM);
    LRESULT OnTrayNotify(WPARAM iconId, LPARAM mouseMessage);
    void OnTrayClickTimer();

    // ---- TrayMenu.cpp
    void ShowTrayMenu();
    // Opens the hot-key dialog, or brings it forward when it is open.
    void OnHotKeyCommand();
    void OnLaunch();
    void OnSystemSound();
    void OnHelpCommand();
    void OnDrawItem(int controlId, DRAWITEMSTRUCT& item);
    void OnMeasureItem(int controlId, MEASUREITEMSTRUCT& item);
    LRESULT OnMenuChar(UINT character, UINT menuType, HMENU menu);
    BOOL OnHelpInfo(HELPINFO& help);
    LRESULT OnMessageBoxRequest(WPARAM text, LPARAM flags);

    // ---- AutoStart.cpp
    void OnShowWindow(BOOL show, UINT status);
    LRESULT OnCheckAutoStart(WPARAM, LPARAM);

    // ---- Launch.cpp
    void LaunchMainProgram(const LaunchOptions& options,
                           const std::optional<CommandLine::Option>& extra = std::nullopt);
    LRESULT OnStartMainPrograms(WPARAM count, LPARAM);

    // ---- HotKey.cpp
    void RegisterSavedHotKey();
    void UnregisterSavedHotKey();
    void OnHotKey(int id, UINT modifiers, UINT key);

    CVXServerApp& app_;
    MHandle quitAllEvent_;
    MHandle uninstallExitAllEvent_;
    // Set by a main program whose tray-icon option changed.
    MHandle trayIconChangeEvent_;
    // Held open while the dialog exists: it tells an uninstaller that an instance runs.
    MHandle instanceUninstallEvent_;
    // Set when the dialog ends; the worker threads end with it.
    MHandle serverStopEvent_;
    // Held from construction until the teardown, so that the release check posts only to a live
    // dialog; the check's thread shares it and may outlast the dialog.
    std::shared_ptr<ReleaseCheck::DialogAliveGate> aliveGate_;
    const UINT deviceCountAtStart_;
    DevicePoll devicePoll_;
    // Taken while a worker thread's message box shows, so that a second one does not pile up
    // behind it.
    MHandle messageBoxSemaphore_;
    // Opened with this window as the receiver of their notifications, in device order.
    MList<Mixer::Handle> mixers_;
    // Once set, requests to start a main program only beep.
    bool shuttingDown_ = false;
    HotKey::State hotKey_;
    // The icon of the dialog, and of the notification area while no watched mute switch is on.
    MIcon speakerIcon_;
    // In the order of discovery, each switch once however often the lines lead to it.
    WatchedSwitches muteControls_;
    TrayIcon::State tray_;
    // The modeless dialogs, each with a window only while it is open.
    SetHotKeysDlg hotKeyDialog_;
    CCheckForNewReleaseDlg releaseDialog_;
    CErrorMessageDlg errorDialog_;
    bool autoStartCheckPosted_ = false;
    // Taken while the hot key launches, so that a press handled meanwhile is dropped.
    MHandle hotKeyLaunchSemaphore_;
};
