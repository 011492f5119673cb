#pragma once
// VXUserMsgDlg: the second base of the main program's user dialogs (the About box, the device
// name map and the notes), which the user works in while the main window stays on screen. For
// its whole life a user dialog holds the main window in place and keeps the auto-exit countdown
// stopped; while it is listed in the application's user dialogs the main window can hide, show
// and close it with the others. The dialog derives from CDialog first and from this second:
//     class CUseAdvancedNote : public CDialog, public VXUserMsgDlg { ... };
// and lists itself with a UserDialogListing member once it is ready to be found.
#include <windows.h>

#include "library/ThreadSafeList.h"

class CDialog;

class VXUserMsgDlg {
public:
    // Brings the main window back, adds a hold and stops the countdown.
    VXUserMsgDlg();
    // Releases the hold and restarts the countdown, which runs again once no user dialog is left.
    virtual ~VXUserMsgDlg();
    VXUserMsgDlg(const VXUserMsgDlg&) = delete;
    VXUserMsgDlg& operator=(const VXUserMsgDlg&) = delete;

    // Leaves every mode and hides.
    virtual void Hide() = 0;
    virtual void Show() = 0;
    // Ends the dialog's modal loop with 0 when its window exists.
    virtual void Close() = 0;

protected:
    // The usual implementations for a dialog.
    static void HideDialog(HWND dialog) noexcept;
    static void ShowDialog(HWND dialog) noexcept;
    static void CloseDialog(CDialog& dialog);
    // Runs the dialog modally and gives the focus back to the window that had it before.
    static INT_PTR DoModalKeepingFocus(CDialog& dialog);
};

// A user dialog's entry in the list of open user dialogs, from its construction to its
// destruction or an earlier Leave; declared as the dialog's last member, it leaves the list first.
class UserDialogListing {
public:
    UserDialogListing(MListThreadSafe<VXUserMsgDlg*>& list, VXUserMsgDlg& dialog);
    ~UserDialogListing() { Leave(); }
    UserDialogListing(const UserDialogListing&) = delete;
    UserDialogListing& operator=(const UserDialogListing&) = delete;

    // Removes the entry, once.
    void Leave();

private:
    MListThreadSafe<VXUserMsgDlg*>& list_;
    VXUserMsgDlg* dialog_;
};
