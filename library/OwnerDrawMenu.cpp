#include "library/OwnerDrawMenu.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cwctype>

#include "library/Gdi.h"
#include "library/Persistence.h"

namespace {

constexpr int kSeparatorHeight = 9;
constexpr LONG kTextPadding = 44; // glyph column, gap and right margin
constexpr LONG kSubmenuArrow = 10;
constexpr int kColumnWidth = 23;
constexpr int kTextLeft = 31;
constexpr int kRightMargin = 3;
constexpr BYTE kHighlightAlpha = 180;
constexpr UINT kTextFormat = DT_VCENTER | DT_SINGLELINE;

int Channel(COLORREF colour, int shift) {
    return static_cast<int>((colour >> shift) & 0xFF);
}

// from + (to - from) / divisor per channel, the divisors 30, 31 and 32 for red, green and blue
// (truncating toward zero), each channel of the result held to 0..255.
COLORREF Toward(COLORREF from, COLORREF to, COLORREF base) {
    int channels[3];
    for (int i = 0; i < 3; ++i) {
        const int step = (Channel(to, 8 * i) - Channel(from, 8 * i)) / (30 + i);
        channels[i] = std::clamp(Channel(base, 8 * i) + step, 0, 255);
    }
    return RGB(channels[0], channels[1], channels[2]);
}

bool IsGreyed(UINT state) {
    return (state & (ODS_GRAYED | ODS_DISABLED)) != 0;
}

bool IsDrawnSelected(const DRAWITEMSTRUCT& draw) {
    return (draw.itemState & ODS_SELECTED) && (draw.itemAction & (ODA_DRAWENTIRE | ODA_SELECT));
}

// The length of a text as the drawing functions take it.
int DrawnLength(const MStringEx<wchar_t>& text) {
    const std::uint32_t length = text.Length();
    if (length > static_cast<std::uint32_t>(INT_MAX)) throw MUnitException(MUnitException::DoesNotFitDword);
    return static_cast<int>(length);
}

void DrawText(HDC dc, const MStringEx<wchar_t>& text, RECT rect, UINT format) {
    DrawTextW(dc, text.Text(), DrawnLength(text), &rect, format);
}

RECT Shifted(RECT rect) {
    return {rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
}

// Paints the glyph's black pixels in the ink and its white pixels in the column colour, into a
// 14 by 14 box of the item at x, y.
void DrawGlyph(HDC menuDC, HDC item, HBITMAP glyph, int x, int y, HBRUSH ink, HBRUSH column) {
    constexpr int size = OwnerDrawMenuItem::kGlyphSize;
    const RECT box{0, 0, size, size};
    const MDC<MBitmapShell, MFontShell> source(menuDC, glyph);
    const MDC<MBitmap, MFontShell> inked(menuDC, size, size), result(menuDC, size, size);
    FillRect(inked.MemoryDC(), &box, ink);
    BitBlt(inked.MemoryDC(), 0, 0, size, size, source.MemoryDC(), 0, 0, SRCPAINT);
    FillRect(result.MemoryDC(), &box, column);
    BitBlt(result.MemoryDC(), 0, 0, size, size, source.MemoryDC(), 0, 0, SRCERASE);
    BitBlt(result.MemoryDC(), 0, 0, size, size, inked.MemoryDC(), 0, 0, SRCINVERT);
    BitBlt(item, x, y, size, size, result.MemoryDC(), 0, 0, SRCCOPY);
}

// Lays the highlight colour under the item, which shows through at 180 of 255, inside a frame of
// the highlight colour.
void DrawHighlight(HDC menuDC, HDC item, int w, int h) {
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const MSolidBrush brush(highlight);
    const RECT whole{0, 0, w, h};
    FrameRect(item, &whole, brush.Get());
    const int iw = w - 2, ih = h - 2;
    if (iw <= 0 || ih <= 0) return;
    const MDC<MBitmap, MFontShell> blend(menuDC, iw, ih);
    const RECT inner{0, 0, iw, ih};
    FillRect(blend.MemoryDC(), &inner, brush.Get());
    // Constant alpha only: GDI leaves the alpha bytes of the item's pixels at 0, and with the
    // source's own alpha the item would be added onto the highlight instead of laid over it.
    const BLENDFUNCTION function{AC_SRC_OVER, 0, kHighlightAlpha, 0};
    if (!GdiAlphaBlend(blend.MemoryDC(), 0, 0, iw, ih, item, 1, 1, iw, ih, function)) {
        for (int y = 0; y < ih; ++y)
            for (int x = 0; x < iw; ++x) {
                const COLORREF top = GetPixel(item, x + 1, y + 1), under = GetPixel(blend.MemoryDC(), x, y);
                int mixed[3];
                for (int i = 0; i < 3; ++i)
                    mixed[i] = Channel(top, 8 * i) * kHighlightAlpha / 255 +
                               Channel(under, 8 * i) * (255 - kHighlightAlpha) / 255;
                SetPixel(blend.MemoryDC(), x, y, RGB(mixed[0], mixed[1], mixed[2]));
            }
    }
    BitBlt(item, 1, 1, iw, ih, blend.MemoryDC(), 0, 0, SRCCOPY);
}

// A dotted outline of the highlight colour, for a greyed item under the mouse.
void DrawDottedOutline(HDC item, int w, int h) {
    const MGdiObject<HPEN, DeleteGdiObject> pen(CreatePen(PS_DOT, 0, GetSysColor(COLOR_HIGHLIGHT)));
    const ScopedSelection penSelection(item, pen.Get());
    const ScopedSelection brushSelection(item, GetStockObject(NULL_BRUSH));
    Rectangle(item, 0, 0, w, h);
}

// A font of the item's weight made from the DC's current one, or nothing for the normal weight.
MFont WeightedFont(HDC dc, HFONT current, LONG weight) {
    if (weight == OwnerDrawMenuItem::kNormalWeight) return MFont();
    MFontShell shell(current ? current : static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT)));
    return shell.WithWeight(weight) ? MFont(shell.Get()) : MFont();
}

