// The main window's construction, destruction and message map, and the values it derives from
// its controls.
#include "app/main_window/CVolarixDlg.h"
#include "app/dialogs/ControlHelpers.h"

#include <mmsystem.h>

#include "app/ServerLaunch.h"
#include "app/Volarix.h"
#include "app/main_window/Messages.h"
#include "app/shared/NamedObjects.h"
#include "resources/volarix/main_window/MainWindowIds.h"
#include "resources/volarix/main_window/WindowOptionsIds.h"

using namespace VolarixMixer;
using namespace ControlHelpers;
using namespace MainWindow;

namespace {

using ViewModeName = Pair<AppearanceMode, MStringEx<wchar_t>>;
using OperationModeName = Pair<OperationMode, MStringEx<wchar_t>>;

MStringEx<wchar_t> Text(UINT id) {
    return MStringEx<wchar_t>::LoadResourceString(id);
}

MHandle CreateSemaphoreOfOne() {
    return MHandle(CreateSemaphoreW(nullptr, 1, 1, nullptr));
}

// Whether the system's own volume control is installed, for the menus that offer to open it.
bool IsVolumeAppletPresent() {
    const UINT length = GetSystemDirectoryW(nullptr, 0);
    if (length == 0) return false;
    MStringEx<wchar_t> path(static_cast<std::uint32_t>(length));
    const UINT written = GetSystemDirectoryW(path.FirstElement(), length);
    if (written == 0 || written >= length) return false;
    path = MStringEx<wchar_t>(path.TextPart());
    if (path.IsEmpty() || path.At(path.Length() - 1) != L'\\') path.AppendBackslash();
    path += Text(IDS_VOLUME_APPLET_FILE);
    return GetFileAttributesW(path.Text()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

CVolarixDlg::CVolarixDlg(CWnd* parent, HICON* mainIcon_)
    : CDialog(IDD_VOLARIX_DIALOG, parent),
      mainIcon(mainIcon_), events{CreateSharedEvent(SharedEvent::QuitAll),
                                  MHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
                                  CreateSharedEvent(SharedEvent::InstanceUninstall),
                                  CreateSharedEvent(SharedEvent::UninstallExitAll),
                                  CreateSharedEvent(SharedEvent::TrayIconChange)},
      devicesAtStart(mixerGetNumDevs()), settings(TheVolarixApp().settingsKey.Text()), host(*this),
      viewModeNames{
          {Standard, Text(IDS_VIEW_STANDARD)},
          {Minimal2, Text(IDS_VIEW_MINIMAL_2)},
          {Minimal1, Text(IDS_VIEW_MINIMAL_1)},
          {Minimal1Lines, Text(IDS_VIEW_MINIMAL_1_LINES)},
          {Minimal1Mixers, Text(IDS_VIEW_MINIMAL_1_MIXERS)},
          {Minimal1Faders, Text(IDS_VIEW_MINIMAL_1_FADERS)},
      },
      operationModeNames{
          {Fixed, Text(IDS_MODE_FIXED)},          {FixedFade, Text(IDS_MODE_FIXED_FADE)},
          {FixedHide, Text(IDS_MODE_FIXED_HIDE)}, {Agile, Text(IDS_MODE_AGILE)},
          {AgileFade, Text(IDS_MODE_AGILE_FADE)}, {AgileHide, Text(IDS_MODE_AGILE_HIDE)},
      },
      aboutSemaphore(CreateSemaphoreOfOne()), messageBoxSemaphore(CreateSemaphoreOfOne()),
      volumeAppletPresent(IsVolumeAppletPresent()) {
    CVolarixApp& app = TheVolarixApp();
    if (!app.faceWindow) app.faceWindow = std::make_unique<CFaceWnd>(&app.mainIcon);
}

// The panes' windows went with the main window; their objects go here, while the host that
// their destructors may still ask is registered.
CVolarixDlg::~CVolarixDlg() {
    deferred.RemoveAll();
    devices.RemoveAll();
}

const MessageMap& CVolarixDlg::GetMessageMap() const {
    static constexpr MessageEntry entries[] = {
        route::Message<WM_DESTROY, &CVolarixDlg::OnDestroy>,
        route::Message<WM_CLOSE, &CVolarixDlg::OnClose>,
        route::Message<WM_SIZE, &CVolarixDlg::OnSize>,
        route::OwnMessage<UM_PREMATURE_QUIT, &CVolarixDlg::OnPrematureQuit>,
        route::OwnMessage<UM_LINE_SELECTED, &CVolarixDlg::OnLineSelected>,
        route::Message<WM_TIMER, &CVolarixDlg::OnTimer>,
        route::Message<WM_DEVICECHANGE, &CVolarixDlg::OnDeviceChange>,
        route::Command<IDC_STOP_AUTO_EXIT, &CVolarixDlg::OnStopAutoExitClicked>,
        route::Command<ID_STOP_AUTO_EXIT, &CVolarixDlg::OnStopAutoExitCommand>,
        route::Message<WM_DRAWITEM, &CVolarixDlg::OnDrawItem>,
        route::Message<WM_ERASEBKGND, &CVolarixDlg::OnEraseBkgnd>,
        route::Message<WM_ACTIVATEAPP, &CVolarixDlg::OnActivateApp>,
        // device, line and view
        route::Control<IDC_DEVICE_COMBO, CBN_SELENDOK, &CVolarixDlg::OnDeviceComboSelEndOk>,
        route::Control<IDC_LINE_COMBO, CBN_SELENDOK, &CVolarixDlg::OnLineComboSelEndOk>,
        route::OwnMessage<UM_LINE_CHOSEN, &CVolarixDlg::OnLineChosen>,
        route::OwnMessage<UM_ENTRIES_CREATED, &CVolarixDlg::OnEntriesCreated>,
        route::Command<IDC_ADVANCED, &CVolarixDlg::OnAdvancedClicked>,
        route::Command<IDC_EXTENDED, &CVolarixDlg::OnExtendedClicked>,
        route::Command<ID_SOUNDS_APPLET, &CVolarixDlg::OpenSoundsApplet>,
        // placement, sizing and dragging
        route::Message<WM_SIZING, &CVolarixDlg::OnSizing>,
        route::Message<WM_GETMINMAXINFO, &CVolarixDlg::OnGetMinMaxInfo>,
        route::Message<WM_MOVE, &CVolarixDlg::OnMove>,
        route::Message<WM_MOVING, &CVolarixDlg::OnMoving>,
        route::Message<WM_LBUTTONDOWN, &CVolarixDlg::OnLButtonDown>,
        route::Message<WM_MOUSEMOVE, &CVolarixDlg::OnMouseMove>,
        route::Message<WM_LBUTTONUP, &CVolarixDlg::OnLButtonUp>,
        route::OwnMessage<UM_CHILD_LBUTTONDOWN, &CVolarixDlg::OnChildLButtonDown>,
        route::Message<WM_CAPTURECHANGED, &CVolarixDlg::OnCaptureChanged>,
        route::OwnMessage<UM_CAPTURE_CHANGED, &CVolarixDlg::OnCaptureChangedNotify>,
        route::Command<ID_MOVE_WINDOW, &CVolarixDlg::OnMoveCommand>,
        route::Message<WM_SYSCOMMAND, &CVolarixDlg::OnSysCommand>,
        route::Message<WM_PAINT, &CVolarixDlg::OnPaint>,
        route::Message<WM_QUERYDRAGICON, &CVolarixDlg::OnQueryDragIcon>,
        route::Message<WM_SHOWWINDOW, &CVolarixDlg::OnShowWindow>,
        // the frame, the pre-filtered controls and the options
        route::Message<WM_NCHITTEST, &CVolarixDlg::OnNcHitTest>,
        route::Message<WM_SETCURSOR, &CVolarixDlg::OnSetCursor>,
        route::Message<WM_INITMENU, &CVolarixDlg::OnInitMenu>,
        route::Registered<&CommunicationMessage, &CVolarixDlg::OnCommunicationMessage>,
        route::Message<WM_COPYDATA, &CVolarixDlg::OnCopyData>,
        route::OwnMessage<UM_MOUSE_LEFT_CONTROL, &CVolarixDlg::OnMouseLeftControl>,
        route::Control<IDC_DEVICE_COMBO, CBN_DROPDOWN, &CVolarixDlg::OnComboDropDown>,
        route::Control<IDC_LINE_COMBO, CBN_DROPDOWN, &CVolarixDlg::OnComboDropDown>,
        route::Command<IDC_BELL, &CVolarixDlg::ShowSystemSoundMenu>,
        route::Message<UM_BEEP, &CVolarixDlg::OnBeepRequest>,
        route::Message<WM_MENUSELECT, &CVolarixDlg::OnMenuSelect>,
        route::Command<IDC_TITLE_BAR, &CVolarixDlg::OnTitleBarClicked>,
        route::Command<IDC_TASKBAR, &CVolarixDlg::OnTaskbarClicked>,
        route::Command<IDC_ON_TOP, &CVolarixDlg::OnOnTopClicked>,
        route::OwnMessage<UM_HIDE_WINDOW, &CVolarixDlg::OnHideWindow>,
        // the context menu and the mode popups
        route::Message<WM_CONTEXTMENU, &CVolarixDlg::OnContextMenu>,
        route::OwnMessage<UM_SHOW_CONTEXT_MENU, &CVolarixDlg::OnShowContextMenuRequest>,
        route::Message<WM_MEASUREITEM, &CVolarixDlg::OnMeasureItem>,
        route::Message<WM_MENUCHAR, &CVolarixDlg::OnMenuChar>,
        route::Control<IDC_VIEW_MODE, BN_CLICKED, &CVolarixDlg::ShowViewModeMenu>,
        route::Control<IDC_OPERATION_MODE, BN_CLICKED, &CVolarixDlg::ShowOperationModeMenu>,
        route::CommandRange<ID_DEVICE_LINE_FIRST, ID_DEVICE_LINE_LAST, &CVolarixDlg::OnDeviceCommand>,
        // commands, the held-back notes and help
        route::Command<ID_SYSTEM_ABOUT, &CVolarixDlg::OnAbout>,
        route::Command<ID_SYSTEM_HELP, &CVolarixDlg::OnHelpTopic>,
        route::Command<ID_RESTORE_ALL_SETTINGS, &CVolarixDlg::RestoreAllSettings>,
        route::Command<ID_ENABLE_NOTIFICATION_DIALOGS, &CVolarixDlg::EnableNotificationDialogs>,
        route::Command<ID_TRAY_ICON, &CVolarixDlg::SetTrayIconChoice>,
        route::Command<ID_SYSTEM_VOLUME_ICON, &CVolarixDlg::ToggleWindowsVolumeIcon>,
        route::Command<ID_START_WITH_WINDOWS, &CVolarixDlg::ToggleAutoStart>,
        route::Command<ID_MINIMIZE, &CVolarixDlg::OnMinimizeCommand>,
        route::Command<ID_FLIP_FLOP, &CVolarixDlg::OnFlipFlopCommand>,
        route::Command<ID_SIZE_WINDOW, &CVolarixDlg::OnSizeCommand>,
        route::Command<ID_HELP_BENEATH_CLICK, &CVolarixDlg::OnHelpBeneathClick>,
        route::Command<ID_EXIT, &CVolarixDlg::OnExitCommand>,
        route::CommandRange<ID_VIEW_STANDARD, ID_VIEW_MINIMAL_1, &CVolarixDlg::OnViewModeCommand>,
        route::CommandRange<ID_VIEW_MINIMAL_1_LINES, ID_VIEW_MINIMAL_1_FADERS,
                            &CVolarixDlg::OnViewModeCommand>,
        route::CommandRange<ID_ARRANGE_BY_NAME, ID_ARRANGE_BY_DRIVER_ORDER,
                            &CVolarixDlg::OnArrangeEntriesCommand>,
        route::CommandRange<ID_MODE_AGILE, ID_MODE_FIXED_HIDE, &CVolarixDlg::OnOperationModeCommand>,
        route::Command<ID_TOGGLE_TITLE_BAR, &CVolarixDlg::OnToggleTitleBarCommand>,
        route::Command<ID_TOGGLE_TASKBAR, &CVolarixDlg::OnToggleTaskbarCommand>,
        route::Command<ID_TOGGLE_ON_TOP, &CVolarixDlg::OnToggleOnTopCommand>,
        route::CommandRange<ID_SPIN_ACCELERATION_SYSTEM, ID_SPIN_ACCELERATION_NONE,
                            &CVolarixDlg::OnBuddyAccelerationCommand>,
        route::CommandRange<ID_MARGIN_FIRST, ID_MARGIN_LAST, &CVolarixDlg::OnMarginCommand>,
        route::Command<ID_VIEW_HEIGHT, &CVolarixDlg::OnViewHeightCommand>,
        route::Command<ID_BEEP, &CVolarixDlg::OnBeep>,
        route::Command<IDC_NAME_MAP, &CVolarixDlg::OnNameMap>,
        route::OwnMessage<UM_SET_ON_TOP, &CVolarixDlg::OnSetOnTop>,
        route::OwnMessage<UM_SHOW_DEFERRED_NOTE, &CVolarixDlg::ShowDeferredNote>,
        route::OwnMessage<UM_FIRST_SHOW, &CVolarixDlg::OnFirstShow>,
        route::OwnMessage<UM_HELP_REQUEST, &CVolarixDlg::OnHelpRequest>,
        route::Message<WM_HELP, &CVolarixDlg::OnHelpInfo>,
        // the window's end
        route::OwnMessage<UM_SHUTDOWN, &CVolarixDlg::OnShutdownRequest>,
        route::Message<WM_ENDSESSION, &CVolarixDlg::OnEndSession>,
        route::OwnMessage<UM_SHOW_MESSAGE_BOX, &CVolarixDlg::OnShowMessageBox>,
    };
    static const MessageMap map(entries, CDialog::GetMessageMap());
    return map;
}

CFaceWnd& CVolarixDlg::FaceWindow() {
    return static_cast<CFaceWnd&>(*TheVolarixApp().faceWindow);
}

bool CVolarixDlg::IsOnTopChecked() const {
    return IsChecked(controls.onTop);
}

DeviceFlags CVolarixDlg::GetDeviceFlagsFromBoxes() const {
    return DeviceFlags::FromBoxes(IsOn(controls.advanced), IsOn(controls.extended));
}

SIZE GetFrameSize(HWND window) {
    RECT frame{};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
    return {frame.right - frame.left, frame.bottom - frame.top};
}

DWORD EncodeOperationMode() {
    CVolarixApp& app = TheVolarixApp();
    if (app.operationMode > AgileHide) app.operationMode = Fixed;
    Settings settings(0);
    settings.SetOperationMode(app.operationMode);
    return settings.Value();
}

OperationMode DecodeOperationMode(Settings settings) {
    return TheVolarixApp().operationMode = static_cast<OperationMode>(settings.OperationMode());
}
