#include "tools/bench/Screen.h"

#include <algorithm>

namespace {

// A picture that kept this long is taken to be final: longer than the programs' own delayed
// repaints (the main window redraws 200 ms after a resize).
constexpr double kSettleMs = 700;

} // namespace

std::size_t Differences(const Picture& a, const Picture& b) {
    if (!EqualRect(&a.rect, &b.rect) || a.pixels.size() != b.pixels.size())
        return std::max(a.pixels.size(), b.pixels.size()) + 1;
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i];
    return count;
}

ScreenReader::ScreenReader()
    : screen_(GetDC(nullptr)), memory_(CreateCompatibleDC(screen_)), width_(GetSystemMetrics(SM_CXSCREEN)),
      height_(GetSystemMetrics(SM_CYSCREEN)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(screen_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<DWORD*>(bits);
    previous_ = SelectObject(memory_, bitmap_);
}

ScreenReader::~ScreenReader() {
    SelectObject(memory_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(memory_);
    ReleaseDC(nullptr, screen_);
}

Picture ScreenReader::Capture(RECT rect) const {
    const RECT screen{0, 0, width_, height_};
    Picture picture;
    if (!IntersectRect(&picture.rect, &rect, &screen)) return picture;
    const int width = picture.rect.right - picture.rect.left;
    const int height = picture.rect.bottom - picture.rect.top;
    BitBlt(memory_, 0, 0, width, height, screen_, picture.rect.left, picture.rect.top, SRCCOPY);
    GdiFlush();
    picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        std::copy_n(bits_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_), width,
                    picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
    return picture;
}

void BlankCaret(Picture& picture, HWND window) {
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread) || !thread.hwndCaret) return;
    RECT caret = thread.rcCaret;
    MapWindowPoints(thread.hwndCaret, nullptr, reinterpret_cast<POINT*>(&caret), 2);
    RECT blank{};
    if (!IntersectRect(&blank, &caret, &picture.rect)) return;
    const LONG width = picture.rect.right - picture.rect.left;
    for (LONG y = blank.top; y < blank.bottom; ++y)
        for (LONG x = blank.left; x < blank.right; ++x)
            picture.pixels[static_cast<std::size_t>((y - picture.rect.top) * width + x - picture.rect.left)] =
                0;
}

double NowMs() {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency);
}

std::optional<double> TimeToSettledPicture(const ScreenReader& screen, const SettleWatch& watch,
                                           double startMs, Picture* settled) {
    Picture kept;
    bool keeping = false; // since keptMs
    double keptMs = 0;
    for (;;) {
        const double now = NowMs();
        if (now - startMs > watch.timeoutMs) return std::nullopt;
        const std::optional<RECT> area = watch.area();
        if (!area || !watch.ready()) {
            keeping = false;
        } else {
            Picture picture = screen.Capture(*area);
            if (const HWND window = watch.window()) BlankCaret(picture, window);
            if (watch.changedFrom && Differences(picture, *watch.changedFrom) == 0) {
                keeping = false;
            } else if (!keeping || Differences(picture, kept) != 0) {
                kept = std::move(picture);
                keeping = true;
                keptMs = now;
            } else if (now - keptMs >= kSettleMs) {
                if (settled) *settled = std::move(kept);
                return keptMs - startMs;
            }
        }
        Sleep(1);
    }
}
