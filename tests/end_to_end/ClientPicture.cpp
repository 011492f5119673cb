#include "tests/end_to_end/ClientPicture.h"

#include "library/Gdi.h"

ClientPicture::ClientPicture(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    left_ = origin.x;
    top_ = origin.y;
    width_ = client.right;
    height_ = client.bottom;
    if (width_ <= 0 || height_ <= 0) return;
    const HDC screen = GetDC(nullptr);
    const MDC<MBitmap, MFontShell> copy(screen, width_, height_);
    const bool copied = BitBlt(copy.MemoryDC(), 0, 0, width_, height_, screen, left_, top_, SRCCOPY) != FALSE;
    ReleaseDC(nullptr, screen);
    if (!copied) return;
    pixels_.reserve(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) pixels_.push_back(GetPixel(copy.MemoryDC(), x, y));
}
