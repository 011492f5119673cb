// How a fader row paints itself: the background around its children, the name, the switch glyph,
// the level as a colour scale from green to red, the balance as two mirrored halves of which the
// quieter channel's fades into the background, and the spin button when visual styles are off.
// An entry that is not heard (muted, or an unpicked selector item) is drawn in grey. Nothing is
// erased, and every control is composed in memory and copied in one piece, so that nothing
// flickers.
#include "mixer/AdjustMixer.h"

#include <algorithm>
#include <vector>

#include "mixer/FaderMath.h"
#include "mixer/MixerControl.h"
#include "mixer/MixerMessages.h"
#include "resources/volarix/mixer/FaderRowIds.h"

// A control's picture composed in memory over the row's background, then shown in one piece. The
// pixels lie in a DIB section that the solid parts are written straight into: a call into GDI
// costs far more than the few pixels of a column, and a level is drawn column by column. GDI
// draws only what needs it (glyphs, text, focus rectangles, the spin's own painting).
class RowCanvas {
public:
    RowCanvas(HDC target, int width, int height, COLORREF background)
        : width_(std::max(width, 0)), height_(std::max(height, 0)), bitmap_(MakeBitmap(target)),
          memory_(target, bitmap_.Get()) {
        Fill(Bounds(), background);
    }
    HDC Dc() const { return memory_.MemoryDC(); }
    RECT Bounds() const { return {0, 0, width_, height_}; }
    void ShowAt(HDC target, int left, int top) const {
        BitBlt(target, left, top, width_, height_, Dc(), 0, 0, SRCCOPY);
    }

    // The parts of `rect` inside the canvas take `colour`.
    void Fill(const RECT& rect, COLORREF colour) {
        if (!pixels_) return;
        GdiFlush();
        const LONG left = std::max<LONG>(rect.left, 0), right = std::min<LONG>(rect.right, width_);
        const LONG top = std::max<LONG>(rect.top, 0), bottom = std::min<LONG>(rect.bottom, height_);
        const DWORD pixel = PixelOf(colour);
        for (LONG y = top; y < bottom; ++y) std::fill(Line(y) + left, Line(y) + std::max(left, right), pixel);
    }
    void FillColumn(int x, int top, int bottom, COLORREF colour) { Fill({x, top, x + 1, bottom}, colour); }
    void FillRow(int y, int left, int rightInclusive, COLORREF colour) {
        Fill({left, y, rightInclusive + 1, y + 1}, colour);
    }
    void SetPixelTo(int x, int y, COLORREF colour) { FillRow(y, x, x, colour); }
    // As ExtFloodFill with FLOODFILLSURFACE: the area of `surface` around (x, y), joined through
    // edges, takes `colour`.
    void FloodSurface(int x, int y, COLORREF surface, COLORREF colour) {
        const DWORD from = PixelOf(surface), to = PixelOf(colour);
        if (!Contains(x, y) || from == to || At(x, y) != surface) return;
        std::vector<POINT> seeds{{x, y}};
        while (!seeds.empty()) {
            const POINT seed = seeds.back();
            seeds.pop_back();
            DWORD* const line = Line(seed.y);
            if (line[seed.x] != from) continue;
            LONG left = seed.x, right = seed.x;
            while (left > 0 && line[left - 1] == from) --left;
            while (right + 1 < width_ && line[right + 1] == from) ++right;
            std::fill(line + left, line + right + 1, to);
            for (const LONG next : {seed.y - 1, seed.y + 1}) {
                if (next < 0 || next >= height_) continue;
                const DWORD* const row = Line(next);
                for (LONG i = left; i <= right; ++i)
                    if (row[i] == from && (i == left || row[i - 1] != from)) seeds.push_back({i, next});
            }
        }
    }
    // What GDI or the fills left at (x, y); black outside the canvas.
    COLORREF At(int x, int y) const {
        if (!Contains(x, y)) return 0;
        GdiFlush();
        const DWORD pixel = Line(y)[x];
        return RGB(GetBValue(pixel), GetGValue(pixel), GetRValue(pixel));
    }

private:
    bool Contains(int x, int y) const { return pixels_ && x >= 0 && y >= 0 && x < width_ && y < height_; }
    // The DIB's pixels are 0x00RRGGBB, a COLORREF's 0x00BBGGRR.
    static DWORD PixelOf(COLORREF colour) {
        return RGB(GetBValue(colour), GetGValue(colour), GetRValue(colour));
    }
    DWORD* Line(LONG y) const { return pixels_ + static_cast<size_t>(y) * static_cast<size_t>(width_); }
    HBITMAP MakeBitmap(HDC target) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width_;
        info.bmiHeader.biHeight = -height_; // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        const HBITMAP bitmap = CreateDIBSection(target, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels_ = bitmap ? static_cast<DWORD*>(bits) : nullptr;
        return bitmap;
    }

    int width_;
    int height_;
    DWORD* pixels_ = nullptr; // owned by bitmap_
    MBitmap bitmap_;
    MDC<MBitmapShell, MFontShell> memory_;
};

