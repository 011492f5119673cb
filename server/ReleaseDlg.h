#pragma once
// CCheckForNewReleaseDlg: tells the user that a newer release is out. It shows the release picture,
// a title line with the product and the new version, and the release's changes; "Get it now"
// (Enter) opens the download page in the default browser and closes the dialog, "Next time" (Esc,
// the close box) only closes it. The tray dialog keeps one object for the life of the server and
// creates its window, modeless and with a taskbar button of its own, when a release is found;
// every way to close it destroys the window, and the object waits for the next release. The
// picture is decoded once, with the object; the title's font lives as long as each window.
#include <windows.h>

#include "framework/Dialog.h"
#include "library/Gdi.h"
#include "library/String.h"

class CCheckForNewReleaseDlg final : public CDialog {
public:
    explicit CCheckForNewReleaseDlg(MStringEx<wchar_t> productName);
    ~CCheckForNewReleaseDlg() override;

    // Creates the window; false when it cannot be made.
    bool Open();
    // Shows the open dialog with the release, in front and on a visible monitor. `changes` may
    // mark line breaks as the two characters "\r" and "\n".
    void ShowRelease(const MStringEx<wchar_t>& version, MStringEx<wchar_t> changes,
                     const MStringEx<wchar_t>& downloadPage);

    BOOL OnInitDialog() override;
    void OnOK() override { OnGetItNow(); }
    void OnCancel() override { OnNextTime(); }

protected:
    const MessageMap& GetMessageMap() const override;

private:
    void OnGetItNow();
    void OnNextTime();
    void OnTextFocus();
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT type);
    BOOL OnHelpInfo(HELPINFO& help);
    void OnDestroy();

    void SetHelpIds() const;
    void ShowPicture() const;
    void EmphasiseTitle();

    MStringEx<wchar_t> productName_;
    MStringEx<wchar_t> downloadPage_;
    // The window's icon: the speaker of the notification area, at the small icon size.
    MIcon icon_;
    // Lent to the picture control while a window exists; empty when the picture did not decode.
    MBitmap picture_;
    // The title line's font while a window exists, and the dialog font it had before.
    MFont titleFont_;
    HFONT titlePreviousFont_ = nullptr;
};
