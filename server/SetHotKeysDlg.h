#pragma once
// SetHotKeysDlg: where the user chooses the hot key that starts the main program (Ctrl, Alt and
// Shift with one key of a fixed list) and its two launch options: at the mouse cursor, and
// closing after a countdown of 1 to 9 seconds. The server's hidden dialog keeps one object for its
// whole life and opens the window, modeless, from the tray menu; no hot key is registered while it
// is open. OK (or Enter) saves the choice and registers it at once, after asking about a single
// modifier; a combination that another program holds keeps the dialog open. Cancel (Esc, the
// close box) registers the saved hot key again.
#include <windows.h>

#include "framework/Dialog.h"
#include "library/Dictionary.h"
#include "library/Gdi.h"
#include "library/String.h"
#include "server/HotKey.h"

class CVXServerApp;

class SetHotKeysDlg final : public CDialog {
public:
    // The hot key is registered on `owner`'s window; `hotKey` is the owner's state of it.
    SetHotKeysDlg(const CWnd& owner, HotKey::State& hotKey);
    ~SetHotKeysDlg() override;

    // Creates the window, hidden, with the saved choice; false when it cannot be made.
    bool Open();
    // Shows the open dialog in front, on a visible monitor, with the focus on OK.
    void Place();

    BOOL OnInitDialog() override;
    void OnOK() override { OnOkButton(); }
    void OnCancel() override { OnCancelButton(); }

protected:
    const MessageMap& GetMessageMap() const override;

private:
    using KeyNames = Dictionary<BYTE, MStringEx<wchar_t>>;

    HBRUSH OnCtlColor(HDC dc, HWND control, UINT type);
    void OnModifierClicked();
    void OnAutoExitClicked();
    void OnOkButton();
    void OnCancelButton();

    void SetUpControls();
    void FillKeyList();
    void ShowChoice(const HotKeySettings& saved);
    void SelectKey(BYTE key);
    // The modifiers and the key as the boxes and the list show them now.
    HotKeySettings ReadChoice() const;
    void TakeOptionsFromControls();
    // Asks whether to add a modifier to a single one; true when the user wants to go on as chosen.
    bool AcceptModifiers(UINT modifiers) const;
    void EnableChoice();

    const CWnd& owner_;
    HotKey::State& hotKey_;
    CVXServerApp& app_;
    // The window's icon, the program's own at the system's icon size.
    MIcon icon_;
    // Every key the list offers, in its order, with its name.
    KeyNames keyNames_;
};
