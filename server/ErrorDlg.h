#pragma once
// CErrorMessageDlg: shows one failure of the server (a main program that does not start, the sound
// settings or the help that cannot be opened) without holding the server up. The tray dialog keeps
// one object for its whole life and creates the window, modeless, for the first failure; while it
// is open, later failures are not shown and the dialog is only brought forward. It beeps when it
// appears. Its OK button always holds the focus, so Enter closes it, as does the close box; Esc
// does nothing.
#include <windows.h>

#include "framework/Dialog.h"
#include "library/Gdi.h"
#include "library/String.h"

class CErrorMessageDlg final : public CDialog {
public:
    explicit CErrorMessageDlg(MStringEx<wchar_t> productName);
    ~CErrorMessageDlg() override;

    // Creates the window; false when it cannot be made.
    bool Open();
    // Shows the open dialog with the text, in front and on a visible monitor.
    void ShowText(const MStringEx<wchar_t>& text);

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

protected:
    const MessageMap& GetMessageMap() const override;

private:
    void OnClose();
    void OnShowWindow(BOOL show, UINT status);
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT type);
    void OnTextFocus();

    MStringEx<wchar_t> productName_;
    // The window's icon, the program's own at the system's icon size.
    MIcon icon_;
};
