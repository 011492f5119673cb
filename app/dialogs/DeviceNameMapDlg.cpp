#include "app/dialogs/DeviceNameMapDlg.h"
#include "app/dialogs/ControlHelpers.h"
#include "app/dialogs/SystemMenu.h"

#include <cstring>
#include <cwchar>

#include "app/Volarix.h"
#include "app/shared/Help.h"
#include "framework/OwnMessages.h"
#include "mixer/AudioDevice.h"
#include "resources/volarix/dialogs/DialogsIds.h"

namespace {

using ControlHelpers::IsChecked;
using ControlHelpers::SetCheck;
using ControlHelpers::Width;
using Text = MStringEx<wchar_t>;

constexpr int kUserNameColumn = 0;
constexpr int kOemNameColumn = 1;

void SetItemText(HWND list, int row, int column, const wchar_t* text) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(text);
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void InsertColumn(HWND list, int column, UINT titleId, int width) {
    const Text title = Text::LoadResourceString(titleId);
    LVCOLUMNW description{};
    description.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    description.fmt = LVCFMT_LEFT;
    description.cx = width;
    description.pszText = const_cast<wchar_t*>(title.Text());
    description.iSubItem = column;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(&description));
}

template <class Notification>
Notification CopyNotification(LPARAM lParam) {
    Notification notification{};
    std::memcpy(&notification, reinterpret_cast<const void*>(lParam), sizeof notification);
    return notification;
}

} // namespace

CDeviceNameMapDlg::CDeviceNameMapDlg(UserDialogs& dialogs, MList<CAudioDevice>& devices, bool* useNames,
                                     CWnd* parent)
    : CDialog(IDD_DEVICE_NAME_MAP, parent), useNames_(useNames), devices_(&devices),
      placeholder_(Text::LoadResourceString(IDS_NAME_PLACEHOLDER)), listing_(dialogs, *this) {
    result_ = DoModal();
}

// The main window no longer finds the dialog once its end has begun.
CDeviceNameMapDlg::~CDeviceNameMapDlg() {
    LeaveUserDialogList();
}

void CDeviceNameMapDlg::LeaveUserDialogList() {
    listing_.Leave();
}

const MessageMap& CDeviceNameMapDlg::GetMessageMap() const {
    static constexpr MessageEntry entries[] = {
        route::OwnMessage<UM_APPLY_NAME, &CDeviceNameMapDlg::OnApplyName>,
        route::Command<IDC_NAME_MAP_OK, &CDeviceNameMapDlg::OnOkButton>,
        route::Message<WM_CLOSE, &CDeviceNameMapDlg::OnClose>,
        route::Message<WM_HELP, &CDeviceNameMapDlg::OnHelpInfo>,
    };
    static const MessageMap map(entries, CDialog::GetMessageMap());
    return map;
}

// The list's notifications are taken here rather than in the message map: the list sends its key
// notification in a byte-packed structure that can lie at any address, so each one is read by
// copying it out.
LRESULT CDeviceNameMapDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_NOTIFY || lParam == 0) return CDialog::WindowProc(message, wParam, lParam);
    NMHDR header{};
    std::memcpy(&header, reinterpret_cast<const void*>(lParam), sizeof header);
    if (header.idFrom != IDC_NAME_MAP_LIST) return CDialog::WindowProc(message, wParam, lParam);
    switch (header.code) {
    case LVN_KEYDOWN:
        return OnListKeyDown(CopyNotification<NMLVKEYDOWN>(lParam));
    case NM_DBLCLK:
    case NM_RCLICK:
        return OnListClick();
    case LVN_BEGINLABELEDITW:
        return OnBeginLabelEdit();
    case LVN_ENDLABELEDITW:
        return OnEndLabelEdit(CopyNotification<NMLVDISPINFOW>(lParam));
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}

BOOL CDeviceNameMapDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetMenuItemBitmaps(GetSystemMenu(*this, FALSE), menuBitmaps_);
    list_ = GetDlgItem(IDC_NAME_MAP_LIST);
    okButton_ = GetDlgItem(IDC_NAME_MAP_OK);
    checkBox_ = GetDlgItem(IDC_NAME_MAP_USE_NAMES);

    const HWND mainWindow = TheVolarixApp().MainWindowHandle();
    for (const WPARAM size : {ICON_BIG, ICON_SMALL}) {
        const LRESULT icon = mainWindow ? SendMessageW(mainWindow, WM_GETICON, size, 0) : 0;
        SendMessageW(*this, WM_SETICON, size, icon);
    }
    SetHelpIds();
    SetCheck(checkBox_, useNames_ && *useNames_);
    InsertColumns();
    InsertRows();
    return TRUE;
}

