#pragma once
// ControlFont: a font that a control wears for a while. It is made from another font with a
// change, given to the control, and when the holder restores or ends, the control gets the font
// it had before and the made one is deleted. The control must outlive the holder or be restored
// first, as the dialogs here do in WM_DESTROY.
//     textFont.Apply(text, dialogFont, [](LOGFONTW& f) { return MakeTaller(f, 1); });
#include <windows.h>

#include <functional>

#include "library/Gdi.h"

class ControlFont {
public:
    ControlFont() noexcept = default;
    ~ControlFont() { Restore(); }
    ControlFont(const ControlFont&) = delete;
    ControlFont& operator=(const ControlFont&) = delete;

    // Gives `control` a font made from `source` by `change`, without redrawing. Nothing happens
    // when the font cannot be read, `change` declines by returning false, or no font is made;
    // true when the control wears the new font.
    bool Apply(HWND control, HFONT source, const std::function<bool(LOGFONTW&)>& change);
    // The control gets its previous font back, without redrawing; a second call does nothing.
    void Restore() noexcept;

    [[nodiscard]] bool IsApplied() const noexcept { return font_.IsValid(); }
    [[nodiscard]] HFONT Get() const noexcept { return font_.Get(); }

private:
    HWND control_{};
    HFONT previous_{};
    MFont font_;
};

// Makes a font given by its character height (a negative lfHeight) `pixels` taller, or shorter
// for negative `pixels`; false, changing nothing, for a font given by its cell height.
[[nodiscard]] bool MakeTaller(LOGFONTW& font, LONG pixels) noexcept;
