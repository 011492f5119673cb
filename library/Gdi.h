#pragma once
// Holders of GDI and USER objects, and memory device contexts for flicker-free owner drawing.
//
// An owning holder deletes its object when it ends; a shell only refers to an object that
// somebody else owns. A painting routine draws into an MDC compatible with the target, copies
// the result with one BitBlt and lets the MDC select the old objects back and delete what it
// made. Nothing here raises: a failed creation gives a holder whose IsValid is false.
#include <windows.h>

#include <concepts>
#include <cstdint>
#include <memory>
#include <utility>

#include "library/StructArray.h"

// The base of every holder: one handle, 0 when empty.
template <class H>
class MGDI {
public:
    MGDI(const MGDI&) = delete;
    MGDI& operator=(const MGDI&) = delete;
    virtual ~MGDI() = default;

    virtual H Get() const noexcept { return handle_; }
    virtual bool IsValid() const noexcept { return handle_ != nullptr; }

protected:
    MGDI() noexcept = default;
    explicit MGDI(H handle) noexcept : handle_(handle) {}

    H handle_{};
};

struct DeleteGdiObject {
    void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};
struct DestroyIconObject {
    void operator()(HICON icon) const noexcept { DestroyIcon(icon); }
};

// Owns its object and releases it when it ends or is given another.
template <class H, class Release>
class MGdiObject : public MGDI<H> {
public:
    MGdiObject() noexcept = default;
    explicit MGdiObject(H handle) noexcept : MGDI<H>(handle) {}
    MGdiObject(MGdiObject&& other) noexcept : MGDI<H>(other.Detach()) {}
    MGdiObject& operator=(MGdiObject&& other) noexcept {
        if (this != &other) Reset(other.Detach());
        return *this;
    }
    ~MGdiObject() override { Reset(); }

    void Reset(H handle = nullptr) noexcept {
        if (this->handle_) Release{}(this->handle_);
        this->handle_ = handle;
    }
    // Gives the object up without releasing it.
    H Detach() noexcept { return std::exchange(this->handle_, nullptr); }
    // For functions that store a new object straight into the holder.
    H* Address() noexcept { return &this->handle_; }
};

// Refers to an object owned elsewhere and never deletes it.
template <class H>
class MGdiShell : public MGDI<H> {
public:
    MGdiShell() noexcept = default;
    explicit MGdiShell(H handle) noexcept : MGDI<H>(handle) {}
    ~MGdiShell() override { this->handle_ = nullptr; }
};

using MBrush = MGdiObject<HBRUSH, DeleteGdiObject>;
using MIcon = MGdiObject<HICON, DestroyIconObject>;
// A font of one's own, such as one that MFontShell::WithWeight made.
using MFont = MGdiObject<HFONT, DeleteGdiObject>;
using MBitmapShell = MGdiShell<HBITMAP>;

class MSolidBrush : public MBrush {
public:
    explicit MSolidBrush(COLORREF colour) noexcept : MBrush(CreateSolidBrush(colour)) {}
};

class MBitmap : public MGdiObject<HBITMAP, DeleteGdiObject> {
public:
    using MGdiObject::MGdiObject;
    // Deletes the bitmap and returns the empty slot, so that a new one is stored straight into it.
    HBITMAP* Delete() noexcept {
        Reset();
        return Address();
    }
};

// Refers to a font owned elsewhere. WithWeight and Enlarged make the shell refer to a new font
// derived from the current one; that font belongs to the caller, who deletes it (an MFont) once
// it is selected nowhere. Both return false, changing nothing, when the font cannot be read.
class MFontShell : public MGdiShell<HFONT> {
public:
    using MGdiShell::MGdiShell;
    explicit MFontShell(HGDIOBJ font) noexcept : MGdiShell(static_cast<HFONT>(font)) {}

    // A weight of 0 keeps the font's own; others are held to 0..1000.
    bool WithWeight(LONG weight) noexcept;
    // Larger by `amount` pixels: font heights are negative character heights.
    bool Enlarged(LONG amount) noexcept;

private:
    template <class Change>
    bool Derive(Change change) noexcept;
};

// Selects an object into a device context for the life of the scope, then the previous one back.
// Declare it after the holder of the object, so that the object is selected nowhere when it goes.
class ScopedSelection {
public:
    ScopedSelection(HDC dc, HGDIOBJ object) noexcept
        : dc_(dc), previous_(object ? SelectObject(dc, object) : nullptr) {}
    ScopedSelection(const ScopedSelection&) = delete;
    ScopedSelection& operator=(const ScopedSelection&) = delete;
    ~ScopedSelection() {
        if (previous_) SelectObject(dc_, previous_);
    }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// Paints a one-pixel 3-D frame: the face fills the rectangle, the left and top edges take the
// first edge brush and the right and bottom edges the second. Raised, the first is the light
// brush; sunken, the two swap.
void DrawFrame3D(HDC dc, const RECT& rect, HBRUSH light, bool sunken, HBRUSH dark, HBRUSH face) noexcept;

// A memory device context with a bitmap and a font selected into it. MDC<MBitmap, MFontShell>
// makes a compatible bitmap of its own; MDC<MBitmapShell, MFontShell> selects a bitmap lent to
// it, or only a font for measuring. It never deletes the target's font or a lent bitmap.
template <class Bitmap, class Font>
class MDC : public MGDI<HDC> {
public:
    // Draws with the target's current font on a bitmap of the given size, origin 0,0.
    MDC(HDC target, int width, int height)
    requires std::same_as<Bitmap, MBitmap> {
        Build(target, std::make_unique<MBitmap>(CreateCompatibleBitmap(target, width, height)),
              CurrentFont(target));
    }
    // Selects a bitmap owned elsewhere, to copy it onto another DC.
    MDC(HDC target, HBITMAP bitmap)
    requires std::same_as<Bitmap, MBitmapShell> {
        Build(target, std::make_unique<MBitmapShell>(bitmap), CurrentFont(target));
    }
    // Selects only a font, to measure text in it.
    MDC(HDC target, HFONT font)
    requires std::same_as<Bitmap, MBitmapShell> { Build(target, nullptr, std::make_unique<Font>(font)); }
    ~MDC() override { Restore(); }

