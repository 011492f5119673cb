// The main window's owner drawing: the mode buttons with their drop-down arrows, the Bell and
// Name Map glyph buttons, the drawn caption, the auto-exit and idle indicator and the items of
// its menus, each composed in a memory DC and copied in one step; and the background, painted
// only where no child covers it, so that the frequent repaints of the indicator and of the wave
// never flicker. System colours are read at every paint.
#include "app/main_window/Drawing.h"
#include "app/dialogs/ControlHelpers.h"

#include <algorithm>

#include "app/Volarix.h"
#include "app/main_window/CVolarixDlg.h"
#include "library/OwnerDrawMenu.h"
#include "mixer/DestinationLine.h"
#include "resources/volarix/main_window/MainWindowIds.h"

using namespace ControlHelpers;
using namespace MainWindowDrawing;

namespace {

using MemoryDC = MDC<MBitmap, MFontShell>;

// The drop-down box of the mode buttons.
constexpr int kArrowBoxWidth = 15;
constexpr int kModeLabelLeft = 19;
constexpr int kMaxButtonText = 200;

HBRUSH Brush(int colour) {
    return GetSysColorBrush(colour);
}

RECT SizeOf(const DRAWITEMSTRUCT& item) {
    return {0, 0, item.rcItem.right - item.rcItem.left, item.rcItem.bottom - item.rcItem.top};
}

// A memory DC of the item's size with the control's font, copied onto the item at the end.
class ItemCanvas {
public:
    explicit ItemCanvas(const DRAWITEMSTRUCT& item)
        : item_(item), size_(SizeOf(item)), memory_(item.hDC, size_.right, size_.bottom),
          font_(memory_.MemoryDC(),
                reinterpret_cast<HGDIOBJ>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0))) {
        SetBkMode(memory_.MemoryDC(), TRANSPARENT);
    }
    ~ItemCanvas() {
        BitBlt(item_.hDC, item_.rcItem.left, item_.rcItem.top, size_.right, size_.bottom, memory_.MemoryDC(),
               0, 0, SRCCOPY);
    }
    ItemCanvas(const ItemCanvas&) = delete;
    ItemCanvas& operator=(const ItemCanvas&) = delete;

    operator HDC() const noexcept { return memory_.MemoryDC(); }
    const RECT& Size() const noexcept { return size_; }
    void Fill(const RECT& rect, int colour) const { FillRect(*this, &rect, Brush(colour)); }
    void Frame(const RECT& rect, bool sunken, HBRUSH face) const {
        memory_.DrawFrame3D(rect, Brush(COLOR_BTNHIGHLIGHT), sunken, Brush(COLOR_BTNSHADOW), face);
    }

private:
    const DRAWITEMSTRUCT& item_;
    RECT size_;
    MemoryDC memory_;
    ScopedSelection font_;
};

bool IsPressed(const DRAWITEMSTRUCT& item) {
    return (item.itemState & ODS_SELECTED) != 0;
}
bool IsDisabled(const DRAWITEMSTRUCT& item) {
    return (item.itemState & ODS_DISABLED) != 0;
}
bool HasFocus(const DRAWITEMSTRUCT& item) {
    return (item.itemState & ODS_FOCUS) != 0;
}

// The pointer is over the item, whose window holds the mouse.
bool IsHot(const DRAWITEMSTRUCT& item) {
    POINT cursor{};
    if (!GetCursorPos(&cursor)) cursor = {-1, -1};
    ScreenToClient(item.hwndItem, &cursor);
    return PtInRect(&item.rcItem, cursor) && GetCapture() == item.hwndItem;
}

