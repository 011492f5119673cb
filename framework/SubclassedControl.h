#pragma once
// CSubclassedControl: a control bound to one procedure of another object, its owner, in place of
// a message map of its own. Every message of the control goes to that procedure, which handles
// the few messages it changes and hands the rest, and whatever the control must still do itself,
// to the control's own procedure with Default(). The owner is the window whose behaviour the
// control takes on, or the control's own class:
//     class CRowDlg : public CDialog {
//         LRESULT SwitchProc(UINT message, WPARAM wParam, LPARAM lParam) {
//             if (message == WM_ERASEBKGND) return TRUE; // the row draws the whole switch
//             return switchButton.Default();
//         }
//         CSubclassedControl<CRowDlg> switchButton{*this, &CRowDlg::SwitchProc};
//     };
// The control is bound to its window with SubclassWindow or SubclassDlgItem, as any CWnd.
#include <windows.h>

#include "framework/Wnd.h"

template <class Owner>
class CSubclassedControl : public CWnd {
public:
    using Procedure = LRESULT (Owner::*)(UINT message, WPARAM wParam, LPARAM lParam);

    // The owner outlives the control's binding.
    CSubclassedControl(Owner& owner, Procedure procedure) noexcept : owner_(owner), procedure_(procedure) {}

    // The control's own processing of the message being handled, with its arguments unchanged.
    using CWnd::Default;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) final {
        return (owner_.*procedure_)(message, wParam, lParam);
    }

private:
    Owner& owner_;
    Procedure procedure_;
};
