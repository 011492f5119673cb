// The icon in the notification area: shown or hidden as the main program's option says, its
// picture and tooltip following the speakers' mute switches, given again to a restarted shell,
// and the clicks on it.
#include "server/TrayIcon.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <cwchar>
#include <utility>

#include "app/shared/ErrorBox.h"
#include "app/shared/Settings.h"
#include "app/shared/Ticks.h"
#include "resources/vxserver/TrayIds.h"
#include "resources/vxserver/VXServerIds.h"
#include "server/ServerMessages.h"
#include "server/VXServer.h"
#include "server/VXServerDlg.h"

using namespace ServerMessages;

namespace {

using Text = MStringEx<wchar_t>;

// How often, a second apart, the shell is asked before the user is.
constexpr unsigned kShellAttempts = 200;
constexpr DWORD kShellRetryMs = 1000;

// The whole process runs at real-time priority while the icon is registered, so that a busy
// machine does not keep the shell waiting for the answer; the previous priorities come back.
class UrgentPriority {
public:
    UrgentPriority()
        : priorityClass_(GetPriorityClass(GetCurrentProcess())),
          threadPriority_(GetThreadPriority(GetCurrentThread())) {
        SetPriorityClass(GetCurrentProcess(), REALTIME_PRIORITY_CLASS);
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    }
    ~UrgentPriority() {
        SetThreadPriority(GetCurrentThread(), threadPriority_);
        if (priorityClass_) SetPriorityClass(GetCurrentProcess(), priorityClass_);
    }
    UrgentPriority(const UrgentPriority&) = delete;
    UrgentPriority& operator=(const UrgentPriority&) = delete;

private:
    DWORD priorityClass_;
    int threadPriority_;
};

} // namespace

namespace TrayIcon {

UINT MuteCount::IconId() const noexcept {
    if (muted == 0) return IDI_SPEAKER;
    return muted == watched ? IDI_SPEAKER_ALL_MUTED : IDI_SPEAKER_SOME_MUTED;
}

Text MuteCount::Text() const {
    if (muted == 0) return {};
    const ::Text verb = ::Text::LoadResourceString(muted == 1 ? IDS_MUTE_ONE : IDS_MUTE_MANY);
    if (muted == watched)
        return ::Text::FormatResource(IDS_ALL_MUTED_FORMAT,
                                      ::Text::LoadResourceString(watched == 1 ? IDS_MUTE_THE : IDS_MUTE_ALL),
                                      verb);
    return ::Text::FormatResource(IDS_SOME_MUTED_FORMAT, static_cast<int>(muted), verb);
}

void DetectShell(State& state) {
    const HMODULE shell = LoadLibraryW(::Text::LoadResourceString(IDS_SHELL_LIBRARY).Text());
    if (!shell) return;
    using GetVersion = HRESULT(CALLBACK*)(DLLVERSIONINFO*);
    const auto getVersion =
        reinterpret_cast<GetVersion>(reinterpret_cast<void (*)()>(GetProcAddress(shell, "DllGetVersion")));
    DLLVERSIONINFO version{};
    version.cbSize = sizeof version;
    if (getVersion && SUCCEEDED(getVersion(&version)) && version.dwMajorVersion >= 5) {
        state.recordSize = kNewerRecordSize;
        state.newerShell = true;
    }
    FreeLibrary(shell);
}

} // namespace TrayIcon

NOTIFYICONDATAW CVXServerDlg::TrayIconRecord(HICON icon, const MStringEx<wchar_t>& tip) const {
    NOTIFYICONDATAW record{};
    record.cbSize = tray_.recordSize;
    record.hWnd = GetSafeHwnd();
    record.uID = TrayIcon::kIconId;
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = UM_TRAY_NOTIFY;
    record.hIcon = icon;
    const auto part = tip.TextPart();
    const std::size_t length = std::min<std::size_t>(part.size(), TrayIcon::kTipLength);
    std::wmemcpy(record.szTip, part.data(), length);
    record.szTip[length] = L'\0';
    return record;
}

HICON CVXServerDlg::TrayIconPicture(UINT id) const {
    switch (id) {
    case IDI_SPEAKER_SOME_MUTED:
        return tray_.someMuted.Get();
    case IDI_SPEAKER_ALL_MUTED:
        return tray_.allMuted.Get();
    default:
        return speakerIcon_.Get();
    }
}

