#pragma once
// The main window's controls that need more than their standard class gives them: the drawn
// caption that stands in for the title bar, the glyph buttons that tell when the pointer left
// them, the control that carries the auto-exit indicator and the flat size grip. Each is bound to
// its control while the window exists; whatever it does not handle goes on to the control's own
// procedure.
#include <windows.h>

#include <array>

#include "framework/Wnd.h"

// The "Active Window" label of the drawn caption: a press on it starts moving the window, as a
// press on a real caption would; the label still gets the press.
class CaptionButton final : public CWnd {
protected:
    const MessageMap& GetMessageMap() const override;

private:
    BOOL OnEraseBkgnd(HDC dc);
    void OnLButtonDown(UINT flags, POINT at);
};

// One of the drawn caption buttons Minimize, Flip-Flop and Close. The main window's pre-filter
// runs their clicks with the mouse capture; when the capture goes elsewhere the button repaints
// as released and tells the window.
class CaptionStatic final : public CWnd {
protected:
    const MessageMap& GetMessageMap() const override;

private:
    BOOL OnEraseBkgnd(HDC dc);
    void OnCaptureChanged(HWND newCapture);
};

// The Bell and Name Map buttons, which look raised only while the pointer is over them: they
// tell the window when it has left.
class HoverButton final : public CWnd {
protected:
    const MessageMap& GetMessageMap() const override;

private:
    BOOL OnEraseBkgnd(HDC dc);
    void OnMouseLeave();
};

// The control under which the auto-exit indicator lies, a 2-pixel strip as wide as the control:
// the indicator follows it when it moves or shows.
class IndicatorFollower final : public CWnd {
public:
    void Follow(HWND indicator_) noexcept { indicator = indicator_; }
    void PlaceIndicator() const;

protected:
    const MessageMap& GetMessageMap() const override;

private:
    void OnMove(int x, int y);
    void OnShowWindow(BOOL show, UINT status);

    HWND indicator{};
};

// The size grip in the bottom right corner, drawn as dots in the button colours.
class SizeGrip final : public CWnd {
public:
    // The side of the square grip, in pixels.
    static constexpr int kSide = 11;

    // Makes the grip, hidden, as a child of `parent` with the given control id.
    bool Create(HWND parent, int controlId);

protected:
    const MessageMap& GetMessageMap() const override;

private:
    BOOL OnEraseBkgnd(HDC dc);
    void OnPaint();
};

// Draws the grip's dots into a rectangle of kSide by kSide pixels.
void PaintSizeGrip(HDC dc, const RECT& client);
