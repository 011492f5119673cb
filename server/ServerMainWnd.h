#pragma once
// CVXServerMainWnd: the server's hidden top-level window and the owner of its hidden dialog. It is
// there for the broadcasts that only top-level windows receive: a change of the system's devices,
// which may have changed the number of sound devices, and the restart of the shell, which has
// forgotten the dialog's icon.
#include "framework/Wnd.h"

class CVXServerDlg;

class CVXServerMainWnd final : public CWnd {
public:
    // The dialog that hears of the broadcasts; null before it exists and after it has ended.
    void SetTrayDialog(CVXServerDlg* dialog) noexcept { dialog_ = dialog; }

protected:
    const MessageMap& GetMessageMap() const override;

private:
    BOOL OnDeviceChange(UINT event, DWORD_PTR data);
    LRESULT OnTaskbarCreated(WPARAM, LPARAM);

    CVXServerDlg* dialog_ = nullptr;
};
