// The commands of the main window, whichever menu, popup or button sends them: the views, the
// operation modes, the window's options and the settings they store, the arrangement and height
// of the current line, the notes held back until the window shows, the About box, the device
// names and the routing of context help.
//
// A command may arrive while a menu, a note or a dialog is open, after the device list or a
// line's rows changed beneath it; each one takes the device and line when it runs and does
// nothing when there is none.
#include <array>

#include "app/Volarix.h"
#include "app/dialogs/AboutDlg.h"
#include "app/dialogs/ControlHelpers.h"
#include "app/dialogs/DeviceNameMapDlg.h"
#include "app/dialogs/UseAdvancedNote.h"
#include "app/main_window/CVolarixDlg.h"
#include "app/main_window/Messages.h"
#include "app/shared/Help.h"
#include "app/shared/RegistryKey.h"
#include "framework/OwnMessages.h"
#include "library/Lock.h"
#include "mixer/DestinationLine.h"
#include "mixer/DestinationLineEntries.h"

using namespace VolarixMixer;
using namespace ControlHelpers;
using namespace MainWindow;

namespace {

struct ViewCommand {
    UINT id;
    AppearanceMode mode;
};
constexpr std::array kViewCommands{
    ViewCommand{ID_VIEW_STANDARD, Standard},
    ViewCommand{ID_VIEW_MINIMAL_2, Minimal2},
    ViewCommand{ID_VIEW_MINIMAL_1, Minimal1},
    ViewCommand{ID_VIEW_MINIMAL_1_LINES, Minimal1Lines},
    ViewCommand{ID_VIEW_MINIMAL_1_MIXERS, Minimal1Mixers},
    ViewCommand{ID_VIEW_MINIMAL_1_FADERS, Minimal1Faders},
};

// In the order of the commands ID_MODE_AGILE to ID_MODE_FIXED_HIDE.
constexpr std::array kModeOfCommand{Agile, AgileFade, AgileHide, Fixed, FixedFade, FixedHide};

struct ArrangeCommand {
    UINT id;
    MixerSortCriteria criterion;
};
constexpr std::array kArrangeCommands{
    ArrangeCommand{ID_ARRANGE_BY_NAME, SortByName},
    ArrangeCommand{ID_ARRANGE_BY_SWITCH, SortBySwitch},
    ArrangeCommand{ID_ARRANGE_BY_FADER, SortByFader},
    ArrangeCommand{ID_ARRANGE_BY_BALANCE, SortByBalance},
    ArrangeCommand{ID_ARRANGE_BY_DRIVER_ORDER, SortByDriverOrder},
};

// The system menu's own items share the topics of the window's commands that do the same; its
// Maximize is Flip-Flop.
struct SystemCommandTopic {
    UINT command;
    DWORD topic;
};
constexpr std::array kSystemCommandTopics{
    SystemCommandTopic{SC_SIZE, HelpIds::ForCommand(ID_SIZE_WINDOW)},
    SystemCommandTopic{SC_MOVE, HelpIds::ForCommand(ID_MOVE_WINDOW)},
    SystemCommandTopic{SC_MINIMIZE, HelpIds::ForCommand(ID_MINIMIZE)},
    SystemCommandTopic{SC_MAXIMIZE, HelpIds::ForCommand(ID_FLIP_FLOP)},
    SystemCommandTopic{SC_CLOSE, HelpIds::ForCommand(ID_EXIT)},
};

// The menu item for which an entries window asks help, as a menu of the main window names it.
constexpr int kEntriesMenuItem = 345;
constexpr DWORD kEntriesMenuContext = 413;
// The request is marked as the program's own rather than the system's, and comes from no point on
// the screen.
constexpr UINT kRequestedHelpSize = 0xFFFFFFFF;
constexpr LONG kNoMousePosition = static_cast<LONG>(0x80000000);

// MessageBeep's simple beep of the speaker, rather than a sound of the sound scheme.
constexpr UINT kSimpleBeep = 0xFFFFFFFF;

// The Minimal 1 margin is three bits of "VX": 0 to 7 points per side.
constexpr unsigned kMarginMask = 7;

// The window's own commands, each with a topic of its own.
constexpr UINT kFirstCommandWithTopic = 300;
constexpr UINT kLastCommandWithTopic = ID_STOP_AUTO_EXIT;

constexpr bool IsCommandWithTopic(UINT id) {
    return (id >= kFirstCommandWithTopic && id <= kLastCommandWithTopic) || id == ID_SYSTEM_ABOUT ||
           id == ID_SYSTEM_HELP;
}

DWORD MenuTopic(HMENU menu) {
    return HelpIds::ForCommand(GetMenuContextHelpId(menu));
}

} // namespace

