#pragma once
// Owner-drawn popup menu items: a 14 by 14 monochrome glyph, a text with an optional mnemonic, an
// optional right-aligned shortcut text, a font weight and a glyph style, painted in colours
// derived from the system colours (a tinted glyph column, a softly tinted background and a
// translucent highlight under the mouse).
//
// An item's address is its menu entry's item data, so the item stays where it is while the menu
// exists: the menu's owner keeps its items, typically in an MList<OwnerDrawMenuItem>, until the
// menu has been tracked and destroyed. The owner window forwards WM_MEASUREITEM, WM_DRAWITEM and
// WM_MENUCHAR here:
//     MList<OwnerDrawMenuItem> items;
//     items.Emplace()->Append(MF_STRING, menu, ID_VIEW_STANDARD, IDB_VIEW, OwnerDrawMenuItem::Check,
//                             L"&Standard", L"Ctrl+1");
#include <windows.h>

#include <cstdint>

#include "library/String.h"

// The colours of a menu item, from the window, text and button-face colours. Each moves a thirtieth
// or so of the way: the background from the window colour toward the text, the ink from the text
// further away from the window colour, the glyph column from the button face toward the window.
struct MenuColours {
    COLORREF background;
    COLORREF ink;
    COLORREF column;

    static MenuColours From(COLORREF window, COLORREF text, COLORREF face) noexcept;
    static MenuColours FromSystem() noexcept;
};

class OwnerDrawMenuItem {
public:
    // When the glyph is shown, and how the item presents itself.
    enum Style : std::uint32_t {
        Normal = 0,       // glyph always
        Check = 1,        // glyph (the check mark) only while the item is checked
        WhenSelected = 2, // glyph only while the item is under the mouse
        TitleAtTop = 3,   // glyph always, a grey line under it, never drawn selected
        TitleAtBottom = 4 // glyph always, a grey line over it, never drawn selected
    };
    static constexpr int kNoGlyph = -1;
    static constexpr LONG kNormalWeight = FW_NORMAL;
    // The command of titles and separators, which nothing handles.
    static constexpr UINT kInertCommand = 414;
    static constexpr int kGlyphSize = 14;

    OwnerDrawMenuItem() = default;
    OwnerDrawMenuItem(const OwnerDrawMenuItem&) = delete;
    OwnerDrawMenuItem& operator=(const OwnerDrawMenuItem&) = delete;
    virtual ~OwnerDrawMenuItem() { DeleteGlyph(); }

    // Fills the item and appends it to the menu with MF_OWNERDRAW added to flags. The glyph is the
    // bitmap resource glyphId of the program (kNoGlyph for none); for a submenu entry, flags hold
    // MF_POPUP and id is the submenu's handle. Null texts are empty.
    OwnerDrawMenuItem& Append(UINT flags, HMENU menu, UINT_PTR id, int glyphId, Style style,
                              const wchar_t* text, const wchar_t* shortcut = nullptr,
                              LONG weight = kNormalWeight);
    // A line that cannot be chosen: greyed and disabled, with the inert command.
    OwnerDrawMenuItem& AppendTitle(HMENU menu, int glyphId, const wchar_t* text, const wchar_t* shortcut,
                                   LONG weight, Style style);
    OwnerDrawMenuItem& AppendSeparator(HMENU menu);
    // Frees the glyph and empties the texts; a second call does nothing. Destruction frees them too.
    void Release();

    // The WM_MEASUREITEM and WM_DRAWITEM work of the owner window. They answer the item, or null
    // (doing nothing) when the message is not for a menu item of this kind.
    static OwnerDrawMenuItem* Measure(HWND owner, MEASUREITEMSTRUCT& measure);
    static OwnerDrawMenuItem* Draw(const DRAWITEMSTRUCT& draw);
    // WM_MENUCHAR: true when an item's mnemonic matches the typed character, with the answer in
    // result (execute that item, or ignore the key when the item is greyed); false leaves the
    // answer to the default processing.
    static bool OnMenuChar(wchar_t typed, UINT menuFlags, HMENU menu, LRESULT& result);

    HBITMAP Glyph() const noexcept { return image_; }
    const MStringEx<wchar_t>& Text() const noexcept { return text_; }
    const MStringEx<wchar_t>& Shortcut() const noexcept { return shortcut_; }
    Style GetStyle() const noexcept { return style_; }
    LONG Weight() const noexcept { return weight_; }
    UINT Flags() const noexcept { return flags_; }

private:
    void DeleteGlyph() noexcept;
    void Fill(int glyphId, Style style, const wchar_t* text, const wchar_t* shortcut, LONG weight,
              UINT flags);
    bool ShowsGlyph(const DRAWITEMSTRUCT& draw) const noexcept;
    void Paint(const DRAWITEMSTRUCT& draw) const;

    HBITMAP image_ = nullptr;
    MStringEx<wchar_t> text_;
    MStringEx<wchar_t> shortcut_;
    Style style_ = Normal;
    LONG weight_ = kNormalWeight;
    UINT flags_ = 0; // as appended, without MF_OWNERDRAW
};

// The extent of a string drawn into dc: tabs expanded, the '&' of a mnemonic taking no room.
SIZE TextSize(HDC dc, const MStringEx<wchar_t>& text);
