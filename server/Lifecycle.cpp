// The hidden dialog's construction, initialisation and teardown, and how it stays out of sight.
#include "server/VXServerDlg.h"

#include "app/shared/CompatibilityLayer.h"
#include "app/shared/Help.h"
#include "app/shared/NamedObjects.h"
#include "app/shared/Process.h"
#include "framework/OwnMessages.h"
#include "resources/vxserver/TrayIds.h"
#include "resources/vxserver/VXServerIds.h"
#include "server/Icons.h"
#include "server/ServerMessages.h"
#include "server/VXServer.h"

using namespace ServerMessages;

namespace {

// The press of a hot key earlier than this after the start would look like a repeat.
constexpr DWORD kHotKeyLaunchLongAgoMs = 2000;

} // namespace

CVXServerDlg::CVXServerDlg(CWnd* parent)
    : CDialog(IDD_VXSERVER_DIALOG, parent), app_(TheServerApp()),
      quitAllEvent_(CreateSharedEvent(SharedEvent::QuitAll)),
      uninstallExitAllEvent_(CreateSharedEvent(SharedEvent::UninstallExitAll)),
      trayIconChangeEvent_(CreateSharedEvent(SharedEvent::TrayIconChange)),
      instanceUninstallEvent_(CreateSharedEvent(SharedEvent::InstanceUninstall)),
      serverStopEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      aliveGate_(std::make_shared<ReleaseCheck::DialogAliveGate>()),
      deviceCountAtStart_(Mixer::DeviceCount()),
      messageBoxSemaphore_(CreateSemaphoreW(nullptr, 1, 1, nullptr)),
      speakerIcon_(ServerIcons::LoadSmall(IDI_SPEAKER)), hotKeyDialog_(*this, hotKey_),
      releaseDialog_(app_.ProductName()), errorDialog_(app_.ProductName()),
      hotKeyLaunchSemaphore_(CreateSemaphoreW(nullptr, 1, 1, nullptr)) {
    hotKey_.lastLaunch = GetTickCount() - kHotKeyLaunchLongAgoMs;
    tray_.someMuted = MIcon(ServerIcons::LoadSmall(IDI_SPEAKER_SOME_MUTED));
    tray_.allMuted = MIcon(ServerIcons::LoadSmall(IDI_SPEAKER_ALL_MUTED));
    TrayIcon::DetectShell(tray_);
}

CVXServerDlg::~CVXServerDlg() = default;

const MessageMap& CVXServerDlg::GetMessageMap() const {
    static constexpr MessageEntry entries[] = {
        route::OwnMessage<UM_QUIT_SERVER, &CVXServerDlg::OnQuitServer>,
        route::OwnMessage<UM_START_MAIN_PROGRAMS, &CVXServerDlg::OnStartMainPrograms>,
        route::OwnMessage<UM_NEW_RELEASE_FOUND, &CVXServerDlg::OnNewReleaseFound>,
        route::Message<MM_MIXM_CONTROL_CHANGE, &CVXServerDlg::OnMixerControlChange>,
        route::Message<UM_TRAY_NOTIFY, &CVXServerDlg::OnTrayNotify>,
        route::Message<UM_UPDATE_TRAY_ICON, &CVXServerDlg::OnUpdateTrayIcon>,
        route::OwnMessage<UM_CHECK_AUTOSTART, &CVXServerDlg::OnCheckAutoStart>,
        route::OwnMessage<UM_MESSAGE_BOX_REQUEST, &CVXServerDlg::OnMessageBoxRequest>,
        route::Message<WM_HOTKEY, &CVXServerDlg::OnHotKey>,
        route::Command<ID_TRAY_LAUNCH, &CVXServerDlg::OnLaunch>,
        route::Command<ID_TRAY_EXIT_ALL, &CVXServerDlg::OnExitAll>,
        route::Command<ID_TRAY_PROCEED, &CVXServerDlg::OnProceed>,
        route::Command<ID_TRAY_SYSTEM_SOUND, &CVXServerDlg::OnSystemSound>,
        route::Command<ID_TRAY_HELP, &CVXServerDlg::OnHelpCommand>,
        route::Command<ID_TRAY_HOT_KEY, &CVXServerDlg::OnHotKeyCommand>,
        route::Message<WM_PAINT, &CVXServerDlg::OnPaint>,
        route::Message<WM_QUERYDRAGICON, &CVXServerDlg::OnQueryDragIcon>,
        route::Message<WM_DESTROY, &CVXServerDlg::OnDestroy>,
        route::Message<WM_TIMER, &CVXServerDlg::OnTimer>,
        route::Message<WM_CLOSE, &CVXServerDlg::OnClose>,
        route::Message<WM_WINDOWPOSCHANGED, &CVXServerDlg::OnWindowPosChanged>,
        route::Message<WM_ENDSESSION, &CVXServerDlg::OnEndSession>,
        route::Message<WM_DRAWITEM, &CVXServerDlg::OnDrawItem>,
        route::Message<WM_MEASUREITEM, &CVXServerDlg::OnMeasureItem>,
        route::Message<WM_MENUCHAR, &CVXServerDlg::OnMenuChar>,
        route::Message<WM_HELP, &CVXServerDlg::OnHelpInfo>,
        route::Message<WM_SHOWWINDOW, &CVXServerDlg::OnShowWindow>,
    };
    static const MessageMap map(entries, CDialog::GetMessageMap());
    return map;
}

