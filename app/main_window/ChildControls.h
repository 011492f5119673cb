#pragma once
// The main window's controls that need more than their standard class gives them: the drawn
// caption that stands in for the title bar, the glyph buttons that tell when the pointer left
// them, the control that carries the auto-exit indicator and the flat size grip. Each is bound to
// its control while the window exists and has a window procedure of its own, named for it;
// whatever the procedure does not handle goes on to the control's own procedure.
#include <windows.h>

#include <array>

#include "framework/SubclassedControl.h"

// The "Active Window" label of the drawn caption: a press on it starts moving the window, as a
// press on a real caption would; the label still gets the press.
class CaptionButton final : public CSubclassedControl<CaptionButton> {
public:
    CaptionButton() noexcept : CSubclassedControl(*this, &CaptionButton::CaptionButtonProc) {}

private:
    LRESULT CaptionButtonProc(UINT message, WPARAM wParam, LPARAM lParam);
};

// One of the drawn caption buttons Minimize, Flip-Flop and Close. The main window's pre-filter
// runs their clicks with the mouse capture; when the capture goes elsewhere the button repaints
// as released and tells the window.
class CaptionStatic final : public CSubclassedControl<CaptionStatic> {
public:
    CaptionStatic() noexcept : CSubclassedControl(*this, &CaptionStatic::CaptionStaticProc) {}

private:
    LRESULT CaptionStaticProc(UINT message, WPARAM wParam, LPARAM lParam);
};

// The Bell and Name Map buttons, which look raised only while the pointer is over them: they
// tell the window when it has left.
class HoverButton final : public CSubclassedControl<HoverButton> {
public:
    HoverButton() noexcept : CSubclassedControl(*this, &HoverButton::HoverButtonProc) {}

private:
    LRESULT HoverButtonProc(UINT message, WPARAM wParam, LPARAM lParam);
};

// The control under which the auto-exit indicator lies, a 2-pixel strip as wide as the control:
// the indicator follows it when it moves or shows.
class IndicatorFollower final : public CSubclassedControl<IndicatorFollower> {
public:
    IndicatorFollower() noexcept : CSubclassedControl(*this, &IndicatorFollower::IndicatorFollowerProc) {}
    void Follow(HWND indicator_) noexcept { indicator = indicator_; }
    void PlaceIndicator() const;

private:
    LRESULT IndicatorFollowerProc(UINT message, WPARAM wParam, LPARAM lParam);

    HWND indicator{};
};

// The size grip in the bottom right corner, drawn as dots in the button colours.
class SizeGrip final : public CSubclassedControl<SizeGrip> {
public:
    // The side of the square grip, in pixels.
    static constexpr int kSide = 11;

    SizeGrip() noexcept : CSubclassedControl(*this, &SizeGrip::SizeGripProc) {}
    // Makes the grip, hidden, as a child of `parent` with the given control id.
    bool Create(HWND parent, int controlId);

private:
    LRESULT SizeGripProc(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
};

// Draws the grip's dots into a rectangle of kSide by kSide pixels.
void PaintSizeGrip(HDC dc, const RECT& client);