namespace {

constexpr int kBandTopMargin = 3;   // row background between a control's top and its level band
constexpr int kLongTick = 5;        // rows of the ticks at the ends of the volume bar and balance
constexpr int kShortTick = 3;       // rows of the ticks at 20, 40, 60 and 80
constexpr int kScaleDivisions = 5;  // the volume bar's short ticks divide it in fifths
constexpr int kMinimumTriangle = 5; // rows of the balance marker's triangle, at least
constexpr int kYellowStem = 4;      // yellow pixels under the triangle
constexpr COLORREF kMarkerBlue = 0xFF0000;
constexpr COLORREF kMarkerYellow = 0x00FFFF;
constexpr const wchar_t* kDigit = L"8"; // the band is as high as a digit's cell less its ink

int WidthOf(const RECT& rect) {
    return rect.right - rect.left;
}
int HeightOf(const RECT& rect) {
    return rect.bottom - rect.top;
}

void FillWith(HDC dc, RECT rect, HBRUSH brush) {
    if (rect.left < rect.right && rect.top < rect.bottom) FillRect(dc, &rect, brush);
}

// An owner-drawn item's canvas, shown where the item stands.
class ItemCanvas : public RowCanvas {
public:
    ItemCanvas(const DRAWITEMSTRUCT& draw, COLORREF background)
        : RowCanvas(draw.hDC, WidthOf(draw.rcItem), HeightOf(draw.rcItem), background), draw_(draw) {}
    void Show() const { ShowAt(draw_.hDC, draw_.rcItem.left, draw_.rcItem.top); }

private:
    const DRAWITEMSTRUCT& draw_;
};

// The exact box of the text's ink when drawn into dc, with its top left corner at (0, 0): right
// and bottom are the last inked column and row. Text without ink gives no positive extent.
RECT MeasureTextInk(const wchar_t* text, HDC dc) {
    const int length = lstrlenW(text);
    RECT cell{};
    DrawTextW(dc, text, length, &cell, DT_CALCRECT | DT_EXPANDTABS);
    const int width = std::abs(WidthOf(cell));
    const int height = std::abs(HeightOf(cell));
    MDC<MBitmap, MFontShell> memory(dc, width, height);
    const HDC ink = memory.MemoryDC();
    SetTextColor(ink, 0);
    SetBkColor(ink, 0xFFFFFF);
    const RECT all{0, 0, width, height};
    FillRect(ink, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const COLORREF paper = GetPixel(ink, 0, 0);
    TabbedTextOutW(ink, 0, 0, text, length, 0, nullptr, 0);
    RECT box{width, height, -1, -1};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (GetPixel(ink, x, y) != paper) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x);
                box.bottom = std::max<LONG>(box.bottom, y);
            }
    return {0, 0, box.right - box.left, box.bottom - box.top};
}

RECT MeasureControlTextInk(HWND control, const wchar_t* text) {
    const HDC dc = GetDC(control);
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    const RECT box = MeasureTextInk(text, dc);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return box;
}

