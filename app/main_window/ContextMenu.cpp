// The main window's context menu: built anew from the window's state each time it opens, tracked
// with the window held in view and the countdown stopped, then destroyed. The chosen command
// reaches the window as an ordinary WM_COMMAND once the menu has closed. Also the lines of the
// Devices submenu (500 to 999), the popup that names the device and line while the menu is open
// in a view that hides them, and the measuring and mnemonics of every owner-drawn menu of the
// window.
#include <algorithm>
#include <utility>
#include <vector>

#include "app/Volarix.h"
#include "app/dialogs/ControlHelpers.h"
#include "app/main_window/CVolarixDlg.h"
#include "app/main_window/MenuTables.h"
#include "app/main_window/Messages.h"
#include "app/shared/RegistryKey.h"
#include "app/shared/RunEntry.h"
#include "mixer/DestinationLine.h"
#include "resources/volarix/main_window/ContextMenuIds.h"
#include "resources/volarix/main_window/MainWindowIds.h"
#include "resources/volarix/mixer/DestinationLineIds.h"

using namespace VolarixMixer;
using namespace ControlHelpers;
using namespace MainWindow;
using namespace Menus;

namespace {

using Text = MStringEx<wchar_t>;
using Style = OwnerDrawMenuItem::Style;

Text Load(UINT id) {
    return Text::LoadResourceString(id);
}

constexpr UINT kGreyed = MF_GRAYED | MF_DISABLED;
constexpr LONG kBold = FW_BOLD;
constexpr int kNoGlyph = OwnerDrawMenuItem::kNoGlyph;

// Menu help ids, by which help on a submenu entry or a separator finds its topic.
constexpr DWORD kMainPopupHelpId = 402;
constexpr DWORD kHelpHelpId = 401;
constexpr DWORD kViewHelpId = 403;
constexpr DWORD kStyleHelpId = 404;
constexpr DWORD kOperationHelpId = 405;
constexpr DWORD kCustomizeHelpId = 406;
constexpr DWORD kArrangeHelpId = 407;
constexpr DWORD kBuddyHelpId = 408;
constexpr DWORD kMarginsHelpId = 409;
constexpr DWORD kTrayIconHelpId = 410;
constexpr DWORD kRestoreHelpId = 411;
constexpr DWORD kViewHeightHelpId = 415;
constexpr DWORD kAutoStartHelpId = 416;
constexpr DWORD kNoHelpId = 0;

// A check box's caption is read up to this many characters.
constexpr int kCaptionLength = 200;

Text CaptionOf(HWND control) {
    wchar_t caption[kCaptionLength + 1] = {};
    GetWindowTextW(control, caption, kCaptionLength + 1);
    return Text(caption);
}

UINT CheckedIf(bool checked) {
    return checked ? MF_CHECKED : 0;
}

// Cancels the control's mouse-leave tracking, so that it starts again with the next move over it.
void EndHover(HWND control) {
    TRACKMOUSEEVENT cancel{};
    cancel.cbSize = sizeof cancel;
    cancel.dwFlags = TME_CANCEL | TME_LEAVE;
    cancel.hwndTrack = control;
    TrackMouseEvent(&cancel);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Mnemonics and the View Height texts

namespace Menus {

MStringEx<wchar_t> WithMnemonic(MStringEx<wchar_t> text, Mnemonic mnemonic) {
    switch (mnemonic.kind) {
    case Mnemonic::At:
        if (mnemonic.position >= text.Length()) return text;
        return text.InsertAt(mnemonic.position, Text(L"&"));
    case Mnemonic::Before:
        if (text.FindChar(mnemonic.character, 0, true) < 0) return text;
        return text.InsertBefore(mnemonic.character, true, 0, Text(L"&"));
    case Mnemonic::None:
        break;
    }
    return text;
}

MStringEx<wchar_t> MnemonicSet::Take(const MStringEx<wchar_t>& text) {
    for (std::uint32_t i = 0; i < text.Length(); ++i) {
        wchar_t character = text.At(i);
        CharUpperBuffW(&character, 1);
        if (taken_.find(character) != std::wstring::npos) continue;
        taken_.push_back(character);
        Text marked(text);
        return marked.InsertAt(i, Text(L"&"));
    }
    return text;
}

MStringEx<wchar_t> ViewHeightText(int n, int count) {
    if (count < 10) return Text::Format(Load(n == 1 ? IDS_MENU_ENTRY : IDS_MENU_ENTRIES).Text(), n);
    const Text entries =
        Text::Format(Load(n == 1 ? IDS_MENU_ENTRY_NUMBERED : IDS_MENU_ENTRIES_NUMBERED).Text(), n);
    return Text::Format(L"&%s   %s", Text(ViewHeightMnemonic(n)), entries);
}

ViewHeightMark ViewHeightMarkOf(int n, int whole, int partly) {
    if (whole != partly && n == whole) return {IDB_MENU_HEIGHT_WHOLE, true};
    if (whole != partly && n == partly) return {IDB_MENU_HEIGHT_PARTLY, true};
    return {IDB_MENU_CHOSEN, n == whole};
}

// ---------------------------------------------------------------------------------------------
// The builder

void MenuBuilder::Command(UINT id, const MStringEx<wchar_t>& text, int glyph, Style style, UINT flags,
                          const wchar_t* shortcut, LONG weight) {
    items_.Emplace()->Append(MF_STRING | flags, menu_, id, glyph, style, text.Text(), shortcut, weight);
}

void MenuBuilder::Submenu(HMENU submenu, const MStringEx<wchar_t>& text, int glyph, UINT flags, Style style) {
    items_.Emplace()->Append(MF_POPUP | flags, menu_, reinterpret_cast<UINT_PTR>(submenu), glyph, style,
                             text.Text());
}

void MenuBuilder::Separator() {
    items_.Emplace()->AppendSeparator(menu_);
}

void MenuBuilder::Title(const MStringEx<wchar_t>& text, int glyph, LONG weight, Style style) {
    items_.Emplace()->AppendTitle(menu_, glyph, text.Text(), nullptr, weight, style);
}

void AppendDeviceLines(MenuBuilder& builder, const std::vector<DeviceLines>& devices, int selectedDevice,
                       LRESULT selectedLine) {
    MnemonicSet deviceMnemonics;
    UINT command = ID_DEVICE_LINE_FIRST;
    for (size_t d = 0; d < devices.size(); ++d) {
        const DeviceLines& device = devices[d];
        const UINT first = std::exchange(command, command + static_cast<UINT>(device.lines.size()));
        const bool isSelected = static_cast<int>(d) == selectedDevice;
        const Text name = deviceMnemonics.Take(device.name);
        MenuHandle lines(CreatePopupMenu());
        if (!lines) continue;
        MenuBuilder lineBuilder(builder.Items(), lines.get());
        MnemonicSet lineMnemonics;
        for (size_t j = 0; j < device.lines.size(); ++j) {
            const UINT id = first + static_cast<UINT>(j);
            if (id <= ID_DEVICE_LINE_LAST)
                lineBuilder.Command(id, lineMnemonics.Take(device.lines[j]), IDB_MENU_CHOSEN,
                                    OwnerDrawMenuItem::Check,
                                    CheckedIf(isSelected && static_cast<LRESULT>(j) == selectedLine));
        }
        builder.Submenu(lines.release(), name, IDB_MENU_CHOSEN, CheckedIf(isSelected),
                        OwnerDrawMenuItem::Check);
    }
}

} // namespace Menus

// ---------------------------------------------------------------------------------------------
// Opening and tracking

// Without sound devices a right click does nothing at all, not even what the system would do.
void CVolarixDlg::OnContextMenu(HWND window, POINT at) {
    if (devicesAtStart == 0) return;
    // The Bell and Name Map buttons look raised while the pointer is over them; the menu ends that.
    HWND hovered = nullptr;
    if (window == controls.bell || window == controls.nameMap) {
        hovered = window;
        (window == controls.bell ? pointerLook.overBell : pointerLook.overNameMap) = false;
    }
    ShowContextMenu(window, at, hovered, nullptr);
    Default();
}

// A fader row's value box asks for the menu from its own menu's "Main Menu" item.
LRESULT CVolarixDlg::OnShowContextMenuRequest(WPARAM, LPARAM window) {
    ShowContextMenu(reinterpret_cast<HWND>(window), kKeyboardMenuRequest, nullptr, nullptr);
    return 1;
}

void CVolarixDlg::ShowContextMenu(HWND requester, POINT at, HWND hoverControl, bool* idleFlag) {
    if (devicesAtStart == 0) return;
    RECT client{};
    GetClientRect(*this, &client);
    MapWindowPoints(*this, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    if (IsKeyboardMenuPoint(at)) {
        const HWND focus = GetFocus();
        at = KeyboardMenuPoint(focus ? focus : requester);
    }
    if (!PtInRect(&client, at) || IsIconic(*this)) return;

    if (hoverControl) {
        EndHover(hoverControl);
        if (idleFlag) *idleFlag = true;
        RedrawWindow(hoverControl, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    rightClickHelpWindow = requester && GetWindowContextHelpId(requester) != 0 ? requester : nullptr;

    MList<OwnerDrawMenuItem> items;
    const MenuHandle menu(CreatePopupMenu());
    if (!menu) return;
    SetMenuContextHelpId(menu.get(), kMainPopupHelpId);
    MenuBuilder builder(items, menu.get());
    BuildContextMenu(builder);

    ShowActiveWindowInfo();
    {
        const PopupMenuScope scope(host);
        if (scope) TrackPopupMenu(menu.get(), 0, at.x, at.y, 0, *this, nullptr);
    }
    viewHeight.menu = nullptr;
    if (IsWindowVisible(MenuInfoPopup())) MenuInfoPopup().Hide();
}

// ---------------------------------------------------------------------------------------------
// The tables

// The main popup, its entries in order: a command, a separator, or a submenu that `fill` fills
// and that goes when `fill` omits it.
struct CVolarixDlg::MenuEntry {
    enum Kind : unsigned char { Command, Separator, Submenu };
    enum Shown : unsigned char {
        Always,
        WhenResizable,
        WhenTaskbar,
        WhenDevicesSubmenu,
        WhenAutoExit,
        WhenUserExit
    };
    Kind kind;
    Shown shown;
    UINT id; // a command's
    UINT text;
    int glyph;
    DWORD helpId; // a submenu's
    SubmenuEntry (CVolarixDlg::*fill)(MenuBuilder&);
    UINT shortcut = 0;
    LONG weight = OwnerDrawMenuItem::kNormalWeight;
    Mnemonic mnemonic{}; // for a text that has none of its own
};

bool CVolarixDlg::IsMenuEntryShown(const MenuEntry& entry) const {
    switch (entry.shown) {
    case MenuEntry::Always:
        return true;
    case MenuEntry::WhenResizable:
        return CanAnyDeviceResize();
    case MenuEntry::WhenTaskbar:
        return IsChecked(controls.taskbar);
    case MenuEntry::WhenDevicesSubmenu:
        return ShowsDevicesSubmenu();
    case MenuEntry::WhenAutoExit:
        return TheVolarixApp().autoExit;
    case MenuEntry::WhenUserExit:
        return !TheVolarixApp().autoExit;
    }
    return false;
}

void CVolarixDlg::AppendMenuEntries(MenuBuilder& builder, std::span<const MenuEntry> entries) {
    for (const MenuEntry& entry : entries) {
        if (!IsMenuEntryShown(entry)) continue;
        switch (entry.kind) {
        case MenuEntry::Command: {
            const Text shortcut = entry.shortcut ? Load(entry.shortcut) : Text();
            builder.Command(entry.id, Load(entry.text), entry.glyph, OwnerDrawMenuItem::Normal, 0,
                            shortcut.Text(), entry.weight);
            break;
        }
        case MenuEntry::Separator:
            builder.Separator();
            break;
        case MenuEntry::Submenu:
            AppendSubmenu(builder, entry);
            break;
        }
    }
}

void CVolarixDlg::AppendSubmenu(MenuBuilder& builder, const MenuEntry& entry) {
    MenuHandle submenu(CreatePopupMenu());
    if (!submenu) return;
    if (entry.helpId != kNoHelpId) SetMenuContextHelpId(submenu.get(), entry.helpId);
    MenuBuilder inner(builder.Items(), submenu.get());
    const SubmenuEntry shown = (this->*entry.fill)(inner);
    if (shown == SubmenuEntry::Omitted) return;
    builder.Submenu(submenu.release(), WithMnemonic(Load(entry.text), entry.mnemonic), entry.glyph,
                    shown == SubmenuEntry::Greyed ? kGreyed : 0);
}

void CVolarixDlg::BuildContextMenu(MenuBuilder& builder) {
    using E = MenuEntry;
    static constexpr MenuEntry kMainPopup[] = {
        {E::Command, E::Always, ID_MOVE_WINDOW, IDS_MENU_MOVE, IDB_SYSTEM_MOVE, 0, nullptr},
        {E::Command, E::WhenResizable, ID_SIZE_WINDOW, IDS_MENU_SIZE, IDB_SYSTEM_SIZE, 0, nullptr},
        {E::Command, E::WhenTaskbar, ID_MINIMIZE, IDS_MENU_MINIMIZE, IDB_SYSTEM_MINIMIZE, 0, nullptr},
        {E::Command, E::WhenResizable, ID_FLIP_FLOP, IDS_FLIP_FLOP_ITEM, IDB_SYSTEM_FLIP_FLOP, 0, nullptr},
        {E::Separator, E::Always, 0, 0, kNoGlyph, 0, nullptr},
        {E::Command, E::Always, ID_BEEP, IDS_MENU_BEEP, IDB_MENU_BEEP, 0, nullptr},
        {E::Separator, E::Always, 0, 0, kNoGlyph, 0, nullptr},
        {E::Submenu, E::Always, 0, IDS_MENU_VIEW, IDB_MENU_VIEW, kViewHelpId, &CVolarixDlg::FillViewSubmenu},
        {E::Submenu, E::Always, 0, IDS_MENU_STYLE, IDB_MENU_STYLE, kStyleHelpId,
         &CVolarixDlg::FillStyleSubmenu},
        {E::Submenu, E::WhenAutoExit, 0, IDS_MENU_AUTO_EXIT, IDB_MENU_AUTO_EXIT, kOperationHelpId,
         &CVolarixDlg::FillAutoExitSubmenu},
        {E::Submenu, E::WhenUserExit, 0, IDS_MENU_OPERATION, IDB_MENU_OPERATION, kOperationHelpId,
         &CVolarixDlg::FillOperationSubmenu},
        {E::Separator, E::WhenDevicesSubmenu, 0, 0, kNoGlyph, 0, nullptr},
        {E::Submenu, E::WhenDevicesSubmenu, 0, IDS_MENU_DEVICES, IDB_MENU_DEVICES, kNoHelpId,
         &CVolarixDlg::FillDevicesSubmenu},
        {E::Separator, E::Always, 0, 0, kNoGlyph, 0, nullptr},
        {E::Submenu, E::Always, 0, IDS_MENU_CUSTOMIZE, IDB_MENU_CUSTOMIZE, kCustomizeHelpId,
         &CVolarixDlg::FillCustomizeSubmenu},
        {E::Separator, E::Always, 0, 0, kNoGlyph, 0, nullptr},
        {E::Command, E::Always, ID_SOUNDS_APPLET, IDS_MENU_SYSTEM_SOUND, IDB_MENU_SYSTEM_SOUND, 0, nullptr},
        {E::Separator, E::Always, 0, 0, kNoGlyph, 0, nullptr},
        {E::Submenu, E::Always, 0, IDS_HELP_MENU, IDB_SYSTEM_HELP_MENU, kHelpHelpId,
         &CVolarixDlg::FillHelpSubmenu},
        {E::Separator, E::Always, 0, 0, kNoGlyph, 0, nullptr},
        {E::Command, E::Always, ID_EXIT, IDS_MENU_EXIT, IDB_SYSTEM_CLOSE, 0, nullptr, IDS_MENU_EXIT_SHORTCUT,
         kBold},
    };
    AppendMenuEntries(builder, kMainPopup);
}

CVolarixDlg::SubmenuEntry CVolarixDlg::FillCustomizeSubmenu(MenuBuilder& builder) {
    using E = MenuEntry;
    static constexpr MenuEntry kCustomize[] = {
        {E::Submenu, E::WhenDevicesSubmenu, 0, IDS_ARRANGE_TITLE, IDB_ARRANGE_TITLE, kArrangeHelpId,
         &CVolarixDlg::FillArrangeSubmenu, 0, OwnerDrawMenuItem::kNormalWeight, At(0)},
        {E::Submenu, E::Always, 0, IDS_MENU_BUDDY_ACCELERATION, IDB_MENU_BUDDY, kBuddyHelpId,
         &CVolarixDlg::FillBuddySubmenu},
        {E::Submenu, E::WhenDevicesSubmenu, 0, IDS_MENU_VIEW_HEIGHT, IDB_MENU_VIEW_HEIGHT, kViewHeightHelpId,
         &CVolarixDlg::FillViewHeightSubmenu},
        {E::Submenu, E::Always, 0, IDS_MENU_MARGINS, IDB_MENU_MARGINS, kMarginsHelpId,
         &CVolarixDlg::FillMarginsSubmenu},
        {E::Submenu, E::Always, 0, IDS_MENU_TRAY_ICON, IDB_MENU_TRAY_ICON, kTrayIconHelpId,
         &CVolarixDlg::FillTrayIconSubmenu},
        {E::Submenu, E::Always, 0, IDS_MENU_AUTO_START, IDB_MENU_AUTO_START, kAutoStartHelpId,
         &CVolarixDlg::FillAutoStartSubmenu},
        {E::Submenu, E::Always, 0, IDS_MENU_RESTORE_DEFAULTS, IDB_MENU_RESTORE_DEFAULTS, kRestoreHelpId,
         &CVolarixDlg::FillRestoreSubmenu},
    };
    AppendMenuEntries(builder, kCustomize);
    return SubmenuEntry::Enabled;
}

// The Devices submenu, the Arrange and the View Height entries: only in the views that show one
// line at a time, with a device selected.
bool CVolarixDlg::ShowsDevicesSubmenu() const {
    return view.mode != Standard && settings.Selection() >= 0 && !devices.IsEmpty();
}

// ---------------------------------------------------------------------------------------------
// The submenus

CVolarixDlg::SubmenuEntry CVolarixDlg::FillViewSubmenu(MenuBuilder& builder) {
    if (devices.IsEmpty())
        builder.Command(ID_ANNULLED, Text::Format(L"&%s", Load(IDS_VIEW_ANNULLED)), IDB_MENU_CHOSEN,
                        OwnerDrawMenuItem::Check, kGreyed | MF_CHECKED);
    else
        builder.Modes(kViewModes, viewModeNames, view.mode);
    return SubmenuEntry::Enabled;
}

CVolarixDlg::SubmenuEntry CVolarixDlg::FillStyleSubmenu(MenuBuilder& builder) {
    static constexpr struct {
        UINT command;
        HWND Controls::*box;
        unsigned mnemonic;
        bool greyedWithoutDevices;
    } kBoxes[] = {
        {ID_TOGGLE_ON_TOP, &Controls::onTop, 3, false},
        {ID_TOGGLE_TITLE_BAR, &Controls::titleBar, 6, true},
        {ID_TOGGLE_TASKBAR, &Controls::taskbar, 3, false},
    };
    for (const auto& row : kBoxes) {
        const HWND box = controls.*row.box;
        const UINT greyed = row.greyedWithoutDevices && devices.IsEmpty() ? kGreyed : 0;
        builder.Command(row.command, WithMnemonic(CaptionOf(box), At(row.mnemonic)), IDB_MENU_CHECK,
                        OwnerDrawMenuItem::Check, CheckedIf(IsChecked(box)) | greyed);
    }
    return SubmenuEntry::Enabled;
}

CVolarixDlg::SubmenuEntry CVolarixDlg::FillAutoExitSubmenu(MenuBuilder& builder) {
    builder.Command(ID_STOP_AUTO_EXIT, WithMnemonic(CaptionOf(controls.stopAutoExit), Before(L'S')),
                    IDB_MENU_CHECK, OwnerDrawMenuItem::Check, CheckedIf(IsChecked(controls.stopAutoExit)));
    return SubmenuEntry::Enabled;
}

CVolarixDlg::SubmenuEntry CVolarixDlg::FillOperationSubmenu(MenuBuilder& builder) {
    builder.Modes(kOperationModes, operationModeNames, TheVolarixApp().operationMode);
    return SubmenuEntry::Enabled;
}

CVolarixDlg::SubmenuEntry CVolarixDlg::FillDevicesSubmenu(MenuBuilder& builder) {
    std::vector<DeviceLines> shown;
    unsigned d = 0;
    for (CAudioDevice& device : devices) {
        DeviceLines& entry = shown.emplace_back(DeviceLines{GetDeviceDisplayName(d++), {}});
        for (const CDestinationLine& line : device.Lines()) entry.lines.push_back(line.FullName());
    }
    AppendDeviceLines(builder, shown, settings.Selection(),
                      SendMessageW(controls.lineCombo, CB_GETCURSEL, 0, 0));
    return SubmenuEntry::Enabled;
}

CVolarixDlg::SubmenuEntry CVolarixDlg::FillArrangeSubmenu(MenuBuilder& builder) {
    struct ArrangeRow {
        UINT command;
        MixerSortCriteria criterion;
        UINT text;
        wchar_t mnemonic;
    };
    static constexpr ArrangeRow kCriteria[] = {
        {ID_ARRANGE_BY_DRIVER_ORDER, SortByDriverOrder, IDS_ARRANGE_BY_DRIVER_ORDER, L'D'},
        {ID_ARRANGE_BY_NAME, SortByName, IDS_ARRANGE_BY_NAME, L'N'},
        {ID_ARRANGE_BY_SWITCH, SortBySwitch, IDS_ARRANGE_BY_SWITCH, L'S'},
        {ID_ARRANGE_BY_FADER, SortByFader, IDS_ARRANGE_BY_FADER, L'F'},
        {ID_ARRANGE_BY_BALANCE, SortByBalance, IDS_ARRANGE_BY_BALANCE, L'B'},
    };
    CAudioDevice* device = SelectedDevice();
    CDestinationLine* line = device && device->SelectedLine() < device->Lines().GetCount()
                                 ? device->Lines().GetAt(device->SelectedLine())
                                 : nullptr;
    if (!line) return SubmenuEntry::Omitted;
    SortCriteria flags;
    const MixerSortCriteria primary = line->GetCriteriaFlags(flags);
    for (const ArrangeRow& row : kCriteria) {
        bool descending = true;
        for (const SortCriterion& criterion : flags)
            if (criterion.first == row.criterion) descending = criterion.second;
        const bool isPrimary = row.criterion == primary;
        builder.Command(row.command, WithMnemonic(Load(row.text), Before(row.mnemonic)),
                        descending ? IDB_ARRANGE_DESCENDING : IDB_ARRANGE_ASCENDING,
                        isPrimary ? OwnerDrawMenuItem::Check : OwnerDrawMenuItem::WhenSelected,
                        CheckedIf(isPrimary));
    }
    return device->CountCurrentLineVisibleEntries() < 2 ? SubmenuEntry::Greyed : SubmenuEntry::Enabled;
}

CVolarixDlg::SubmenuEntry CVolarixDlg::FillBuddySubmenu(MenuBuilder& builder) {
    builder.Command(ID_SPIN_ACCELERATION_NONE, Load(IDS_MENU_BUDDY_NONE), IDB_MENU_CHOSEN,
                    OwnerDrawMenuItem::Check, CheckedIf(!spinAccelerationSystem));
    builder.Command(ID_SPIN_ACCELERATION_SYSTEM, Load(IDS_MENU_BUDDY_SYSTEM), IDB_MENU_CHOSEN,
                    OwnerDrawMenuItem::Check, CheckedIf(spinAccelerationSystem));
    return SubmenuEntry::Enabled;
}

// One entry per visible row of the current line; OnMenuSelect notes which one the pointer is on,
// since they all send the same command.
CVolarixDlg::SubmenuEntry CVolarixDlg::FillViewHeightSubmenu(MenuBuilder& builder) {
    CAudioDevice* device = SelectedDevice();
    int whole = 0, partly = 0;
    if (!device || !device->GetCurrentLineViewCapacity(whole, partly)) return SubmenuEntry::Omitted;
    viewHeight.menu = builder.Menu();
    const int count = std::min(device->CountCurrentLineVisibleEntries(), kMaxViewHeightItems);
    for (int n = 1; n <= count; ++n) {
        const ViewHeightMark mark = ViewHeightMarkOf(n, whole, partly);
        const UINT greyed = view.mode == Minimal2 && n == 1 ? kGreyed : 0;
        builder.Command(ID_VIEW_HEIGHT, ViewHeightText(n, count), mark.glyph, OwnerDrawMenuItem::Check,
                        CheckedIf(mark.checked) | greyed);
    }
    return SubmenuEntry::Enabled;
}

CVolarixDlg::SubmenuEntry CVolarixDlg::FillMarginsSubmenu(MenuBuilder& builder) {
    const Text format = Load(IDS_MENU_MARGIN_ITEM);
    for (int margin = 0; margin <= ID_MARGIN_LAST - ID_MARGIN_FIRST; ++margin)
        builder.Command(ID_MARGIN_FIRST + static_cast<UINT>(margin), Text::Format(format.Text(), margin),
                        IDB_MENU_CHOSEN, OwnerDrawMenuItem::Check, CheckedIf(margin == view.minimalMargin));
    return SubmenuEntry::Enabled;
}

// The server's icon shows unless "VX" says otherwise; a value that cannot be read counts as shown.
CVolarixDlg::SubmenuEntry CVolarixDlg::FillTrayIconSubmenu(MenuBuilder& builder) {
    const std::optional<Settings> stored = ReadSettings(settings.Key());
    const bool trayIcon = !stored || !stored->TrayIconHidden();
    builder.Command(ID_TRAY_ICON, Text::Format(L"&%s", TheVolarixApp().productName), IDB_MENU_CHECK,
                    OwnerDrawMenuItem::Check, CheckedIf(trayIcon));
    if (!volumeAppletPresent) {
        builder.Command(ID_SYSTEM_VOLUME_ICON, Load(IDS_MENU_WINDOWS_VOLUME_PROPERTIES), IDB_MENU_CHECK,
                        OwnerDrawMenuItem::Check);
        return SubmenuEntry::Enabled;
    }
    const std::optional<bool> volumeIcon = IsWindowsVolumeIconShown();
    builder.Command(ID_SYSTEM_VOLUME_ICON, Load(IDS_MENU_WINDOWS_VOLUME), IDB_MENU_CHECK,
                    OwnerDrawMenuItem::Check, volumeIcon ? CheckedIf(*volumeIcon) : kGreyed);
    return SubmenuEntry::Enabled;
}

// Empty when the Run key cannot be opened.
CVolarixDlg::SubmenuEntry CVolarixDlg::FillAutoStartSubmenu(MenuBuilder& builder) {
    if (!RegistryKey::Create(HKEY_CURRENT_USER, RunEntry::kRunKey, KEY_READ)) return SubmenuEntry::Enabled;
    builder.Command(ID_START_WITH_WINDOWS, Load(IDS_MENU_START_SERVER), IDB_MENU_CHECK,
                    OwnerDrawMenuItem::Check, CheckedIf(IsAutoStartOn()));
    return SubmenuEntry::Enabled;
}

CVolarixDlg::SubmenuEntry CVolarixDlg::FillRestoreSubmenu(MenuBuilder& builder) {
    builder.Command(ID_RESTORE_ALL_SETTINGS, Load(IDS_MENU_RESTORE_ALL), IDB_MENU_RESTORE_ALL,
                    OwnerDrawMenuItem::Normal);
    builder.Command(ID_ENABLE_NOTIFICATION_DIALOGS, Load(IDS_MENU_ENABLE_NOTES), IDB_MENU_ENABLE_NOTES,
                    OwnerDrawMenuItem::Normal);
    return SubmenuEntry::Enabled;
}

CVolarixDlg::SubmenuEntry CVolarixDlg::FillHelpSubmenu(MenuBuilder& builder) {
    builder.Command(ID_HELP_BENEATH_CLICK, Load(IDS_MENU_BENEATH_CLICK), IDB_MENU_BENEATH_CLICK,
                    OwnerDrawMenuItem::Normal, rightClickHelpWindow ? 0 : kGreyed);
    builder.Command(ID_SYSTEM_HELP, Load(IDS_HELP_ITEM), IDB_SYSTEM_HELP, OwnerDrawMenuItem::Normal);
    builder.Separator();
    builder.Command(ID_SYSTEM_ABOUT,
                    Text::FormatResource(IDS_ABOUT_ITEM, Text(L"&"), TheVolarixApp().productName),
                    IDB_SYSTEM_ABOUT, OwnerDrawMenuItem::Normal);
    return SubmenuEntry::Enabled;
}

// ---------------------------------------------------------------------------------------------
// While the menu is open

// The views that hide the device list or the line name show them above the window instead.
void CVolarixDlg::ShowActiveWindowInfo() {
    const int selection = settings.Selection();
    if (selection < 0 || view.mode == Standard || view.mode == Minimal1Mixers) return;
    const CAudioDevice* device = SelectedDevice();
    if (!device) return;
    const Text deviceName = GetDeviceDisplayName(static_cast<unsigned>(selection));
    const Text lineName = device->GetCurrentLineName();
    const bool titleBar = IsChecked(controls.titleBar);
    Text text;
    switch (view.mode) {
    case Minimal2:
    case Minimal1Lines:
        if (!titleBar) text = deviceName;
        break;
    case Minimal1:
        text = titleBar ? lineName : Text::Format(L"%s::%s", deviceName, lineName);
        break;
    case Minimal1Faders:
        text = Text::Format(L"%s::%s", deviceName, lineName);
        break;
    default:
        break;
    }
    if (text.IsEmpty()) return;
    MenuInfoPopup().ShowForControl(*this, *this, text.Text(), true, {0, 0, 1});
    MenuInfoPopup().ShowNoActivate();
}

void CVolarixDlg::OnMeasureItem(int, MEASUREITEMSTRUCT& item) {
    if (item.CtlType != ODT_MENU || !OwnerDrawMenuItem::Measure(GetSafeHwnd(), item)) Default();
}

LRESULT CVolarixDlg::OnMenuChar(UINT character, UINT menuType, HMENU menu) {
    if (const std::optional<LRESULT> answer = CDestinationLine::AnswerMenuChar(character, menuType, menu))
        return *answer;
    return Default();
}

// ---------------------------------------------------------------------------------------------
// The Devices submenu's lines

// The lists are walked as they are now: a device or line that went while the menu was open is
// not there to be found, and an id past the last line does nothing.
void CVolarixDlg::OnDeviceCommand(UINT id) {
    if (view.mode == Standard || settings.Selection() < 0 || devices.IsEmpty()) return;
    UINT command = ID_DEVICE_LINE_FIRST;
    WPARAM d = 0;
    for (CAudioDevice& device : devices) {
        const std::uint32_t lines = device.Lines().GetCount();
        if (id < command + lines) {
            const WPARAM j = id - command;
            SendMessageW(controls.deviceCombo, CB_SETCURSEL, d, 0);
            StopAttentionAnimation();
            SelectDevice(false);
            SendMessageW(controls.lineCombo, CB_SETCURSEL, j, 0);
            OnLineComboSelEndOk();
            return;
        }
        command += lines;
        ++d;
    }
}
