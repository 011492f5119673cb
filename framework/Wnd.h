#pragma once
// CWnd: a C++ object bound to one window, whose messages go to the handlers of its message map
// (MessageMap.h) and, where none matches, to the window's own procedure. The object puts its
// procedure in front of the window's: at creation for windows it creates, or by subclassing an
// existing window such as a dialog's control.
//
// Lifetimes: the binding ends when the window is destroyed (the object stays, GetSafeHwnd()
// becomes 0) or when the object is destroyed first, which destroys its window as well. An object
// may be destroyed while one of its handlers is still on the stack, for example from a nested
// menu loop: the framework no longer touches it once that handler returns, but the handler
// itself must not use its object after such a loop. WM_NCDESTROY goes to the window's own
// procedure only, never to a handler.
#include <windows.h>

#include "framework/MessageMap.h"

class CWnd {
public:
    CWnd() noexcept = default;
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const noexcept { return hwnd_; }
    operator HWND() const noexcept { return hwnd_; }

    // The object bound to a window of this process, or null.
    static CWnd* FromHandle(HWND window) noexcept;

    // Creates a window bound to this object from its first message on. A null class name means
    // the framework's own class: no cursor, background brush or icon. `menuOrId` is a child's
    // control id. An exception thrown by a handler during creation is thrown again here, after
    // the window has been destroyed.
    BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                  HWND parent, UINT_PTR menuOrId = 0);
    BOOL DestroyWindow();

    // Binds this object to an existing window, typically a control of a dialog, and handles its
    // messages from now on. FALSE when the object is already bound or the window is bound to
    // another object.
    BOOL SubclassWindow(HWND window);
    BOOL SubclassDlgItem(int controlId, HWND parent);
    // Gives the window its own procedure back and returns it; the object is unbound.
    HWND UnsubclassWindow();

    HWND GetDlgItem(int controlId) const noexcept { return ::GetDlgItem(hwnd_, controlId); }

    // Called with every message of the program's message loops that is meant for this window or
    // one of its children before it is dispatched; TRUE when the message was handled.
    virtual BOOL PreTranslateMessage(MSG* message);

    // Offers the message to the objects of its target window and of each of that window's
    // parents, innermost first, until one handles it.
    static BOOL WalkPreTranslateTree(MSG* message);

protected:
    // Routes a message to the message map, or to the window's own procedure.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual const MessageMap& GetMessageMap() const;

    // The window's own processing of the message now being handled.
    LRESULT Default();

private:
    friend class CDialog;
    struct DispatchFrame;

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT Dispatch(CWnd& object, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CallOwnProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT LastMessage(HWND window, WPARAM wParam, LPARAM lParam);
    void Bind(HWND window);

    HWND hwnd_{};
    DispatchFrame* dispatch_ = nullptr; // innermost message being handled, on the stack
};
