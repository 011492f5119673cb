#include "app/dialogs/ControlFont.h"

bool ControlFont::Apply(HWND control, HFONT source, const std::function<bool(LOGFONTW&)>& change) {
    Restore();
    LOGFONTW font{};
    if (!control || !source || GetObjectW(source, sizeof font, &font) != sizeof font) return false;
    if (!change(font)) return false;
    font_.Reset(CreateFontIndirectW(&font));
    if (!font_.IsValid()) return false;
    control_ = control;
    previous_ = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
    return true;
}

void ControlFont::Restore() noexcept {
    if (!font_.IsValid()) return;
    if (IsWindow(control_)) SendMessageW(control_, WM_SETFONT, reinterpret_cast<WPARAM>(previous_), FALSE);
    control_ = nullptr;
    previous_ = nullptr;
    font_.Reset();
}

bool MakeTaller(LOGFONTW& font, LONG pixels) noexcept {
    if (font.lfHeight >= 0) return false;
    font.lfHeight -= pixels;
    return true;
}