DWORD HelpTopicOf(const HELPINFO& help) {
    if (help.iContextType != HELPINFO_MENUITEM) return static_cast<DWORD>(help.dwContextId);
    const auto id = static_cast<UINT>(help.iCtrlId);
    if (IsCommandWithTopic(id)) return HelpIds::ForCommand(id);
    // Separators and the popups' title lines: the menu that holds them.
    if (id == ID_INERT) return MenuTopic(static_cast<HMENU>(help.hItemHandle));
    for (const SystemCommandTopic& item : kSystemCommandTopics)
        if (item.command == id) return item.topic;
    const auto submenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id));
    if (IsMenu(submenu)) return MenuTopic(submenu);
    return HelpIds::kOtherMenuItem;
}

// ---------------------------------------------------------------------------------------------
// The current line

// The line of the device selected in the device list, when it has rows to act on.
CDestinationLine* CVolarixDlg::CurrentLineWithRows() {
    CAudioDevice* device = SelectedDevice();
    if (!device) return nullptr;
    MList<CDestinationLine>& lines = device->Lines();
    if (device->SelectedLine() >= lines.GetCount()) return nullptr;
    CDestinationLine* line = lines.GetAt(static_cast<std::uint32_t>(device->SelectedLine()));
    const CDestinationLineEntries& entries = line->Entries();
    if (!entries.GetSafeHwnd() || entries.RowCount() == 0) return nullptr;
    return line;
}

void CVolarixDlg::OnArrangeEntriesCommand(UINT id) {
    CDestinationLine* line = CurrentLineWithRows();
    if (!line) return;
    for (const ArrangeCommand& command : kArrangeCommands)
        if (command.id == id) line->Arrange(command.criterion);
}

// The window grows or shrinks so that the entries area holds the entry count last highlighted
// in the View Height submenu, when the line shows that many.
void CVolarixDlg::OnViewHeightCommand() {
    CDestinationLine* line = CurrentLineWithRows();
    if (!line) return;
    CDestinationLineEntries& entries = line->Entries();
    int entriesHeight = 0;
    int entryHeight = 0;
    if (!entries.GetEntryHeight(entriesHeight, entryHeight)) return;
    const int wanted = viewHeight.count;
    if (wanted < 1 || wanted > entries.CountVisibleEntries()) return;
    RECT window{};
    GetWindowRect(*this, &window);
    MoveWindow(*this, window.left, window.top, Width(window),
               Height(window) + wanted * entryHeight - entriesHeight, TRUE);
}

// ---------------------------------------------------------------------------------------------
// Views, operation modes and options

void CVolarixDlg::OnViewModeCommand(UINT id) {
    for (const ViewCommand& command : kViewCommands) {
        if (command.id != id) continue;
        // The device list is the one way to change the device in the view that shows it; there
        // it can be used only while the window can be brought to the front again.
        if (command.mode == Minimal1Mixers)
            EnableWindow(controls.deviceCombo,
                         IsWindowEnabled(controls.onTop) && IsWindowEnabled(controls.taskbar));
        SetViewMode(command.mode);
        if (command.mode == Standard) EnableWindow(controls.deviceCombo, TRUE);
        return;
    }
}

void CVolarixDlg::OnOperationModeCommand(UINT id) {
    SetOperationMode(kModeOfCommand[id - ID_MODE_AGILE]);
}

// An instance started for auto-exit keeps the mode it was started with. The Agile modes keep the
// window on top and off the taskbar, so that it can slide away; the boxes wait disabled.
void CVolarixDlg::SetOperationMode(OperationMode mode) {
    CVolarixApp& app = TheVolarixApp();
    if (app.autoExit) return;
    app.operationMode = mode;
    if (IsAgileMode(mode)) {
        ShowNoteIfEnabled(Notes::kAgileMode);
        PinForAgileMode();
    } else {
        EnableWindow(controls.onTop, TRUE);
        EnableWindow(controls.taskbar, TRUE);
    }
    settings.UpdateForSelection([mode](Settings& s) { s.SetOperationMode(mode); });
    InvalidateRect(controls.operation, nullptr, FALSE);
}