    // Selects the old objects back, destroys both wrappers and deletes the memory DC; a second
    // call does nothing.
    void Restore() noexcept {
        if (!handle_) return;
        if (!bitmap_.IsEmpty() && bitmap_->IsValid()) SelectObject(handle_, previousBitmap_);
        if (!font_.IsEmpty() && font_->IsValid()) SelectObject(handle_, previousFont_);
        previousBitmap_ = previousFont_ = nullptr;
        bitmap_.Clear();
        font_.Clear();
        DeleteDC(std::exchange(handle_, nullptr));
    }

    // The memory DC, whatever Get answers for a derived class.
    HDC MemoryDC() const noexcept { return handle_; }
    const Bitmap* GetBitmap() const noexcept { return bitmap_.Get(); }
    const Font* GetFont() const noexcept { return font_.Get(); }

    void DrawFrame3D(const RECT& rect, HBRUSH light, bool sunken, HBRUSH dark, HBRUSH face) const noexcept {
        ::DrawFrame3D(handle_, rect, light, sunken, dark, face);
    }

protected:
    MDC() noexcept = default;

    static std::unique_ptr<Font> CurrentFont(HDC dc) {
        return std::make_unique<Font>(GetCurrentObject(dc, OBJ_FONT));
    }

    void Build(HDC target, std::unique_ptr<Bitmap> bitmap, std::unique_ptr<Font> font) noexcept {
        Restore();
        handle_ = CreateCompatibleDC(target);
        bitmap_ = std::move(bitmap);
        font_ = std::move(font);
        if (!bitmap_.IsEmpty() && bitmap_->IsValid()) previousBitmap_ = SelectObject(handle_, bitmap_->Get());
        if (!font_.IsEmpty() && font_->IsValid()) previousFont_ = SelectObject(handle_, font_->Get());
    }

    // Selects the original bitmap back and hands the own one out.
    std::unique_ptr<Bitmap> TakeBitmapOut() noexcept {
        if (bitmap_.IsEmpty()) return nullptr;
        if (handle_ && bitmap_->IsValid()) SelectObject(handle_, previousBitmap_);
        previousBitmap_ = nullptr;
        return bitmap_.Release();
    }

    MPointerMemory<Bitmap> bitmap_;
    MPointerMemory<Font> font_;
    HGDIOBJ previousBitmap_ = nullptr;
    HGDIOBJ previousFont_ = nullptr;
};

// A whole window, frame included: its window DC, and a memory DC with a bitmap of the window's
// size. Get answers the window DC, so drawing through it goes straight onto the window; copying
// the window DC into MemoryDC takes a picture of the window, which TakeBitmap keeps.
template <class Bitmap, class Font>
class MWndDC : public MDC<Bitmap, Font> {
public:
    explicit MWndDC(HWND window) requires std::same_as<Bitmap, MBitmap> : window_(window),
                                                                          windowDC_(GetWindowDC(window)) {
        GetWindowRect(window, &windowRect_);
        this->Build(
            windowDC_,
            std::make_unique<MBitmap>(CreateCompatibleBitmap(windowDC_, windowRect_.right - windowRect_.left,
                                                             windowRect_.bottom - windowRect_.top)),
            this->CurrentFont(windowDC_));
    }
    MWndDC(const MWndDC&) = delete;
    MWndDC& operator=(const MWndDC&) = delete;
    ~MWndDC() override {
        this->Restore();
        if (windowDC_) ReleaseDC(window_, windowDC_);
    }

    HDC Get() const noexcept override { return windowDC_; }
    bool IsValid() const noexcept override { return windowDC_ != nullptr; }
    const RECT& WindowRect() const noexcept { return windowRect_; }
    int Width() const noexcept { return windowRect_.right - windowRect_.left; }
    int Height() const noexcept { return windowRect_.bottom - windowRect_.top; }

    // Takes the picture out so that it outlives the device contexts; empty when it is gone.
    MBitmap TakeBitmap() noexcept {
        const std::unique_ptr<Bitmap> bitmap = this->TakeBitmapOut();
        return bitmap ? MBitmap(bitmap->Detach()) : MBitmap();
    }

private:
    HWND window_;
    HDC windowDC_;
    RECT windowRect_{};
};

// Colour arithmetic on byte channels.
inline double ByteMin(BYTE a, BYTE b) noexcept {
    return a < b ? a : b;
}
inline int ByteDistance(BYTE a, BYTE b) noexcept {
    return a < b ? b - a : a - b;
}

// Moves the rectangle, keeping its size, into the work area of the monitor nearest to it. One
// larger than the work area ends at the work area's left or top edge.
RECT& MoveRectIntoWorkArea(RECT& rect) noexcept;