void CDeviceNameMapDlg::SetHelpIds() const {
    SetWindowContextHelpId(*this, HelpIds::ForWindow(IDD_DEVICE_NAME_MAP));
    SetWindowContextHelpId(list_, HelpIds::ForWindow(IDC_NAME_MAP_LIST));
    SetWindowContextHelpId(okButton_, HelpIds::ForWindow(IDC_NAME_MAP_OK));
    SetWindowContextHelpId(checkBox_, HelpIds::ForWindow(IDC_NAME_MAP_USE_NAMES));
}

// The driver's name shows first, though the given name is the item's own text, which is the one
// the list edits in place. The columns share the list's inside, so that no scroll bar appears for
// the width of its border.
void CDeviceNameMapDlg::InsertColumns() const {
    SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES);
    RECT client{};
    GetClientRect(list_, &client);
    const int half = Width(client) / 2;
    InsertColumn(list_, kUserNameColumn, IDS_USER_NAME_COLUMN, half);
    InsertColumn(list_, kOemNameColumn, IDS_OEM_NAME_COLUMN, half);
    int order[] = {kOemNameColumn, kUserNameColumn};
    SendMessageW(list_, LVM_SETCOLUMNORDERARRAY, std::size(order), reinterpret_cast<LPARAM>(order));
}

void CDeviceNameMapDlg::InsertRows() const {
    int row = 0;
    for (const CAudioDevice& device : *devices_) {
        const Text text = RowText(device);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<wchar_t*>(text.Text());
        SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        SetItemText(list_, row, kOemNameColumn, device.OemName().Text());
        ++row;
    }
}

Text CDeviceNameMapDlg::RowText(const CAudioDevice& device) const {
    return device.UserName().Length() == 0 ? placeholder_ : device.UserName();
}

LRESULT CDeviceNameMapDlg::OnListKeyDown(const NMLVKEYDOWN& key) {
    if (key.wVKey == VK_F2) EditSelectedName();
    return 0;
}

LRESULT CDeviceNameMapDlg::OnListClick() {
    EditSelectedName();
    return 1;
}

void CDeviceNameMapDlg::EditSelectedName() {
    if (SendMessageW(list_, LVM_GETSELECTEDCOUNT, 0, 0) != 1) return;
    const int rows = static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        if (!(SendMessageW(list_, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) & LVIS_SELECTED))
            continue;
        SetFocus(list_);
        const auto edit =
            reinterpret_cast<HWND>(SendMessageW(list_, LVM_EDITLABELW, static_cast<WPARAM>(row), 0));
        if (edit) PrepareEdit(edit, static_cast<int>(CAudioDevice::kMaxUserNameLength));
        return;
    }
}

// The list also starts an edit by itself, on a click on the selected row's name.
LRESULT CDeviceNameMapDlg::OnBeginLabelEdit() {
    const auto edit = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETEDITCONTROL, 0, 0));
    if (edit) PrepareEdit(edit, kClickEditLimit);
    return 0;
}

void CDeviceNameMapDlg::PrepareEdit(HWND edit, int limit) const {
    if (Text::FromWindowText(edit).Equals(placeholder_.Text(), true)) SetWindowTextW(edit, L"");
    SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
}

// The row takes the typed text; when the device stored something else, the posted message puts
// that in its place.
LRESULT CDeviceNameMapDlg::OnEndLabelEdit(const NMLVDISPINFOW& info) {
    const wchar_t* text = info.item.pszText;
    if (!text) return 0; // cancelled
    CAudioDevice* device =
        info.item.iItem >= 0 ? devices_->GetAt(static_cast<std::uint32_t>(info.item.iItem)) : nullptr;
    if (!device || std::wcslen(text) > CAudioDevice::kMaxUserNameLength) {
        MessageBeep(MB_ICONHAND);
        return 0;
    }
    if (!device->SetUserName(text)) {
        OwnMessages::Post(*this, UM_APPLY_NAME, static_cast<WPARAM>(info.item.iItem), 0);
        MessageBeep(MB_ICONHAND);
    }
    return 1;
}

LRESULT CDeviceNameMapDlg::OnApplyName(WPARAM row, LPARAM) {
    if (const CAudioDevice* device = devices_->GetAt(static_cast<std::uint32_t>(row)))
        SetItemText(list_, static_cast<int>(row), kUserNameColumn, RowText(*device).Text());
    return 1;
}

void CDeviceNameMapDlg::OnOkButton() {
    Acknowledge();
}

void CDeviceNameMapDlg::OnClose() {
    Acknowledge();
}

void CDeviceNameMapDlg::Acknowledge() {
    if (useNames_) *useNames_ = IsChecked(checkBox_);
    EndDialog(1);
}

BOOL CDeviceNameMapDlg::OnHelpInfo(HELPINFO&) {
    ShowHelpTopic(static_cast<int>(HelpIds::ForWindow(IDD_DEVICE_NAME_MAP)));
    return FALSE;
}