// A text of a disabled control is embossed: a highlight copy one pixel down and right under grey.
void DrawLabel(HDC dc, const wchar_t* text, RECT rect, bool disabled) {
    constexpr UINT kFormat = DT_SINGLELINE | DT_VCENTER;
    if (disabled) {
        RECT shifted = rect;
        OffsetRect(&shifted, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextW(dc, text, -1, &shifted, kFormat);
    }
    SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    DrawTextW(dc, text, -1, &rect, kFormat);
}

// The framed box with the drop-down arrow of a mode button.
void DrawArrowBox(const ItemCanvas& canvas, const DRAWITEMSTRUCT& item, const RECT& box) {
    canvas.Frame(box, IsPressed(item), Brush(COLOR_BTNFACE));
    const int x = box.left + (box.right - box.left) / 2 - 2;
    const int y = box.top + (box.bottom - box.top) / 2 - 1;
    if (IsDisabled(item)) {
        DrawGlyphLines(canvas, x + 1, y + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawGlyphLines(canvas, x, y, GetSysColor(COLOR_GRAYTEXT));
    } else {
        DrawGlyphLines(canvas, x, y, GetSysColor(COLOR_BTNTEXT));
    }
    if (HasFocus(item)) {
        RECT focus = box;
        InflateRect(&focus, -1, -1);
        DrawFocusRect(canvas, &focus);
    }
}

// Single pixels of a glyph in its ink, or in a blend of the ink toward the button face.
class GlyphPen {
public:
    enum Shade { Ink, Half, TwoThirds };

    GlyphPen(HDC dc, COLORREF ink, int dx = 0, int dy = 0)
        : dc_(dc), ink_(ink), face_(GetSysColor(COLOR_BTNFACE)), dx_(dx), dy_(dy) {}

    void Dot(int x, int y, Shade shade = Ink) const { SetPixel(dc_, x + dx_, y + dy_, Colour(shade)); }
    void Row(int x0, int x1, int y, Shade shade = Ink) const {
        for (int x = x0; x <= x1; ++x) Dot(x, y, shade);
    }
    void Column(int x, int y0, int y1, Shade shade = Ink) const {
        for (int y = y0; y <= y1; ++y) Dot(x, y, shade);
    }

private:
    COLORREF Colour(Shade shade) const {
        switch (shade) {
        case Half:
            return Blend(ink_, face_, 1, 2);
        case TwoThirds:
            return Blend(ink_, face_, 2, 3);
        case Ink:
            break;
        }
        return ink_;
    }

    HDC dc_;
    COLORREF ink_;
    COLORREF face_;
    int dx_, dy_;
};

// An eighth note.
void DrawBellGlyph(const GlyphPen& pen, int h) {
    pen.Row(4, 6, h - 4); // the head
    pen.Row(3, 7, h - 5);
    pen.Row(4, 6, h - 6);
    pen.Column(7, h - 11, h - 5);       // the stem
    pen.Dot(8, h - 11, GlyphPen::Half); // the flag
    pen.Row(8, 9, h - 10, GlyphPen::TwoThirds);
    pen.Column(9, h - 9, h - 6);
}

void DrawNameMapGlyph(const GlyphPen& pen, int w, int h, bool focused) {
    pen.Row(2, 6, h / 2);
    pen.Column(w / 2, 2, 6);
    for (int i = 0; i < 3; ++i) {
        pen.Dot(3 + i, 3 + i);
        pen.Dot(3 + i, h - 4 - i);
    }
    // The arrow's tip, softer; its point gives way to the focus rectangle.
    pen.Dot(5, 2, GlyphPen::TwoThirds);
    pen.Dot(6, 3, GlyphPen::TwoThirds);
    if (!focused) pen.Dot(7, 4, GlyphPen::TwoThirds);
    pen.Dot(6, 5, GlyphPen::TwoThirds);
    pen.Dot(5, 6, GlyphPen::TwoThirds);
}

// A one-pixel pen selected for the time of a scope, and deleted at its end.
class LinePen {
public:
    LinePen(HDC dc, COLORREF colour) : pen_(CreatePen(PS_SOLID, 1, colour)), selection_(dc, pen_.Get()) {}
    LinePen(const LinePen&) = delete;
    LinePen& operator=(const LinePen&) = delete;

private:
    MGdiObject<HPEN, DeleteGdiObject> pen_;
    ScopedSelection selection_;
};

void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

} // namespace

void DrawGlyphLines(HDC dc, int x, int y, COLORREF colour) {
    const LinePen pen(dc, colour);
    // LineTo leaves out its end point, so each row runs one pixel further.
    Line(dc, x - 1, y - 1, x + 6, y - 1);
    Line(dc, x, y, x + 5, y);
    Line(dc, x + 1, y + 1, x + 4, y + 1);
    SetPixel(dc, x + 2, y + 2, colour);
}

// ---------------------------------------------------------------------------------------------
// The dispatch

void CVolarixDlg::OnDrawItem(int controlId, DRAWITEMSTRUCT& item) {
    switch (item.CtlType) {
    case ODT_MENU:
        OwnerDrawMenuItem::Draw(item);
        return;
    case ODT_BUTTON:
        switch (controlId) {
        case IDC_VIEW_MODE:
            DrawViewModeButton(item);
            return;
        case IDC_OPERATION_MODE:
            DrawOperationButton(item);
            return;
        case IDC_BELL:
        case IDC_NAME_MAP:
            DrawGlyphButton(item, controlId == IDC_BELL);
            return;
        default:
            Default();
            return;
        }
    case ODT_STATIC:
        switch (controlId) {
        case IDC_CAPTION_MINIMIZE:
        case IDC_CAPTION_FLIP_FLOP:
        case IDC_CAPTION_CLOSE:
            DrawCaptionButton(item, controlId);
            return;
        case IDC_ACTIVE_WINDOW:
            DrawActiveWindowLabel(item);
            return;
        case IDC_AUTO_EXIT_INDICATOR:
            DrawIndicator(item);
            return;
        default:
            return;
        }
    default:
        Default();
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// The mode buttons

// While the attention animation runs, a colour wave ripples through the button.
void CVolarixDlg::DrawViewModeButton(const DRAWITEMSTRUCT& item) {
    const ItemCanvas canvas(item);
    const RECT& size = canvas.Size();
    if (timers.attention) {
        const LineHeader::Wave wave(GetSysColor(COLOR_BTNFACE), AttentionPhase(),
                                    static_cast<unsigned>(size.right));
        const HGDIOBJ previous = SelectObject(canvas, GetStockObject(DC_PEN));
        for (int x = 0; x < size.right; ++x) {
            SetDCPenColor(canvas, wave.At(x));
            MoveToEx(canvas, x, 0, nullptr);
            LineTo(canvas, x, size.bottom);
        }
        SelectObject(canvas, previous);
    } else {
        canvas.Fill(size, COLOR_BTNFACE);
    }
    wchar_t text[kMaxButtonText + 1] = {};
    GetWindowTextW(item.hwndItem, text, kMaxButtonText + 1);
    DrawLabel(canvas, text, {0, 0, size.right - kArrowBoxWidth, size.bottom}, IsDisabled(item));
    DrawArrowBox(canvas, item, {size.right - kArrowBoxWidth, 0, size.right, size.bottom});
}

// "Mode:" and the operation mode's name, right of the drop-down box.
void CVolarixDlg::DrawOperationButton(const DRAWITEMSTRUCT& item) {
    const ItemCanvas canvas(item);
    const RECT& size = canvas.Size();
    canvas.Fill(size, COLOR_BTNFACE);
    const bool disabled = IsDisabled(item);
    const MStringEx<wchar_t> label = MStringEx<wchar_t>::LoadResourceString(IDS_MODE_LABEL);
    DrawLabel(canvas, label.Text(), {kModeLabelLeft, 0, size.right, size.bottom}, disabled);
    const MStringEx<wchar_t> name = L" " + operationModeNames.Get(TheVolarixApp().operationMode);
    const int nameLeft = kModeLabelLeft + metrics.modeLabelWidth + 1;
    DrawLabel(canvas, name.Text(), {nameLeft, 0, size.right, size.bottom}, disabled);
    DrawArrowBox(canvas, item, {0, 0, kArrowBoxWidth, size.bottom});
}

// ---------------------------------------------------------------------------------------------
// The glyph buttons

// Flat with a grey glyph; raised with a dark glyph under the pointer or with the focus.
void CVolarixDlg::DrawGlyphButton(const DRAWITEMSTRUCT& item, bool bell) {
    const ItemCanvas canvas(item);
    const RECT& size = canvas.Size();
    canvas.Fill(size, COLOR_BTNFACE);
    SetBkColor(canvas, GetSysColor(COLOR_BTNFACE));
    const bool focused = HasFocus(item);
    const bool hovered = bell ? pointerLook.overBell : pointerLook.overNameMap;
    const int w = size.right;
    const int h = size.bottom;
    const auto draw = [&](const GlyphPen& pen) {
        if (bell)
            DrawBellGlyph(pen, h);
        else
            DrawNameMapGlyph(pen, w, h, focused);
    };
    if (hovered || focused) {
        canvas.Frame(size, IsPressed(item), Brush(COLOR_BTNFACE));
        if (focused) {
            RECT focus = size;
            InflateRect(&focus, -1, -1);
            DrawFocusRect(canvas, &focus);
        }
        draw(GlyphPen(canvas, GetSysColor(COLOR_BTNTEXT)));
        return;
    }
    if (bell && IsDisabled(item)) draw(GlyphPen(canvas, GetSysColor(COLOR_BTNHIGHLIGHT), 1, 1));
    draw(GlyphPen(canvas, GetSysColor(COLOR_GRAYTEXT)));
}

// ---------------------------------------------------------------------------------------------
// The drawn caption

// Minimize, Flip-Flop and Close: raised, or lit and sunken under a press.
void CVolarixDlg::DrawCaptionButton(const DRAWITEMSTRUCT& item, int controlId) {
    const ItemCanvas canvas(item);
    const RECT& size = canvas.Size();
    const bool enabled = !IsDisabled(item);
    const bool lit = enabled && IsHot(item);
    const bool pressed = lit && pointerLook.captionButtonPressed;
    if (lit) {
        const MSolidBrush light(RGB(GetRValue(GetSysColor(COLOR_BTNFACE)), 255, 255));
        canvas.Frame(size, pointerLook.captionButtonPressed, light.Get());
    } else {
        canvas.Frame(size, false, Brush(COLOR_BTNFACE));
    }
    const int L = size.left + (pressed ? 1 : 0);
    const int T = size.top;
    const int R = size.right + (pressed ? 1 : 0);
    const int B = size.bottom;
    switch (controlId) {
    case IDC_CAPTION_CLOSE: {
        const LinePen pen(canvas, GetSysColor(COLOR_BTNTEXT));
        Line(canvas, L + 2, T + 2, R - 3, B - 2);
        Line(canvas, L + 3, T + 2, R - 2, B - 2);
        Line(canvas, L + 2, B - 3, R - 3, T + 1);
        Line(canvas, L + 3, B - 3, R - 2, T + 1);
        break;
    }
    case IDC_CAPTION_FLIP_FLOP: {
        const LinePen pen(canvas, GetSysColor(COLOR_BTNTEXT));
        const POINT outline[] = {{L + 2, T + 2}, {R - 3, T + 2}, {R - 3, B - 3},
                                 {L + 2, B - 3}, {L + 2, T + 3}, {R - 3, T + 3}};
        Polyline(canvas, outline, static_cast<int>(std::size(outline)));
        break;
    }
    default: {
        const RECT bar{L + 3, B - 4, R - 3, B - 2};
        canvas.Fill(bar, enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
        break;
    }
    }
}

// A small caption bar in the colours of an active or an inactive caption.
void CVolarixDlg::DrawActiveWindowLabel(const DRAWITEMSTRUCT& item) {
    const ItemCanvas canvas(item);
    const RECT& size = canvas.Size();
    canvas.Fill(size, COLOR_BTNFACE);
    const bool active = GetForegroundWindow() == GetSafeHwnd();
    BOOL gradients = FALSE;
    SystemParametersInfoW(SPI_GETGRADIENTCAPTIONS, 0, &gradients, 0);
    const COLORREF left = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    const COLORREF right =
        gradients ? GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION) : left;
    const auto vertex = [](LONG x, LONG y, COLORREF colour) {
        return TRIVERTEX{x,
                         y,
                         static_cast<COLOR16>(GetRValue(colour) << 8),
                         static_cast<COLOR16>(GetGValue(colour) << 8),
                         static_cast<COLOR16>(GetBValue(colour) << 8),
                         0};
    };
    TRIVERTEX ends[] = {vertex(size.left, size.top, left), vertex(size.right, size.bottom, right)};
    GRADIENT_RECT span{0, 1};
    GradientFill(canvas, ends, 2, &span, 1, GRADIENT_FILL_RECT_H);
}

// ---------------------------------------------------------------------------------------------
// The indicator

void CVolarixDlg::DrawIndicator(const DRAWITEMSTRUCT& item) {
    const ItemCanvas canvas(item);
    const RECT& size = canvas.Size();
    canvas.Fill(size, COLOR_BTNFACE);
    const LONG_PTR stored = GetWindowLongPtrW(item.hwndItem, GWLP_USERDATA);
    const auto value =
        static_cast<std::uint32_t>(std::clamp<LONG_PTR>(stored, 0, MainWindowTimers::kIndicatorLimit));
    const IndicatorBar bar = IndicatorBarFor(value, size.right, TheVolarixApp().autoExit,
                                             GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_GRAYTEXT));
    if (bar.IsEmpty()) return;
    const MSolidBrush brush(bar.colour);
    const RECT filled{bar.left, 0, bar.right, size.bottom};
    FillRect(canvas, &filled, brush.Get());
}

// ---------------------------------------------------------------------------------------------
// The background and activation

// Only the parts of the client area that no visible child covers are painted; the window without
// devices as well, which would otherwise show whatever lay on the screen before.
BOOL CVolarixDlg::OnEraseBkgnd(HDC dc) {
    RECT client{};
    GetClientRect(*this, &client);
    const int saved = SaveDC(dc);
    for (HWND child = GetWindow(*this, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        const RECT place = ChildRect(child);
        ExcludeClipRect(dc, place.left, place.top, place.right, place.bottom);
    }
    FillRect(dc, &client, Brush(COLOR_BTNFACE));
    RestoreDC(dc, saved);
    return TRUE;
}

// The drawn caption follows the activation, as a real one does.
LRESULT CVolarixDlg::OnActivateApp(WPARAM, LPARAM) {
    const LRESULT result = Default();
    if (IsWindow(controls.activeWindow)) InvalidateRect(controls.activeWindow, nullptr, FALSE);
    return result;
}
