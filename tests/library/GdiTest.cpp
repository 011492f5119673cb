#include <doctest/doctest.h>
#include <windows.h>

#include "library/Gdi.h"
#include "tests/support/GdiObjectCount.h"

namespace {

LOGFONTW Describe(HFONT font) {
    LOGFONTW description{};
    GetObjectW(font, sizeof description, &description);
    return description;
}

// A small top-level window to take device contexts from.
struct Window {
    Window()
        : handle(CreateWindowExW(0, L"STATIC", L"GDI test", WS_POPUP | WS_BORDER | WS_VISIBLE, 40, 40, 60, 30,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)) {}
    ~Window() { DestroyWindow(handle); }
    HWND handle;
};

} // namespace

TEST_CASE("a font shell derives fonts of another weight or size, which belong to the caller") {
    const MFont base(CreateFontW(-11, 0, 0, 0, 700, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
    const struct {
        LONG asked;
        LONG weight;
    } kWeights[] = {{0, 700}, {1200, 1000}, {-5, 0}, {550, 550}};
    for (const auto [asked, weight] : kWeights) {
        MFontShell shell(base.Get());
        REQUIRE(shell.WithWeight(asked));
        const MFont derived(shell.Get());
        CHECK(derived.Get() != base.Get());
        CHECK(Describe(derived.Get()).lfWeight == weight);
    }
    MFontShell shell(base.Get());
    REQUIRE(shell.Enlarged(2));
    const MFont larger(shell.Get());
    CHECK(Describe(larger.Get()).lfHeight == -13);

    MFontShell none;
    CHECK_FALSE(none.WithWeight(400));
    CHECK(none.Get() == nullptr);
}

TEST_CASE("a raised 3-D frame is light on the left and top, dark on the right and bottom") {
    const Window window;
    const HDC screen = GetDC(window.handle);
    {
        const MDC<MBitmap, MFontShell> dc(screen, 10, 10);
        const COLORREF light = RGB(255, 255, 255), dark = RGB(0, 0, 0), face = RGB(128, 128, 128);
        const MSolidBrush lightBrush(light), darkBrush(dark), faceBrush(face);
        for (const bool sunken : {false, true}) {
            dc.DrawFrame3D({0, 0, 10, 10}, lightBrush.Get(), sunken, darkBrush.Get(), faceBrush.Get());
            const COLORREF first = sunken ? dark : light, second = sunken ? light : dark;
            const HDC m = dc.MemoryDC();
            CHECK(GetPixel(m, 0, 9) == first);
            CHECK(GetPixel(m, 9, 0) == first);
            CHECK(GetPixel(m, 9, 1) == second);
            CHECK(GetPixel(m, 1, 9) == second);
            CHECK(GetPixel(m, 5, 5) == face);
        }
    }
    ReleaseDC(window.handle, screen);
}

TEST_CASE("a memory DC draws with the target's font and leaves no object behind") {
    const Window window;
    const HDC screen = GetDC(window.handle);
    const MFont font(CreateFontW(-13, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
    const HGDIOBJ old = SelectObject(screen, font.Get());
    const int before = CountGdiObjects();
    for (int i = 0; i < 20; ++i) {
        MDC<MBitmap, MFontShell> dc(screen, 30, 20);
        CHECK(GetCurrentObject(dc.MemoryDC(), OBJ_FONT) == font.Get());
        BITMAP bitmap{};
        GetObjectW(GetCurrentObject(dc.MemoryDC(), OBJ_BITMAP), sizeof bitmap, &bitmap);
        CHECK(bitmap.bmWidth == 30);
        const MDC<MBitmapShell, MFontShell> measuring(screen, font.Get());
        dc.Restore();
        dc.Restore();
        CHECK(dc.MemoryDC() == nullptr);
    }
    CHECK(CountGdiObjects() == before);
    SelectObject(screen, old);
    ReleaseDC(window.handle, screen);
}

TEST_CASE("a window DC photographs the whole window and releases both DCs") {
    const Window window;
    const int before = CountGdiObjects();
    for (int i = 0; i < 20; ++i) {
        const MWndDC<MBitmap, MFontShell> dc(window.handle);
        CHECK(dc.Get() != dc.MemoryDC());
        CHECK(dc.Width() == 60);
    }
    CHECK(CountGdiObjects() == before);

    MBitmap picture;
    {
        MWndDC<MBitmap, MFontShell> dc(window.handle);
        BitBlt(dc.MemoryDC(), 0, 0, dc.Width(), dc.Height(), dc.Get(), 0, 0, SRCCOPY);
        picture = dc.TakeBitmap();
    }
    CHECK(CountGdiObjects() == before + 1);
    BITMAP bitmap{};
    CHECK(GetObjectW(picture.Get(), sizeof bitmap, &bitmap) == sizeof bitmap);
    CHECK(bitmap.bmHeight == 30);
}

TEST_CASE("a rectangle hanging over the work area's edge moves in, keeping its size") {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT rect{work.right - 70, work.top + 10, work.right + 30, work.top + 60};
    MoveRectIntoWorkArea(rect);
    CHECK(rect.left == work.right - 100);
    CHECK(rect.right == work.right);
    CHECK(rect.top == work.top + 10);

    RECT huge{work.left + 5, work.top - 20, work.right + 500, work.bottom + 10};
    MoveRectIntoWorkArea(huge);
    CHECK(huge.left == work.left);
    CHECK(huge.top == work.top);
    CHECK(huge.right - huge.left == work.right - work.left + 495);
}

TEST_CASE("byte arithmetic of colour channels") {
    CHECK(ByteDistance(10, 250) == 240);
    CHECK(ByteDistance(250, 10) == 240);
    CHECK(ByteMin(7, 3) == 3.0);
}