// Each command flips its box, enabled or not, and lets the box's own handler apply it.
void CVolarixDlg::OnToggleCommand(UINT id) {
    struct Toggle {
        UINT id;
        HWND Controls::*box;
        void (CVolarixDlg::*apply)();
    };
    static constexpr std::array kToggles{
        Toggle{ID_TOGGLE_ON_TOP, &Controls::onTop, &CVolarixDlg::ApplyOnTop},
        Toggle{ID_TOGGLE_TITLE_BAR, &Controls::titleBar, &CVolarixDlg::OnTitleBarClicked},
        Toggle{ID_TOGGLE_TASKBAR, &Controls::taskbar, &CVolarixDlg::OnTaskbarClicked},
    };
    for (const Toggle& toggle : kToggles) {
        if (toggle.id != id) continue;
        const HWND box = controls.*toggle.box;
        SetCheck(box, !IsChecked(box));
        (this->*toggle.apply)();
    }
}

void CVolarixDlg::OnToggleTitleBarCommand() {
    OnToggleCommand(ID_TOGGLE_TITLE_BAR);
}

void CVolarixDlg::OnToggleTaskbarCommand() {
    OnToggleCommand(ID_TOGGLE_TASKBAR);
}

void CVolarixDlg::OnToggleOnTopCommand() {
    OnToggleCommand(ID_TOGGLE_ON_TOP);
}

LRESULT CVolarixDlg::OnSetOnTop(WPARAM onTop, LPARAM) {
    SetCheck(controls.onTop, onTop != 0);
    ApplyOnTop();
    return 0;
}

void CVolarixDlg::OnBuddyAccelerationCommand(UINT id) {
    SetBuddyAcceleration(id == ID_SPIN_ACCELERATION_SYSTEM);
}

void CVolarixDlg::SetBuddyAcceleration(bool system) {
    spinAccelerationSystem = system;
    settings.Update([system](Settings& s) { s.SetSpinAccelerationSystem(system); });
    for (CAudioDevice& device : devices) device.ApplyBuddyAcceleration();
}

void CVolarixDlg::OnMarginCommand(UINT id) {
    SetMinimalMargin(id - ID_MARGIN_FIRST);
}

