#pragma once
// A window's client area as the screen shows it, copied at once, for tests that read what a
// program drew off the screen.
//
//     const ClientPicture before(control);
//     ...
//     CHECK(ClientPicture(control) == before);
#include <windows.h>

#include <cstddef>
#include <vector>

class ClientPicture {
public:
    explicit ClientPicture(HWND window);

    bool IsEmpty() const { return pixels_.empty(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    COLORREF At(int x, int y) const {
        return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + x];
    }
    // The same place and size on the screen, and the same pixels.
    bool operator==(const ClientPicture&) const = default;

private:
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::vector<COLORREF> pixels_;
};
