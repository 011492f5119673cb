// The small popups of the view-mode and operation-mode buttons: the same modes as the context
// menu's View and Operation submenus, opening upward over their button with a title line at the
// bottom edge that covers the button.
#include "app/Volarix.h"
#include "app/main_window/CVolarixDlg.h"
#include "app/main_window/MenuTables.h"
#include "resources/volarix/main_window/ContextMenuIds.h"
#include "resources/volarix/main_window/MainWindowIds.h"

using namespace Menus;

namespace {

using Text = MStringEx<wchar_t>;

constexpr DWORD kViewModeHelpId = 403;
constexpr DWORD kOperationModeHelpId = 405;
constexpr LONG kTitleWeight = 550;

RECT WindowRectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

} // namespace

void CVolarixDlg::ShowViewModeMenu() {
    MList<OwnerDrawMenuItem> items;
    const MenuHandle menu(CreatePopupMenu());
    if (!menu) return;
    SetMenuContextHelpId(menu.get(), kViewModeHelpId);
    MenuBuilder builder(items, menu.get());
    builder.Modes(kViewModes, viewModeNames, view.mode);
    builder.Title(Text::LoadResourceString(IDS_MENU_VIEW_MODE_TITLE), IDB_MENU_VIEW, kTitleWeight,
                  OwnerDrawMenuItem::TitleAtBottom);
    const POINT at{DeviceFrameRect().left - 1, WindowRectOf(controls.viewMode).bottom};
    TrackModePopup(menu.get(), TPM_BOTTOMALIGN | TPM_LEFTALIGN, at);
}

// In auto-exit mode the button is hidden and the Stop auto-exit box stands in its place.
void CVolarixDlg::ShowOperationModeMenu() {
    if (TheVolarixApp().autoExit) return;
    MList<OwnerDrawMenuItem> items;
    const MenuHandle menu(CreatePopupMenu());
    if (!menu) return;
    SetMenuContextHelpId(menu.get(), kOperationModeHelpId);
    MenuBuilder builder(items, menu.get());
    builder.Modes(kOperationModes, operationModeNames, TheVolarixApp().operationMode);
    builder.Title(Text::LoadResourceString(IDS_MENU_OPERATION_TITLE), IDB_MENU_OPERATION, kTitleWeight,
                  OwnerDrawMenuItem::TitleAtBottom);
    const POINT at{DeviceFrameRect().right - 1, WindowRectOf(controls.operation).bottom};
    TrackModePopup(menu.get(), TPM_BOTTOMALIGN | TPM_RIGHTALIGN, at);
}

void CVolarixDlg::TrackModePopup(HMENU menu, UINT flags, POINT at) {
    const PopupMenuScope scope(host);
    if (scope) TrackPopupMenu(menu, flags, at.x, at.y, 0, *this, nullptr);
}

// The frame the popups line up with: the pane that shows, which the views narrow and widen, or
// the place the template keeps for it.
RECT CVolarixDlg::DeviceFrameRect() {
    const CAudioDevice* device = SelectedDevice();
    return WindowRectOf(device ? device->GetSafeHwnd() : GetDlgItem(IDC_DEVICE_AREA));
}