// The Minimal 1 views lay themselves out again with the new margin.
void CVolarixDlg::SetMinimalMargin(unsigned margin) {
    margin &= kMarginMask;
    view.minimalMargin = static_cast<int>(margin);
    settings.Update([margin](Settings& s) { s.SetMinimalMargin(margin); },
                    SettingsAccess::WhenAbsent::Default);
    if (devices.IsEmpty()) return;
    switch (view.mode) {
    case Minimal1:
    case Minimal1Lines:
    case Minimal1Faders:
        SetViewMode(view.mode);
        return;
    case Minimal1Mixers:
        OnViewModeCommand(ID_VIEW_MINIMAL_1_MIXERS);
        return;
    default:
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// The window

void CVolarixDlg::OnFlipFlopCommand() {
    FlipFlop();
}

void CVolarixDlg::OnSizeCommand() {
    PostMessageW(*this, WM_SYSCOMMAND, SC_SIZE, 0);
}

void CVolarixDlg::OnExitCommand() {
    OnClose();
}

void CVolarixDlg::OnBeep() {
    MessageBeep(kSimpleBeep);
}

// ---------------------------------------------------------------------------------------------
// Settings

// The Restore All Settings note has no cancel: the restore always follows. The note is taken as
// read unless the window closed it before the user did.
void CVolarixDlg::RestoreAllSettings() {
    CUseAdvancedNote note(TheVolarixApp().userDialogs, Notes::kRestoreAllSettings, this);
    const bool keepNote = note.ShouldShow() && note.DoModal() == 0;
    // Every value of the key goes, the server's included; subkeys stay. A value that cannot be
    // deleted is passed over.
    RegistryKey::Create(HKEY_CURRENT_USER, settings.Key(), KEY_ALL_ACCESS).DeleteAllValues();
    Settings restored;
    if (!keepNote) restored.SetNoteEnabled(Settings::kNoteRestoreAllSettings, false);
    RegistryKey::Create(HKEY_CURRENT_USER, settings.Key(), KEY_ALL_ACCESS)
        .WriteDword(Settings::kValueName, restored.Value());
}

// Without a stored value every note is enabled already.
void CVolarixDlg::EnableNotificationDialogs() {
    settings.Update([](Settings& s) { s.SetNoteEnabled(Settings::kAllNotes, true); },
                    SettingsAccess::WhenAbsent::WriteNothing);
}

// ---------------------------------------------------------------------------------------------
// The held-back notes and the first focus

// Posts the next held-back message unless a note is on its way already: a note's own modal loop
// would otherwise open the next one above it.
void CVolarixDlg::PostNextDeferred() {
    if (deferred.IsEmpty() || heldBack.noteOnItsWay) return;
    const std::unique_ptr<DeferredMessage> next = deferred.RemoveHead();
    heldBack.noteOnItsWay = next->message == UM_SHOW_DEFERRED_NOTE;
    OwnMessages::Post(*this, next->message, next->wParam, next->lParam);
}

// wParam the note's class, lParam its text's string id in the high word and its help number in
// the low word. A note of a class shows only while the class is enabled and the window can be
// used; the next one comes once it has closed. A note that will not show is not made at all, as
// a note holds the window faded in while it exists.
LRESULT CVolarixDlg::ShowDeferredNote(WPARAM noteClass, LPARAM params) {
    heldBack.noteOnItsWay = false;
    const auto classBit = static_cast<DWORD>(noteClass);
    ++deferredNotesShowing;
    if (classBit == 0 || (settings.Read().IsNoteEnabled(classBit) && IsWindowEnabled(*this))) {
        CUseAdvancedNote note(TheVolarixApp().userDialogs, classBit, HIWORD(params), LOWORD(params), this);
        if (classBit != 0 && note.ShouldShow()) note.DoModal();
    }
    PostNextDeferred();
    --deferredNotesShowing;
    return 1;
}

LRESULT CVolarixDlg::OnFirstShow(WPARAM, LPARAM) {
    if (CAudioDevice* device = SelectedDevice()) FocusCurrentEntries(*device);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The About box and the device names

// One box at a time; a request while it is open is dropped.
void CVolarixDlg::OnAbout() {
    const SemaphoreLock oneAtATime(aboutSemaphore);
    if (!oneAtATime) return;
    CAboutDlg about(mainIcon, TheVolarixApp().userDialogs);
    about.DoModal();
}

// The names go into the device list and the title at once; whether they are used is stored
// with the device selected.
void CVolarixDlg::OnNameMap() {
    bool useNames = useUserNames;
    { const CDeviceNameMapDlg map(TheVolarixApp().userDialogs, devices, &useNames, this); }
    useUserNames = useNames;
    settings.UpdateForSelection([useNames](Settings& s) { s.SetUseUserNames(useNames); });
    FillDeviceCombo();
    const int selection = settings.Selection();
    if (selection >= 0 && static_cast<std::uint32_t>(selection) < devices.GetCount())
        ShowTitleForView(static_cast<unsigned>(selection));
}

// ---------------------------------------------------------------------------------------------
// Help

void CVolarixDlg::OnHelpTopic() {
    ShowHelpTopic(static_cast<int>(HelpIds::ForWindow(IDD_VOLARIX_DIALOG)));
}

// The help of what the context menu was last opened for.
void CVolarixDlg::OnHelpBeneathClick() {
    ShowHelpTopic(static_cast<int>(GetWindowContextHelpId(rightClickHelpWindow)));
}

BOOL CVolarixDlg::OnHelpInfo(HELPINFO& help) {
    ShowHelpTopic(static_cast<int>(HelpTopicOf(help)));
    return FALSE;
}

// An entries window asks help on an item of its own menus, which the main window's help covers.
LRESULT CVolarixDlg::OnHelpRequest(WPARAM, LPARAM) {
    HELPINFO help{};
    help.cbSize = kRequestedHelpSize;
    help.iContextType = HELPINFO_MENUITEM;
    help.iCtrlId = kEntriesMenuItem;
    help.dwContextId = kEntriesMenuContext;
    help.MousePos = {kNoMousePosition, kNoMousePosition};
    OnHelpInfo(help);
    return 1;
}