bool CVXServerDlg::RefreshTrayIcon() {
    TrayIcon::MuteCount count;
    count.watched = muteControls_.GetCount();
    for (const auto& watched : muteControls_)
        if (watched.second.IsMuted()) ++count.muted;
    const HICON icon = TrayIconPicture(count.IconId());
    const Text tip =
        Text::FormatResource(IDS_TOOLTIP_FORMAT, app_.ProductName(), app_.GetMajorVersion(), count.Text());
    if (tray_.added && icon == tray_.lastIcon && tip == tray_.lastTip.Text()) return true;
    NOTIFYICONDATAW record = TrayIconRecord(icon, tip);
    tray_.added = Shell_NotifyIconW(tray_.added ? NIM_MODIFY : NIM_ADD, &record) != FALSE;
    if (tray_.added) {
        tray_.lastIcon = icon;
        tray_.lastTip = tip;
    }
    return tray_.added;
}

// The shell is asked again a second later while it refuses; after many refusals the user decides
// whether to go on asking.
void CVXServerDlg::UpdateTrayIcon() {
    const bool wanted = !ReadSettingsOr(app_.SettingsKey().Text()).TrayIconHidden();
    const UrgentPriority urgent;
    if (!wanted) {
        RemoveTrayIcon();
        return;
    }
    for (unsigned attempt = 0; attempt < kShellAttempts; ++attempt) {
        if (RefreshTrayIcon()) return;
        NOTIFYICONDATAW record = TrayIconRecord(nullptr, {});
        Shell_NotifyIconW(NIM_DELETE, &record);
        if (attempt == kShellAttempts - 1) {
            if (MessageBoxW(GetDesktopWindow(), Text::LoadResourceString(IDS_TRAY_ICON_FAILED).Text(),
                            app_.Title().Text(), MB_RETRYCANCEL | MB_ICONERROR) != IDRETRY)
                return;
            attempt = static_cast<unsigned>(-1);
        }
        Sleep(kShellRetryMs);
    }
}

// A refused removal is tried again a second later, a limited number of times.
void CVXServerDlg::RemoveTrayIcon() {
    for (unsigned attempt = 0; tray_.added && attempt < kShellAttempts; ++attempt) {
        if (attempt != 0) Sleep(kShellRetryMs);
        NOTIFYICONDATAW record = TrayIconRecord(nullptr, {});
        tray_.added = Shell_NotifyIconW(NIM_DELETE, &record) == FALSE;
        tray_.Forget();
    }
}

void CVXServerDlg::OnTaskbarCreated() {
    tray_.added = false;
    tray_.Forget();
    UpdateTrayIcon();
}

LRESULT CVXServerDlg::OnUpdateTrayIcon(WPARAM, LPARAM) {
    UpdateTrayIcon();
    return 1;
}

// A single click starts the main program once the double-click time has passed without a second
// click; a double click starts it at once, and a second double click soon after starts none.
LRESULT CVXServerDlg::OnTrayNotify(WPARAM iconId, LPARAM mouseMessage) {
    if (iconId != TrayIcon::kIconId) return 1;
    const UINT doubleClickTime = GetDoubleClickTime();
    switch (static_cast<UINT>(mouseMessage)) {
    case WM_LBUTTONDOWN:
        if (shuttingDown_)
            MessageBeep(MB_ICONERROR);
        else
            tray_.clickTimer = SetTimer(*this, IDT_TRAY_CLICK, doubleClickTime, nullptr);
        break;
    case WM_LBUTTONDBLCLK:
        if (tray_.clickTimer) KillTimer(*this, IDT_TRAY_CLICK);
        if (TicksSince(tray_.lastDoubleClick) > doubleClickTime) LaunchMainProgram({.fromTray = true});
        tray_.lastDoubleClick = GetTickCount();
        break;
    case WM_RBUTTONDOWN:
        if (shuttingDown_)
            MessageBeep(MB_ICONERROR);
        else
            ShowTrayMenu();
        break;
    default:
        break;
    }
    return 1;
}

void CVXServerDlg::OnTrayClickTimer() {
    KillTimer(*this, IDT_TRAY_CLICK);
    tray_.clickTimer = 0;
    LaunchMainProgram({.fromTray = true});
}