// Fills `remaining`, a paint rectangle, with `brush` wherever none of the windows covers it. The
// children stand side by side, left to right, each with row background above and below it.
void FillAroundChildren(HDC dc, RECT remaining, HWND parent, const std::array<HWND, 6>& children,
                        HBRUSH brush) {
    for (const HWND child : children) {
        if (remaining.left >= remaining.right || remaining.top >= remaining.bottom) return;
        if (!child || !IsWindowVisible(child)) continue;
        RECT c{};
        GetWindowRect(child, &c);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&c), 2);
        if (remaining.left < c.left) {
            const LONG right = std::min(c.left, remaining.right);
            FillWith(dc, {remaining.left, remaining.top, right, remaining.bottom}, brush);
            remaining.left = right;
        }
        if (remaining.left < c.right) {
            const RECT column{remaining.left, remaining.top, std::min(c.right, remaining.right),
                              remaining.bottom};
            remaining.left = column.right;
            if (remaining.top < c.top)
                FillWith(dc, {column.left, remaining.top, column.right, std::min(c.top, remaining.bottom)},
                         brush);
            if (c.bottom < remaining.bottom)
                FillWith(dc, {column.left, c.bottom, column.right, remaining.bottom}, brush);
        }
    }
    FillWith(dc, remaining, brush);
}

} // namespace

BOOL CAdjustMixer::OnEraseBkgnd(HDC) {
    return TRUE;
}

void CAdjustMixer::OnPaint() {
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(GetSafeHwnd(), &paint);
    FillAroundChildren(dc, paint.rcPaint, GetSafeHwnd(), childWindows, backgroundBrush.Get());
    EndPaint(GetSafeHwnd(), &paint);
}

void CAdjustMixer::OnDrawItem(int controlId, DRAWITEMSTRUCT& draw) {
    switch (controlId) {
    case IDC_ROW_NAME:
        DrawName(draw);
        break;
    case IDC_ROW_SWITCH:
        DrawSwitch(draw);
        break;
    case IDC_ROW_VOLUME:
        DrawVolumeBar(draw);
        break;
    case IDC_ROW_BALANCE:
        DrawBalance(draw);
        break;
    default:
        Default();
        break;
    }
}

void CAdjustMixer::DrawName(const DRAWITEMSTRUCT& draw) {
    const ItemCanvas canvas(draw, backgroundColour);
    const HDC dc = canvas.Dc();
    RECT all = canvas.Bounds();
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, backgroundColour);
    const MStringEx<wchar_t> name = ReadText(labelWindow, kNameTextLimit);
    DrawTextW(dc, name.Text(), -1, &all, DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS | DT_LEFT);
    canvas.Show();
    RECT needed{0, 0, 0, 0};
    DrawTextW(dc, name.Text(), -1, &needed, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    nameTruncated = WidthOf(needed) > all.right;
}

void CAdjustMixer::DrawSwitch(const DRAWITEMSTRUCT& draw) {
    ItemCanvas canvas(draw, backgroundColour);
    const HDC dc = canvas.Dc();
    const RECT all = canvas.Bounds();
    const SwitchBlock& switchBlock = item->switchBlock;
    RECT glyph{3, 3, all.right - 2, all.bottom - 2};
    UINT state = switchBlock.singleSelect ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    if (switchBlock.on) state |= DFCS_CHECKED;
    if (draw.itemState & ODS_DISABLED) state |= DFCS_INACTIVE;
    DrawFrameControl(dc, &glyph, DFC_BUTTON, state);

    // A tinted row tints the inside of the glyph as well; a radio button's ring leaves pockets of
    // its own at the edge.
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    if (backgroundColour != window) {
        const int l = glyph.left, t = glyph.top, r = glyph.right, b = glyph.bottom;
        const POINT centre{(l + r) / 2, (t + b) / 2};
        const auto fill = [&](POINT at) { canvas.FloodSurface(at.x, at.y, window, backgroundColour); };
        fill(centre);
        if (switchBlock.singleSelect) {
            for (const POINT at : {POINT{r - 2, t + 2}, POINT{r - 1, centre.y}, POINT{r - 2, b - 4},
                                   POINT{r - 3, b - 3}, POINT{centre.x, b - 2}, POINT{l + 3, b - 3}})
                fill(at);
        } else {
            fill({r - 1, centre.y});
        }
    }
    if (draw.itemState & ODS_FOCUS) DrawFocusRect(dc, &all);
    canvas.Show();
    AfterFocusDrawing(draw);
}

