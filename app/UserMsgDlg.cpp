#include "app/UserMsgDlg.h"

#include <utility>

#include "app/Volarix.h"
#include "framework/Dialog.h"

VXUserMsgDlg::VXUserMsgDlg() {
    CVolarixApp& app = TheVolarixApp();
    app.StartFadeIn(true);
    app.StopAutoExitCountdown(); // a dialog does not take the menu semaphore
}

VXUserMsgDlg::~VXUserMsgDlg() {
    CVolarixApp& app = TheVolarixApp();
    app.ReleaseHold();
    app.RestartAutoExitCountdown();
}

void VXUserMsgDlg::HideDialog(HWND dialog) noexcept {
    SendMessageW(dialog, WM_CANCELMODE, 0, 0);
    ShowWindow(dialog, SW_HIDE);
}

void VXUserMsgDlg::ShowDialog(HWND dialog) noexcept {
    ShowWindow(dialog, SW_SHOW);
}

void VXUserMsgDlg::CloseDialog(CDialog& dialog) {
    if (IsWindow(dialog)) dialog.EndDialog(0);
}

INT_PTR VXUserMsgDlg::DoModalKeepingFocus(CDialog& dialog) {
    const HWND focus = GetFocus();
    const INT_PTR result = dialog.DoModal();
    if (focus && IsWindow(focus)) SetFocus(focus);
    return result;
}

UserDialogListing::UserDialogListing(MListThreadSafe<VXUserMsgDlg*>& list, VXUserMsgDlg& dialog)
    : list_(list), dialog_(&dialog) {
    list_.Emplace(dialog_);
}

void UserDialogListing::Leave() {
    if (dialog_) list_.Remove(std::exchange(dialog_, nullptr));
}
