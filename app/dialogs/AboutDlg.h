#pragma once
// CAboutDlg: the main program's About box. It shows the product picture and icon, the name,
// version and copyright from the program's version resource, a thank-you line, and two links
// into the maker's web site, which open in the default browser; the picture leads to the home
// page as well. The main window opens one box at a time:
//     CAboutDlg about(&app.mainIcon, app.userDialogs);
//     about.DoModal();
// It is a user dialog from its construction to its destruction: while it exists the main window
// stays in place and the auto-exit countdown waits, and the main window can hide, show and close
// it with the others. Enter and Esc do nothing; OK and the caption's close button end it.
#include <windows.h>

#include <array>

#include "app/UserMsgDlg.h"
#include "app/dialogs/ControlFont.h"
#include "framework/Dialog.h"
#include "library/Gdi.h"
#include "library/List.h"
#include "library/ThreadSafeList.h"

class CAboutDlg final : public CDialog, public VXUserMsgDlg {
public:
    using UserDialogs = MListThreadSafe<VXUserMsgDlg*>;

    // Posted to itself by the links and the picture; lParam is the string id of the address.
    static constexpr UINT UM_OPEN_URL = WM_USER + 37;

    // `mainIcon` points to the main window's icon, which the box wears as well. The box is owned
    // by the application's main window.
    CAboutDlg(HICON* mainIcon, UserDialogs& dialogs);
    ~CAboutDlg() override;

    // Runs the box and gives the focus back to the window that had it; 1 when the user closed
    // it, 0 when the main window did.
    INT_PTR DoModal() { return DoModalKeepingFocus(*this); }

    void Hide() override { HideDialog(*this); }
    void Show() override { ShowDialog(*this); }
    void Close() override { CloseDialog(*this); }

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

protected:
    const MessageMap& GetMessageMap() const override;

private:
    // The controls whose fonts the box changes, in the order of kRestyled in AboutDlg.cpp.
    static constexpr std::size_t kRestyledCount = 10;

    HBRUSH OnCtlColor(HDC dc, HWND control, UINT type);
    void OnDrawItem(int controlId, DRAWITEMSTRUCT& item);
    BOOL OnSetCursor(HWND window, UINT hitTest, UINT mouseMessage);
    void OnMoreSoftwareLinkClicked();
    void OnLibraryLinkClicked();
    void OnPictureClicked();
    LRESULT OnOpenUrl(WPARAM, LPARAM stringId);
    BOOL OnHelpInfo(HELPINFO& help);
    void OnOkButton();
    void OnClose();
    void OnDestroy();

    void ShowPicture();
    void SetCaption();
    void SetHelpIds() const;
    void RestyleFonts();
    void ShowVersionTexts() const;
    void LayOutLinkRow(int firstId, int linkId, int lastId, int correction) const;
    void DrawLink(const DRAWITEMSTRUCT& item) const;
    [[nodiscard]] bool IsClickable(HWND window) const noexcept;

    HICON* mainIcon_;
    std::array<ControlFont, kRestyledCount> fonts_;
    MBitmap picture_; // lent to the picture control while the window exists
    MList<MBitmap> menuBitmaps_;
    UserDialogListing listing_; // last: the box leaves the list first
};