void CAdjustMixer::AfterFocusDrawing(const DRAWITEMSTRUCT& draw) {
    if (draw.itemAction == ODA_FOCUS && (draw.itemState & ODS_FOCUS)) EnsureVisible();
}

RECT CAdjustMixer::LevelBand(const RECT& control) {
    // Measuring the ink draws the digit and reads it back pixel by pixel, so it is done once for
    // each font the value box takes, not at every paint.
    const HWND edit = Control(IDC_ROW_VALUE);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0));
    if (levelBand.height == 0 || levelBand.font != font) {
        const int cell = static_cast<int>(MStringEx<wchar_t>(kDigit).TextExtent(edit).cy);
        const int ink = static_cast<int>(MeasureControlTextInk(edit, kDigit).bottom);
        levelBand = {font, std::max(cell - ink, 1)};
    }
    const int top = static_cast<int>(control.top) + kBandTopMargin;
    return {control.left, top, control.right, top + levelBand.height};
}

void CAdjustMixer::DrawVolumeBar(const DRAWITEMSTRUCT& draw) {
    ItemCanvas canvas(draw, backgroundColour);
    const RECT bar = canvas.Bounds();
    const RECT band = LevelBand(bar);
    const int width = WidthOf(bar);
    const COLORREF face = GetSysColor(COLOR_3DFACE);
    if (!HasFader()) {
        canvas.Fill(band, face);
        canvas.Show();
        return;
    }

    const int coloured = FaderMath::LevelColumns(item->GetFaderPosition(), width);
    if (item->faderBlock.enabled) {
        const bool active = Owner().IsEntryActive(*item);
        for (int x = 0; x < coloured; ++x) {
            const COLORREF colour = FaderMath::ScaleColour(x, width);
            canvas.FillColumn(x, band.top, band.bottom, active ? colour : FaderMath::GreyForm(colour));
        }
    } else {
        canvas.Fill({0, band.top, coloured, band.bottom}, face);
    }

    // Below the band: a row of background, then the scale's ticks at both ends and every fifth.
    const COLORREF tick = GetSysColor(COLOR_WINDOWTEXT);
    const auto drawTick = [&](int x, int rows) {
        canvas.FillColumn(x, band.bottom + 1, std::min<LONG>(band.bottom + 1 + rows, bar.bottom), tick);
    };
    drawTick(0, kLongTick);
    drawTick(width - 1, kLongTick);
    for (int k = 1; k < kScaleDivisions; ++k) drawTick(width * k / kScaleDivisions, kShortTick);
    canvas.Show();
}

void CAdjustMixer::DrawBalance(const DRAWITEMSTRUCT& draw) {
    ItemCanvas canvas(draw, backgroundColour);
    const RECT bounds = canvas.Bounds();
    const RECT band = LevelBand(bounds);

    if (draw.itemState & ODS_DISABLED) {
        // A mono entry, or the view without balance: an empty band, no marker.
        canvas.Fill(band, GetSysColor(COLOR_3DFACE));
    } else {
        if (!item->faderBlock.enabled) {
            canvas.Fill(band, GetSysColor(COLOR_3DFACE));
        } else if (!item->IsFaderAtZero()) {
            DrawBalanceHalves(canvas, band, Owner().IsEntryActive(*item));
        }
        DrawMarker(canvas, bounds, band);
    }
    if (draw.itemState & ODS_FOCUS) DrawFocusRect(canvas.Dc(), &bounds);
    canvas.Show();
    AfterFocusDrawing(draw);
}

