#include <doctest/doctest.h>

#include "app/dialogs/FaceWnd.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/GdiObjectCount.h"

namespace {

// A window painted in two colours, left half and right half, that the tests can change.
class TwoColourWindow final : public CWnd {
public:
    // The main window is layered and has a caption.
    explicit TwoColourWindow(bool likeMainWindow = false) {
        CreateEx(WS_EX_TOOLWINDOW | (likeMainWindow ? WS_EX_LAYERED : 0), nullptr, L"Volarix",
                 WS_POPUP | WS_VISIBLE | (likeMainWindow ? WS_CAPTION : 0), RECT{300, 250, 500, 370},
                 nullptr);
        if (likeMainWindow) SetLayeredWindowAttributes(*this, 0, 255, LWA_ALPHA);
        UpdateWindow(*this);
    }
    void Paint(COLORREF left, COLORREF right) {
        left_ = left;
        right_ = right;
        RedrawWindow(*this, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }

protected:
    const MessageMap& GetMessageMap() const override {
        static constexpr MessageEntry entries[] = {route::Message<WM_PAINT, &TwoColourWindow::OnPaint>};
        static const MessageMap map(entries, CWnd::GetMessageMap());
        return map;
    }

private:
    void OnPaint() {
        PAINTSTRUCT paint{};
        const HDC dc = BeginPaint(*this, &paint);
        RECT client{};
        GetClientRect(*this, &client);
        RECT half = client;
        half.right = client.right / 2;
        Fill(dc, half, left_);
        half.left = half.right;
        half.right = client.right;
        Fill(dc, half, right_);
        EndPaint(*this, &paint);
    }
    static void Fill(HDC dc, const RECT& rect, COLORREF colour) {
        const HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
    }

    COLORREF left_ = RGB(200, 30, 30);
    COLORREF right_ = RGB(30, 30, 200);
};

COLORREF ScreenPixel(POINT at) {
    const HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return colour;
}

// Whether the screen comes to show the colour there, while the windows paint.
bool ScreenShows(POINT at, COLORREF colour) {
    return Driver::PumpUntil([&] { return ScreenPixel(at) == colour; });
}

// The snapshot in the target's place, with the target hidden as the main window hides itself.
void StandIn(CFaceWnd& face, HWND target) {
    face.Start(target);
    ShowWindow(target, SW_HIDE);
}

} // namespace

TEST_CASE(
    "the snapshot shows the window's picture in its place, as an owned popup without a taskbar button") {
    AppWithMainWindow app;
    for (const bool likeMainWindow : {false, true}) {
        CAPTURE(likeMainWindow);
        TwoColourWindow target(likeMainWindow);
        CFaceWnd face(&app.app.mainIcon);
        face.SetTitle(L"Volarix - Standard");

        StandIn(face, target);
        REQUIRE(IsWindowVisible(face));
        CHECK(face.HasSnapshot());
        const RECT place = WindowRect(face), targetPlace = WindowRect(target);
        CHECK(EqualRect(&place, &targetPlace));
        CHECK(GetWindow(face, GW_OWNER) == target.GetSafeHwnd());
        CHECK(GetWindowLongW(face, GWL_STYLE) == (WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS));
        CHECK((GetWindowLongW(face, GWL_EXSTYLE) & WS_EX_APPWINDOW) == 0);
        CHECK(Driver::TextOf(face) == L"Volarix - Standard");
        CHECK(ScreenShows({place.left + 20, place.top + 60}, RGB(200, 30, 30)));
        CHECK(ScreenShows({place.right - 20, place.top + 60}, RGB(30, 30, 200)));

        face.SetTitle(L"Volarix - Minimal 2");
        CHECK(Driver::TextOf(face) == L"Volarix - Minimal 2");
    }
}

TEST_CASE("a second start replaces the snapshot window with a fresh picture") {
    AppWithMainWindow app;
    TwoColourWindow target;
    CFaceWnd face(&app.app.mainIcon);
    StandIn(face, target);
    const HWND first = face;

    ShowWindow(target, SW_SHOW);
    target.Paint(RGB(30, 160, 30), RGB(230, 230, 30));
    StandIn(face, target);
    CHECK_FALSE(IsWindow(first));
    const RECT place = WindowRect(face);
    CHECK(ScreenShows({place.left + 20, place.top + 50}, RGB(30, 160, 30)));
    CHECK(ScreenShows({place.right - 20, place.top + 50}, RGB(230, 230, 30)));
}

TEST_CASE("ending the snapshot window deletes its picture") {
    AppWithMainWindow app;
    TwoColourWindow target;
    const int objectsBefore = CountGdiObjects();
    CFaceWnd face(&app.app.mainIcon);
    StandIn(face, target);
    CHECK(CountGdiObjects() > objectsBefore);

    face.DestroyWindow();
    CHECK_FALSE(face.HasSnapshot());
    CHECK(CountGdiObjects() == objectsBefore);

    StandIn(face, target);
    CHECK(face.HasSnapshot());
    CHECK(IsWindowVisible(face));
}
