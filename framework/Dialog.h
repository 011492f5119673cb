#pragma once
// CDialog: a window made from a dialog template of the program's resources, run modally with
// DoModal or created modeless with Create. DoModal runs the framework's own message loop, so
// that PreTranslateMessage sees every message of the dialog, as it does in the application's loop.
//
// Keyboard: the outermost dialog of a window tree handles the dialog keys (Tab, arrows,
// mnemonics, Enter, Esc) for the whole tree, so Tab moves through child dialogs that carry
// WS_EX_CONTROLPARENT (DS_CONTROL in the template) as through the dialog's own controls. Enter
// and Esc send IDOK and IDCANCEL to that outermost dialog, whose OnOK and OnCancel end it.
//
// An exception thrown by a handler while the dialog runs, or while it is created, leaves DoModal
// or Create after the dialog's window has been destroyed and its owner enabled again.
#include <windows.h>

#include "framework/Wnd.h"

class CDialog : public CWnd {
public:
    // `parent`, when given, owns the dialog, or is the parent of a child dialog; its window is
    // taken when the dialog's window is created. A modal dialog without one is owned by the
    // application's main window.
    explicit CDialog(UINT templateId, CWnd* parent = nullptr) noexcept;

    // Runs the dialog with its owner disabled; returns the value given to EndDialog, or -1 when
    // the window could not be created, was destroyed, or the loop met WM_QUIT (posted again).
    INT_PTR DoModal();

    // Creates the dialog modeless; FALSE when the window could not be created.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);

    // Ends DoModal with `result` once the current message has been handled; a modeless dialog is
    // hidden.
    void EndDialog(INT_PTR result);

    // Called with WM_INITDIALOG; TRUE lets the dialog manager give the focus to the first control.
    virtual BOOL OnInitDialog();
    // IDOK and IDCANCEL; both end the dialog with their id.
    virtual void OnOK();
    virtual void OnCancel();

    BOOL PreTranslateMessage(MSG* message) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    const MessageMap& GetMessageMap() const override;

private:
    struct ModalState;

    static INT_PTR CALLBACK DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool CreateFromTemplate(HWND parent);
    HWND ModalOwner() const noexcept;
    void RunModalLoop(const ModalState& state);
    bool IsNestedDialog() const noexcept;
    LRESULT OnInitDialogMessage(WPARAM wParam, LPARAM lParam);

    UINT templateId_;
    CWnd* parent_;
    ModalState* modal_ = nullptr;
};