// From green at the outer edges toward the volume bar's last colour at the centre; the louder
// channel's half in full, the quieter one's faded by how much quieter it is.
void CAdjustMixer::DrawBalanceHalves(RowCanvas& canvas, const RECT& band, bool active) {
    RECT volume{};
    GetClientRect(Control(IDC_ROW_VOLUME), &volume);
    const int volumeWidth = WidthOf(volume);
    const int lastColumn = FaderMath::LevelColumns(item->GetFaderPosition(), volumeWidth) - 1;
    const COLORREF end = FaderMath::ScaleColour(std::max(lastColumn, 0), volumeWidth);
    const BYTE alpha = FaderMath::FadeAlpha(item->GetMinChannelValue(), item->GetMaxChannelValue(),
                                            item->faderBlock.bounds.first);
    const ChannelOrder order = Order();
    const int centre = static_cast<int>(balanceCentre);
    for (int x = 0; x < centre; ++x) {
        COLORREF full = FaderMath::BalanceColumnColour(x, centre, end);
        COLORREF faded = FaderMath::FadedColour(full, alpha, backgroundColour);
        if (!active) {
            full = FaderMath::GreyForm(full);
            faded = FaderMath::GreyForm(faded);
        }
        canvas.FillColumn(band.left + x, band.top, band.bottom,
                          order == ChannelOrder::SecondLouder ? faded : full);
        canvas.FillColumn(band.right - 1 - x, band.top, band.bottom,
                          order == ChannelOrder::FirstLouder ? faded : full);
    }
}

CAdjustMixer::ChannelOrder CAdjustMixer::Order() const {
    const unsigned long* first = item->faderBlock.values.GetAt(0);
    const unsigned long* second = item->faderBlock.values.GetAt(1);
    if (!first || !second || *first == *second) return ChannelOrder::Equal;
    return *first > *second ? ChannelOrder::FirstLouder : ChannelOrder::SecondLouder;
}

// A blue triangle pointing down at the marker, a yellow stem through the band and a blue one
// into the ticks.
void CAdjustMixer::DrawMarker(RowCanvas& canvas, const RECT& bounds, const RECT& band) {
    if (!item->IsFaderAtZero() && item->faderBlock.enabled) {
        canvas.FillColumn(band.left + static_cast<int>(balanceCentre), band.top, band.bottom,
                          backgroundColour);
        balanceMarker = item->GetBalanceMarker(balanceCentre);
    }
    canvas.Fill({bounds.left, bounds.top, bounds.right, band.top}, backgroundColour);
    canvas.Fill({bounds.left, band.bottom, bounds.right, bounds.bottom}, backgroundColour);

    const int m = static_cast<int>(balanceMarker);
    const int size = std::max((HeightOf(band) / 3 + 3) | 1, kMinimumTriangle);
    for (int k = 0; k < size; ++k) {
        const int half = size - 1 - k;
        canvas.FillRow(bounds.top + k, std::max<int>(m - half, bounds.left),
                       std::min<int>(m + half, bounds.right), kMarkerBlue);
    }
    const COLORREF tick = GetSysColor(COLOR_WINDOWTEXT);
    const int middle = (bounds.right - bounds.left) / 2;
    const LONG tickBottom = std::min<LONG>(band.bottom + 1 + kLongTick, bounds.bottom);
    for (const int x :
         {static_cast<int>(bounds.left), middle - 1, middle + 1, static_cast<int>(bounds.right) - 1})
        canvas.FillColumn(x, band.bottom + 1, tickBottom, tick);
    const int stemTop = bounds.top + size;
    canvas.FillColumn(m, stemTop, stemTop + kYellowStem, kMarkerYellow);
    canvas.FillColumn(m, stemTop + kYellowStem, band.bottom + kShortTick + 1, kMarkerBlue);
}

HBRUSH CAdjustMixer::OnCtlColor(HDC dc, HWND control, UINT) {
    const auto standard = reinterpret_cast<HBRUSH>(Default());
    if (control != Control(IDC_ROW_VALUE)) return standard;
    // The value box follows the row's tint.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, backgroundColour);
    return backgroundBrush.Get();
}

void CAdjustMixer::OnSysColorChange() {
    Default();
    ResetBackground(GetSysColor(COLOR_WINDOW));
}

void CAdjustMixer::ResetBackground(COLORREF colour) {
    backgroundColour = colour;
    backgroundBrush.Reset(CreateSolidBrush(colour));
}