BOOL CVXServerDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ServerIcons::SetWindowIcon(*this, speakerIcon_.Get());
    SetHelpFileNameFormat(IDS_HELP_FILE_FORMAT);
    OpenMixers();
    UpdateTrayIcon();
    StartNewReleaseThread();
    StartEventWatchThread();
    OwnMessages::Post(*this, UM_START_MAIN_PROGRAMS, GetRequestedStartCount(app_.StartOptions()));
    RegisterSavedHotKey();
    return TRUE;
}

// A device that does not open is left out; its switches are not watched.
void CVXServerDlg::OpenMixers() {
    for (UINT device = 0; device < deviceCountAtStart_; ++device) {
        auto mixer = std::make_unique<Mixer::Handle>();
        if (!mixer->Open(device, *this)) continue;
        const HMIXER handle = mixer->Get();
        mixers_.Append(std::move(mixer));
        MIXERCAPSW caps{};
        if (!Mixer::DeviceCaps(device, caps)) continue;
        for (DWORD destination = 0; destination < caps.cDestinations; ++destination)
            CollectMuteControls(handle, destination);
    }
}

// The template is visible, and a modal dialog is shown in any case; whenever it is shown, it hides
// again.
void CVXServerDlg::OnWindowPosChanged(WINDOWPOS& position) {
    Default();
    if (position.flags & SWP_SHOWWINDOW) ShowWindow(*this, SW_HIDE);
}

void CVXServerDlg::OnPaint() {
    if (!IsIconic(*this)) {
        Default();
        return;
    }
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(*this, &paint);
    SendMessageW(*this, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    GetClientRect(*this, &client);
    const int width = GetSystemMetrics(SM_CXSMICON);
    const int height = GetSystemMetrics(SM_CYSMICON);
    DrawIconEx(dc, (client.right - width + 1) / 2, (client.bottom - height + 1) / 2, speakerIcon_.Get(),
               width, height, 0, nullptr, DI_NORMAL);
    EndPaint(*this, &paint);
}

HCURSOR CVXServerDlg::OnQueryDragIcon() {
    return speakerIcon_.Get();
}

// However the dialog ends, normally or while an exception passes, its worker threads end with it
// and what it registered with the system is given back. From the start of the teardown the release
// check posts nothing more.
void CVXServerDlg::OnDestroy() {
    SetEvent(serverStopEvent_.Get());
    const MLock teardown = aliveGate_->BeginTeardown();
    Default();
    UnregisterSavedHotKey();
    DestroyChildDialogs();
    RemoveTrayIcon();
    mixers_.RemoveAll();
    if (tray_.clickTimer) KillTimer(*this, IDT_TRAY_CLICK);
    if (devicePoll_.timer) StopDevicePoll();
    RemoveCompatibilityValues();
}

void CVXServerDlg::DestroyChildDialogs() {
    hotKeyDialog_.DestroyWindow();
    releaseDialog_.DestroyWindow();
    errorDialog_.DestroyWindow();
}

// The values that the start-up wrote for both programs; the next start writes them again where
// they are needed.
void CVXServerDlg::RemoveCompatibilityValues() const {
    const RegistryKey layers = OpenCompatibilityLayers();
    if (!layers) return;
    RemoveCompatibilityLayer(layers, GetModulePath().Text());
    RemoveCompatibilityLayer(layers, app_.MainProgramPath().Text());
}
