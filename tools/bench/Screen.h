#pragma once
// What a user sees, read back from the screen: a rectangle's pixels as the display shows them,
// after the programs' window surfaces have reached it. "Painted" means exactly that here: a
// window or a row counts as painted from the first moment its pixels on screen took the picture
// they then keep, which needs no help from the program watched.
#include <windows.h>

#include <functional>
#include <optional>
#include <vector>

struct Picture {
    RECT rect{};
    std::vector<DWORD> pixels;
};

// The number of pixels that differ; pictures of different rectangles differ everywhere.
std::size_t Differences(const Picture& a, const Picture& b);

class ScreenReader {
public:
    ScreenReader();
    ~ScreenReader();
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // The part of `rect` that lies on the screen.
    Picture Capture(RECT rect) const;

private:
    HDC screen_{};
    HDC memory_{};
    HBITMAP bitmap_{};
    HGDIOBJ previous_{};
    DWORD* bits_{};
    int width_ = 0;
    int height_ = 0;
};

// Blanks the caret of the window's thread, wherever it stands in the picture: a blinking caret
// never lets a picture settle.
void BlankCaret(Picture& picture, HWND window);

// A monotonic clock in milliseconds.
double NowMs();

struct SettleWatch {
    // The rectangle to watch now; none while there is nothing to see yet.
    std::function<std::optional<RECT>()> area;
    // Whether what is awaited has happened apart from the pixels (a card's value, say); the
    // pixels count only from then on.
    std::function<bool()> ready = [] { return true; };
    // The window whose thread's caret is left out of the pictures; none when null.
    std::function<HWND()> window = [] { return HWND{}; };
    // The picture from before, which does not count as the awaited one.
    const Picture* changedFrom = nullptr;
    double timeoutMs = 30000;
};

// Watches from `startMs` until the pixels have kept one picture for a while; returns when that
// picture first showed, in milliseconds after `startMs`, or nothing when it never settled.
std::optional<double> TimeToSettledPicture(const ScreenReader& screen, const SettleWatch& watch,
                                           double startMs, Picture* settled = nullptr);