// Without visual styles the spin's faces take the row's background, and a wedge in the level's
// colour stands in each arrow: it shrinks to a line at the end the position has reached.
void CAdjustMixer::PaintSpin() {
    const HWND spin = Control(IDC_ROW_SPIN);
    PAINTSTRUCT paint{};
    const HDC target = BeginPaint(spin, &paint);
    RECT client{};
    GetClientRect(spin, &client);
    const int w = client.right, h = client.bottom;
    RowCanvas canvas(target, w, h, backgroundColour);
    const HDC dc = canvas.Dc();
    const HGDIOBJ previousBrush = SelectObject(dc, GetSysColorBrush(COLOR_BTNTEXT));
    valueSpin.PaintOwn(dc);

    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    const auto findTip = [&](int firstRow, int step, auto rowIsIn, POINT fallback) {
        for (int y = firstRow; rowIsIn(y); y += step)
            for (int x = 2; x < w - 2; ++x)
                if (canvas.At(x, y) == text) return POINT{x, y};
        return fallback;
    };
    const POINT up = findTip(
        2, 1, [&](int y) { return y < h / 2 - 2; }, POINT{w / 2 - 1, 4});
    const POINT down = findTip(
        h - 3, -1, [&](int y) { return y >= h / 2 - 2; }, POINT{w / 2 - 1, h - 5});

    SelectObject(dc, previousBrush);
    const struct {
        COLORREF surface;
        COLORREF colour;
    } floods[] = {
        {GetSysColor(COLOR_BTNFACE), text},
        {text, GetSysColor(COLOR_BTNHIGHLIGHT)},
        {GetSysColor(COLOR_BTNHIGHLIGHT), backgroundColour},
    };
    for (const auto& flood : floods)
        for (const int y : {h / 4, 3 * h / 4}) canvas.FloodSurface(3, y, flood.surface, flood.colour);

    const DWORD position = item->GetFaderPosition();
    COLORREF full = FaderMath::WedgeColour(position);
    if (!Owner().IsEntryActive(*item)) full = FaderMath::GreyForm(full);
    const COLORREF soft = FaderMath::SoftColour(backgroundColour, full);
    canvas.FillRow(up.y + 1, up.x - 2, up.x + 4, full);
    if (position != FaderMath::kMaxPosition) {
        canvas.FillRow(up.y, up.x, up.x + 4, full);
        canvas.SetPixelTo(up.x - 1, up.y, soft);
        canvas.FillRow(up.y - 1, up.x + 2, up.x + 4, full);
        canvas.SetPixelTo(up.x + 1, up.y - 1, soft);
    }
    canvas.FillRow(down.y - 2, down.x - 4, down.x + 2, full);
    if (position != 0) {
        canvas.FillRow(down.y - 1, down.x - 4, down.x, full);
        canvas.SetPixelTo(down.x + 1, down.y - 1, soft);
        canvas.FillRow(down.y, down.x - 4, down.x - 2, full);
        canvas.SetPixelTo(down.x - 1, down.y, soft);
    }
    canvas.ShowAt(target, 0, 0);
    EndPaint(spin, &paint);
}

BOOL CAdjustMixer::ValueSpin::Attach(HWND spin) {
    ownProcedure_ = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(spin, GWLP_WNDPROC));
    return SubclassWindow(spin);
}

void CAdjustMixer::ValueSpin::PaintOwn(HDC dc) {
    CallWindowProcW(ownProcedure_, GetSafeHwnd(), WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
}

// The spin never erases: the row paints it whole, or visual styles do.
LRESULT CAdjustMixer::SpinProc(UINT message, WPARAM, LPARAM) {
    if (message == WM_ERASEBKGND) return TRUE;
    if (message != WM_PAINT || themedControls) return valueSpin.Default();
    PaintSpin();
    return 0;
}

// The row draws every pixel of its switch, volume bar and balance, so they never erase.
LRESULT CAdjustMixer::SwitchButtonProc(UINT message, WPARAM, LPARAM) {
    return message == WM_ERASEBKGND ? TRUE : switchButton.Default();
}

LRESULT CAdjustMixer::VolumeBarProc(UINT message, WPARAM, LPARAM) {
    return message == WM_ERASEBKGND ? TRUE : volumeBar.Default();
}

LRESULT CAdjustMixer::BalanceButtonProc(UINT message, WPARAM, LPARAM) {
    return message == WM_ERASEBKGND ? TRUE : balanceButton.Default();
}
