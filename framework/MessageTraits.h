#pragma once
// How each window message is taken apart for its handler. A handler in a message map must have
// exactly the signature that its message's traits name; messages without traits (private
// WM_USER messages, for one) have handlers of the form LRESULT (WPARAM, LPARAM).
#include <windows.h>

namespace MessageTraitsDetail {

inline POINT PointOf(LPARAM lParam) {
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

template <class T>
T& Reference(LPARAM lParam) {
    return *reinterpret_cast<T*>(lParam);
}

} // namespace MessageTraitsDetail

template <UINT Message>
struct MessageTraits {
    using Signature = LRESULT(WPARAM, LPARAM);
    static LRESULT Call(auto handler, WPARAM wParam, LPARAM lParam) { return handler(wParam, lParam); }
};

// Messages whose handler takes nothing and returns nothing.
struct PlainTraits {
    using Signature = void();
    static LRESULT Call(auto handler, WPARAM, LPARAM) {
        handler();
        return 0;
    }
};

// Mouse buttons and moves in client coordinates: the MK_ flags and the point.
struct MouseTraits {
    using Signature = void(UINT flags, POINT at);
    static LRESULT Call(auto handler, WPARAM wParam, LPARAM lParam) {
        handler(static_cast<UINT>(wParam), MessageTraitsDetail::PointOf(lParam));
        return 0;
    }
};

// Keys: the virtual key or character, the repeat count and the flags of the high word.
struct KeyTraits {
    using Signature = void(UINT key, UINT repeat, UINT flags);
    static LRESULT Call(auto handler, WPARAM wParam, LPARAM lParam) {
        handler(static_cast<UINT>(wParam), static_cast<UINT>(LOWORD(lParam)),
                static_cast<UINT>(HIWORD(lParam)));
        return 0;
    }
};

// WM_MOVING and WM_SIZING: the edge being dragged and the rectangle, which the handler may change.
struct DragRectTraits {
    using Signature = void(UINT edge, RECT& rect);
    static LRESULT Call(auto handler, WPARAM wParam, LPARAM lParam) {
        handler(static_cast<UINT>(wParam), MessageTraitsDetail::Reference<RECT>(lParam));
        return TRUE;
    }
};

template <>
struct MessageTraits<WM_CREATE> {
    using Signature = int(CREATESTRUCTW& create); // -1 ends the creation
    static LRESULT Call(auto handler, WPARAM, LPARAM lParam) {
        return handler(MessageTraitsDetail::Reference<CREATESTRUCTW>(lParam));
    }
};

template <>
struct MessageTraits<WM_DESTROY> : PlainTraits {};
template <>
struct MessageTraits<WM_PAINT> : PlainTraits {};
template <>
struct MessageTraits<WM_CLOSE> : PlainTraits {};
template <>
struct MessageTraits<WM_SYSCOLORCHANGE> : PlainTraits {};
template <>
struct MessageTraits<WM_CANCELMODE> : PlainTraits {};
template <>
struct MessageTraits<WM_MOUSELEAVE> : PlainTraits {};

template <>
struct MessageTraits<WM_MOVE> {
    using Signature = void(int x, int y); // the client area's new top left corner
    static LRESULT Call(auto handler, WPARAM, LPARAM lParam) {
        const POINT at = MessageTraitsDetail::PointOf(lParam);
        handler(static_cast<int>(at.x), static_cast<int>(at.y));
        return 0;
    }
};

template <>
struct MessageTraits<WM_SIZE> {
    using Signature = void(UINT type, int width, int height); // SIZE_ type, new client size
    static LRESULT Call(auto handler, WPARAM wParam, LPARAM lParam) {
        handler(static_cast<UINT>(wParam), static_cast<int>(LOWORD(lParam)),
                static_cast<int>(HIWORD(lParam)));
        return 0;
    }
};

template <>
struct MessageTraits<WM_ERASEBKGND> {
    using Signature = BOOL(HDC dc); // TRUE when the background is erased
    static LRESULT Call(auto handler, WPARAM wParam, LPARAM) {
        return handler(reinterpret_cast<HDC>(wParam));
    }
};

template <>
struct MessageTraits<WM_SHOWWINDOW> {
    using Signature = void(BOOL show, UINT status); // status: SW_ reason, 0 for ShowWindow
    static LRESULT Call(auto handler, WPARAM wParam, LPARAM lParam) {
        handler(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        return 0;
    }
};

template <>
struct MessageTraits<WM_ENDSESSION> {
    using Signature = void(BOOL ending);
    static LRESULT Call(auto handler, WPARAM wParam, LPARAM) {
        handler(static_cast<BOOL>(wParam));
        return 0;
    }
};

template <>
struct MessageTraits<WM_SETCURSOR> {
    using Signature = BOOL(HWND window, UINT hitTest, UINT mouseMessage); // TRUE when it set the cursor
    static LRESULT Call(auto handler, WPARAM wParam, LPARAM lParam) {
        return handler(reinterpret_cast<HWND>(wParam), static_cast<UINT>(LOWORD(lParam)),
                       static_cast<UINT>(HIWORD(lParam)));
    }
};

template <>
struct MessageTraits<WM_DRAWITEM> {
    using Signature = void(int controlId, DRAWITEMSTRUCT& item);
    static LRESULT Call(auto handler, WPARAM wParam, LPARAM lParam) {
        handler(static_cast<int>(wParam), MessageTraitsDetail::Reference<DRAWITEMSTRUCT>(lParam));
        return TRUE;
    }
};

template <>
struct MessageTraits<WM_MEASUREITEM> {
    using Signature = void(int controlId, MEASUREITEMSTRUCT& item);
    static LRESULT Call(auto handler, WPARAM wParam, LPARAM lParam) {
        handler(static_cast<int>(wParam), MessageTraitsDetail::Reference<MEASUREITEMSTRUCT>(lParam));
        return TRUE;
    }
};

template <>
struct MessageTraits<WM_QUERYDRAGICON> {
    using Signature = HCURSOR();
    static LRESULT Call(auto handler, WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(handler()); }
};

template <>
struct MessageTraits<WM_WINDOWPOSCHANGED> {
    using Signature = void(WINDOWPOS& position);
    static LRESULT Call(auto handler, WPARAM, LPARAM lParam) {
        handler(MessageTraitsDetail::Reference<WINDOWPOS>(lParam));
        return 0;
    }
};

template <>
struct MessageTraits<WM_COPYDATA> {
    using Signature = BOOL(HWND sender, COPYDATASTRUCT& data);
    static LRESULT Call(auto handler, WPARAM wParam, LPARAM lParam) {
        return handler(reinterpret_cast<HWND>(wParam),
                       MessageTraitsDetail::Reference<COPYDATASTRUCT>(lParam));
    }
};

template <>
struct MessageTraits<WM_CONTEXTMENU> {
    using Signature = void(HWND window, POINT at); // screen point; (-1, -1) from the keyboard
    static LRESULT Call(auto handler, WPARAM wParam, LPARAM lParam) {
        handler(reinterpret_cast<HWND>(wParam), MessageTraitsDetail::PointOf(lParam));
        return 0;
    }
};

template <>
struct MessageTraits<WM_HELP> {
    using Signature = BOOL(HELPINFO& help);
    static LRESULT Call(auto handler, WPARAM, LPARAM lParam) {
        return handler(MessageTraitsDetail::Reference<HELPINFO>(lParam));
    }
};

template <>
struct MessageTraits<WM_GETMINMAXINFO> {
    using Signature = void(MINMAXINFO& limits);
    static LRESULT Call(auto handler, WPARAM, LPARAM lParam) {
        handler(MessageTraitsDetail::Reference<MINMAXINFO>(lParam));
        return 0;
    }
};

template <>
struct MessageTraits<WM_NCHITTEST> {
    using Signature = LRESULT(POINT at); // screen point; returns an HT code
    static LRESULT Call(auto handler, WPARAM, LPARAM lParam) {
        return handler(MessageTraitsDetail::PointOf(lParam));
    }
};

template <>
struct MessageTraits<WM_KEYDOWN> : KeyTraits {};
template <>
struct MessageTraits<WM_CHAR> : KeyTraits {};

template <>
struct MessageTraits<WM_SYSCOMMAND> {
    using Signature = void(UINT command, LPARAM lParam); // SC_ command with the low four bits cleared
    static LRESULT Call(auto handler, WPARAM wParam, LPARAM lParam) {
        handler(static_cast<UINT>(wParam & 0xFFF0), lParam);
        return 0;
    }
};

template <>
struct MessageTraits<WM_TIMER> {
    using Signature = void(UINT_PTR timerId);
    static LRESULT Call(auto handler, WPARAM wParam, LPARAM) {
        handler(static_cast<UINT_PTR>(wParam));
        return 0;
    }
};

template <>
struct MessageTraits<WM_VSCROLL> {
    using Signature = void(UINT code, UINT position, HWND scrollBar); // scrollBar is 0 for the window's own
    static LRESULT Call(auto handler, WPARAM wParam, LPARAM lParam) {
        handler(static_cast<UINT>(LOWORD(wParam)), static_cast<UINT>(HIWORD(wParam)),
                reinterpret_cast<HWND>(lParam));
        return 0;
    }
};

template <>
struct MessageTraits<WM_INITMENU> {
    using Signature = void(HMENU menu);
    static LRESULT Call(auto handler, WPARAM wParam, LPARAM) {
        handler(reinterpret_cast<HMENU>(wParam));
        return 0;
    }
};

template <>
struct MessageTraits<WM_MENUSELECT> {
    using Signature = void(UINT item, UINT flags, HMENU menu); // flags 0xFFFF with no menu: the menu closed
    static LRESULT Call(auto handler, WPARAM wParam, LPARAM lParam) {
        handler(static_cast<UINT>(LOWORD(wParam)), static_cast<UINT>(HIWORD(wParam)),
                reinterpret_cast<HMENU>(lParam));
        return 0;
    }
};

template <>
struct MessageTraits<WM_MENUCHAR> {
    using Signature = LRESULT(UINT character, UINT menuType, HMENU menu); // MNC_ code in the high word
    static LRESULT Call(auto handler, WPARAM wParam, LPARAM lParam) {
        return handler(static_cast<UINT>(LOWORD(wParam)), static_cast<UINT>(HIWORD(wParam)),
                       reinterpret_cast<HMENU>(lParam));
    }
};

template <>
struct MessageTraits<WM_MOUSEMOVE> : MouseTraits {};
template <>
struct MessageTraits<WM_LBUTTONDOWN> : MouseTraits {};
template <>
struct MessageTraits<WM_LBUTTONUP> : MouseTraits {};
template <>
struct MessageTraits<WM_LBUTTONDBLCLK> : MouseTraits {};
template <>
struct MessageTraits<WM_RBUTTONDOWN> : MouseTraits {};
template <>
struct MessageTraits<WM_RBUTTONUP> : MouseTraits {};

template <>
struct MessageTraits<WM_MOUSEWHEEL> {
    using Signature = BOOL(UINT flags, short delta, POINT at); // screen point
    static LRESULT Call(auto handler, WPARAM wParam, LPARAM lParam) {
        return handler(static_cast<UINT>(LOWORD(wParam)), static_cast<short>(HIWORD(wParam)),
                       MessageTraitsDetail::PointOf(lParam));
    }
};

template <>
struct MessageTraits<WM_SIZING> : DragRectTraits {};
template <>
struct MessageTraits<WM_MOVING> : DragRectTraits {};

template <>
struct MessageTraits<WM_CAPTURECHANGED> {
    using Signature = void(HWND newCapture);
    static LRESULT Call(auto handler, WPARAM, LPARAM lParam) {
        handler(reinterpret_cast<HWND>(lParam));
        return 0;
    }
};

template <>
struct MessageTraits<WM_HOTKEY> {
    using Signature = void(int id, UINT modifiers, UINT key);
    static LRESULT Call(auto handler, WPARAM wParam, LPARAM lParam) {
        handler(static_cast<int>(wParam), static_cast<UINT>(LOWORD(lParam)),
                static_cast<UINT>(HIWORD(lParam)));
        return 0;
    }
};

template <>
struct MessageTraits<WM_DEVICECHANGE> {
    using Signature = BOOL(UINT event, DWORD_PTR data);
    static LRESULT Call(auto handler, WPARAM wParam, LPARAM lParam) {
        return handler(static_cast<UINT>(wParam), static_cast<DWORD_PTR>(lParam));
    }
};