HBITMAP LoadGlyph(int glyphId) {
    if (glyphId == OwnerDrawMenuItem::kNoGlyph) return nullptr;
    return static_cast<HBITMAP>(LoadImageW(Persistence::OwnResourceModule(),
                                           MAKEINTRESOURCEW(LOWORD(glyphId)), IMAGE_BITMAP, 0, 0, 0));
}

} // namespace

MenuColours MenuColours::From(COLORREF window, COLORREF text, COLORREF face) noexcept {
    return {Toward(window, text, window), Toward(window, text, text), Toward(face, window, face)};
}

MenuColours MenuColours::FromSystem() noexcept {
    return From(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_BTNFACE));
}

SIZE TextSize(HDC dc, const MStringEx<wchar_t>& text) {
    RECT rect{};
    DrawTextW(dc, text.Text(), DrawnLength(text), &rect, DT_CALCRECT | DT_EXPANDTABS);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

void OwnerDrawMenuItem::Fill(int glyphId, Style style, const wchar_t* text, const wchar_t* shortcut,
                             LONG weight, UINT flags) {
    DeleteGlyph();
    image_ = LoadGlyph(glyphId);
    text_ = text;
    shortcut_ = shortcut;
    style_ = style;
    weight_ = weight;
    flags_ = flags & ~UINT{MF_OWNERDRAW};
}

OwnerDrawMenuItem& OwnerDrawMenuItem::Append(UINT flags, HMENU menu, UINT_PTR id, int glyphId, Style style,
                                             const wchar_t* text, const wchar_t* shortcut, LONG weight) {
    Fill(glyphId, style, text, shortcut, weight, flags);
    AppendMenuW(menu, flags | MF_OWNERDRAW, id, reinterpret_cast<const wchar_t*>(this));
    return *this;
}

OwnerDrawMenuItem& OwnerDrawMenuItem::AppendTitle(HMENU menu, int glyphId, const wchar_t* text,
                                                  const wchar_t* shortcut, LONG weight, Style style) {
    Fill(glyphId, style, text, shortcut, weight, MF_GRAYED | MF_DISABLED);
    AppendMenuW(menu, MF_OWNERDRAW | MF_GRAYED | MF_DISABLED, kInertCommand,
                reinterpret_cast<const wchar_t*>(this));
    return *this;
}

OwnerDrawMenuItem& OwnerDrawMenuItem::AppendSeparator(HMENU menu) {
    Fill(kNoGlyph, Normal, nullptr, nullptr, kNormalWeight, MF_SEPARATOR);
    AppendMenuW(menu, MF_OWNERDRAW | MF_SEPARATOR, kInertCommand, reinterpret_cast<const wchar_t*>(this));
    return *this;
}

void OwnerDrawMenuItem::DeleteGlyph() noexcept {
    if (image_) DeleteObject(std::exchange(image_, nullptr));
}

void OwnerDrawMenuItem::Release() {
    DeleteGlyph();
    shortcut_.Clear();
    text_.Clear();
}

OwnerDrawMenuItem* OwnerDrawMenuItem::Measure(HWND owner, MEASUREITEMSTRUCT& measure) {
    auto* item =
        measure.CtlType == ODT_MENU ? reinterpret_cast<OwnerDrawMenuItem*>(measure.itemData) : nullptr;
    if (!item) return nullptr;
    if (item->text_.IsEmpty()) {
        measure.itemHeight = kSeparatorHeight;
        measure.itemWidth = 1;
        return item;
    }
    const auto font = reinterpret_cast<HFONT>(SendMessageW(owner, WM_GETFONT, 0, 0));
    const HDC windowDC = GetDC(owner);
    const MDC<MBitmapShell, MFontShell> dc(windowDC, font);
    ReleaseDC(owner, windowDC);
    const MFont weighted = WeightedFont(dc.MemoryDC(), font, item->weight_);
    const ScopedSelection selection(dc.MemoryDC(), weighted.Get());

    LONG width = TextSize(dc.MemoryDC(), item->text_).cx + kTextPadding;
    if (!item->shortcut_.IsEmpty()) width += TextSize(dc.MemoryDC(), item->shortcut_).cx;
    if (item->flags_ & MF_POPUP) width += kSubmenuArrow;
    measure.itemHeight = static_cast<UINT>(GetSystemMetrics(SM_CYMENU));
    measure.itemWidth = static_cast<UINT>(width);
    return item;
}

OwnerDrawMenuItem* OwnerDrawMenuItem::Draw(const DRAWITEMSTRUCT& draw) {
    auto* item = draw.CtlType == ODT_MENU ? reinterpret_cast<OwnerDrawMenuItem*>(draw.itemData) : nullptr;
    if (item) item->Paint(draw);
    return item;
}

bool OwnerDrawMenuItem::ShowsGlyph(const DRAWITEMSTRUCT& draw) const noexcept {
    switch (style_) {
    case Check:
        return (draw.itemState & ODS_CHECKED) != 0;
    case WhenSelected:
        return IsDrawnSelected(draw);
    default:
        return true;
    }
}

void OwnerDrawMenuItem::Paint(const DRAWITEMSTRUCT& draw) const {
    const RECT& target = draw.rcItem;
    const int w = std::abs(target.right - target.left), h = std::abs(target.bottom - target.top);
    const int popup = (flags_ & MF_POPUP) ? kSubmenuArrow : 0;
    const MDC<MBitmap, MFontShell> dc(draw.hDC, w, h);
    const HDC item = dc.MemoryDC();

    const MenuColours colours = MenuColours::FromSystem();
    const MSolidBrush background(colours.background), ink(colours.ink), column(colours.column);
    const RECT columnRect{0, 0, kColumnWidth, h}, backgroundRect{kColumnWidth, 0, w, h};
    const RECT textRect{kTextLeft, 0, w - popup - kRightMargin, h},
        shortcutRect{kColumnWidth, 0, w - kRightMargin, h};
    FillRect(item, &columnRect, column.Get());
    FillRect(item, &backgroundRect, background.Get());

    if (text_.IsEmpty()) {
        const RECT shadow{26, 3, w, 4}, light{26, 4, w, 5};
        FrameRect(item, &shadow, GetSysColorBrush(COLOR_GRAYTEXT));
        FrameRect(item, &light, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    } else {
        const bool greyed = IsGreyed(draw.itemState);
        const bool selected = IsDrawnSelected(draw);
        const int glyphTop = (h - kGlyphSize) / 2;
        if (image_ && ShowsGlyph(draw))
            DrawGlyph(draw.hDC, item, image_, 5, glyphTop + 1,
                      greyed || selected ? GetSysColorBrush(COLOR_BTNSHADOW) : ink.Get(), column.Get());

        SetBkMode(item, TRANSPARENT);
        const MFont weighted = WeightedFont(item, nullptr, weight_);
        const ScopedSelection fontSelection(item, weighted.Get());

        if (style_ == TitleAtTop || style_ == TitleAtBottom) {
            const RECT line = style_ == TitleAtTop ? RECT{3, h - 1, w - 3, h} : RECT{3, 0, w - 3, 1};
            FrameRect(item, &line, GetSysColorBrush(COLOR_GRAYTEXT));
        } else if (selected && !greyed) {
            DrawHighlight(draw.hDC, item, w, h);
            const bool crisp = style_ == Normal || (style_ == Check && (draw.itemState & ODS_CHECKED));
            if (image_ && crisp) {
                const MDC<MBitmapShell, MFontShell> glyph(draw.hDC, image_);
                BitBlt(item, 4, glyphTop, kGlyphSize, kGlyphSize, glyph.MemoryDC(), 0, 0, SRCAND);
            }
        } else if (selected) {
            DrawDottedOutline(item, w, h);
        }

        const bool hasShortcut = !shortcut_.IsEmpty();
        if (!greyed) {
            SetTextColor(item, colours.ink);
        } else {
            SetTextColor(item, GetSysColor(COLOR_BTNHIGHLIGHT));
            DrawText(item, text_, Shifted(textRect), kTextFormat);
            if (hasShortcut) DrawText(item, shortcut_, Shifted(shortcutRect), kTextFormat | DT_RIGHT);
            SetTextColor(item, GetSysColor(COLOR_GRAYTEXT));
        }
        DrawText(item, text_, textRect, kTextFormat);
        if (hasShortcut) DrawText(item, shortcut_, shortcutRect, kTextFormat | DT_RIGHT);
    }
    BitBlt(draw.hDC, target.left, target.top, w, h, item, 0, 0, SRCCOPY);
}

bool OwnerDrawMenuItem::OnMenuChar(wchar_t typed, UINT menuFlags, HMENU menu, LRESULT& result) {
    if (!(menuFlags & MF_POPUP)) return false;
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE | MIIM_DATA | MIIM_FTYPE;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info)) continue;
        const auto* item = reinterpret_cast<const OwnerDrawMenuItem*>(info.dwItemData);
        if (!item || !(info.fType & MFT_OWNERDRAW) || item->text_.IsEmpty()) continue;
        const std::int32_t marker = item->text_.FindChar(L'&', 0, true);
        if (marker < 0 || static_cast<std::uint32_t>(marker) + 1 >= item->text_.Length()) continue;
        const wchar_t mnemonic = item->text_.At(static_cast<std::uint32_t>(marker) + 1);
        if (typed != static_cast<wchar_t>(std::towupper(mnemonic)) &&
            typed != static_cast<wchar_t>(std::towlower(mnemonic)))
            continue;
        result = (info.fState & MFS_GRAYED) ? MNC_IGNORE : MAKELRESULT(position, MNC_EXECUTE);
        return true;
    }
    return false;
}
