#pragma once
// CDeviceNameMapDlg: "Assign User Friendly Mixer Names". It lists every sound device of the main
// window with the name its driver reports and the name the user gave it, lets the user edit the
// given name in place (F2, a double or right click, or a click on the selected name), and stores
// each accepted name at once through the device's pane. Its box says whether the main window
// shows the given names.
//
// The dialog runs in its constructor; when that returns it has ended and the caller reads the
// flag:
//     bool useNames = ...;
//     CDeviceNameMapDlg map(app.userDialogs, devices, &useNames, this);
//     if (map.Result() == 1) ...  // ended by the user, who may have changed the flag
// It is a user dialog for its whole life: the main window stays in place and the auto-exit
// countdown waits, and the main window can hide, show and close it with the others. Enter and
// Esc do nothing on the dialog itself (in a name being edited they accept and cancel it); OK and
// the caption's close button write the box into the flag and end it. When it ends, the window
// that had the focus before gets it back.
#include <windows.h>

#include <commctrl.h>

#include "app/UserMsgDlg.h"
#include "framework/Dialog.h"
#include "library/Gdi.h"
#include "library/List.h"
#include "library/String.h"
#include "library/ThreadSafeList.h"

class CAudioDevice;

class CDeviceNameMapDlg final : public CDialog, public VXUserMsgDlg {
public:
    using UserDialogs = MListThreadSafe<VXUserMsgDlg*>;

    // Posted to itself when a device did not store a name as typed; wParam is the row.
    static constexpr UINT UM_APPLY_NAME = WM_USER + 14;
    // The longest name the edit accepts when it was started by a click on the selected name; F2
    // and the clicks that the dialog handles allow the device's longest name.
    static constexpr int kClickEditLimit = 128;

    // `devices` are the main window's panes in the order of its device list: row i is device i.
    // `useNames` is read to check the box and written when the user ends the dialog.
    CDeviceNameMapDlg(UserDialogs& dialogs, MList<CAudioDevice>& devices, bool* useNames, CWnd* parent);
    ~CDeviceNameMapDlg() override;

    // 1 when the user ended the dialog, 0 when the main window closed it, -1 when it could not run.
    [[nodiscard]] INT_PTR Result() const noexcept { return result_; }

    void Hide() override { HideDialog(*this); }
    void Show() override { ShowDialog(*this); }
    void Close() override { CloseDialog(*this); }

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    const MessageMap& GetMessageMap() const override;

private:
    INT_PTR DoModal() { return DoModalKeepingFocus(*this); }

    LRESULT OnListKeyDown(const NMLVKEYDOWN& key);
    LRESULT OnListClick();
    LRESULT OnBeginLabelEdit();
    LRESULT OnEndLabelEdit(const NMLVDISPINFOW& info);
    LRESULT OnApplyName(WPARAM row, LPARAM);
    void OnOkButton();
    void OnClose();
    BOOL OnHelpInfo(HELPINFO&);

    void SetHelpIds() const;
    void InsertColumns() const;
    void InsertRows() const;
    void EditSelectedName();
    // Empties the edit when it shows the placeholder, and limits its length.
    void PrepareEdit(HWND edit, int limit) const;
    [[nodiscard]] MStringEx<wchar_t> RowText(const CAudioDevice& device) const;
    void Acknowledge();
    void LeaveUserDialogList();

    bool* useNames_;
    HWND list_{};
    HWND okButton_{};
    HWND checkBox_{};
    MList<MBitmap> menuBitmaps_;
    MList<CAudioDevice>* devices_;
    MStringEx<wchar_t> placeholder_;
    INT_PTR result_ = -1;
    UserDialogListing listing_; // last: the dialog leaves the list first
};
