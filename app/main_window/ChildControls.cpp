#include "app/main_window/ChildControls.h"

#include "app/main_window/Messages.h"
#include "framework/OwnMessages.h"

using namespace MainWindow;

// ---------------------------------------------------------------------------------------------
// The drawn caption

// The owner drawing covers the whole label.
LRESULT CaptionButton::CaptionButtonProc(UINT message, WPARAM, LPARAM) {
    if (message == WM_ERASEBKGND) return TRUE;
    if (message == WM_LBUTTONDOWN) PostMessageW(GetParent(*this), WM_COMMAND, ID_MOVE_WINDOW, 0);
    return Default();
}

LRESULT CaptionStatic::CaptionStaticProc(UINT message, WPARAM, LPARAM) {
    if (message == WM_ERASEBKGND) return TRUE;
    if (message == WM_CAPTURECHANGED) {
        InvalidateRect(*this, nullptr, FALSE);
        OwnMessages::Post(GetParent(*this), UM_CAPTURE_CHANGED);
    }
    return Default();
}

// ---------------------------------------------------------------------------------------------
// The glyph buttons

LRESULT HoverButton::HoverButtonProc(UINT message, WPARAM, LPARAM) {
    if (message == WM_ERASEBKGND) return TRUE;
    if (message == WM_MOUSELEAVE)
        OwnMessages::Post(GetParent(*this), UM_MOUSE_LEFT_CONTROL, 0,
                          reinterpret_cast<LPARAM>(GetSafeHwnd()));
    return Default();
}

// ---------------------------------------------------------------------------------------------
// The indicator's carrier

void IndicatorFollower::PlaceIndicator() const {
    constexpr int kIndicatorHeight = 2;
    RECT carrier{};
    if (!indicator || !GetWindowRect(*this, &carrier)) return;
    POINT topLeft{carrier.left, carrier.top};
    ScreenToClient(GetParent(*this), &topLeft);
    MoveWindow(indicator, topLeft.x, topLeft.y + (carrier.bottom - carrier.top), carrier.right - carrier.left,
               kIndicatorHeight, TRUE);
}

// Hiding the carrier leaves the indicator where it is.
LRESULT IndicatorFollower::IndicatorFollowerProc(UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_MOVE || (message == WM_SHOWWINDOW && wParam == 1)) PlaceIndicator();
    return Default();
}

// ---------------------------------------------------------------------------------------------
// The size grip

bool SizeGrip::Create(HWND parent, int controlId) {
    const HWND grip = CreateWindowExW(
        0, L"Scrollbar", nullptr, WS_CHILD | SBS_SIZEBOX | SBS_SIZEBOXBOTTOMRIGHTALIGN, 0, 0, kSide, kSide,
        parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), nullptr, nullptr);
    if (!grip) return false;
    if (SubclassWindow(grip)) return true;
    ::DestroyWindow(grip);
    return false;
}

LRESULT SizeGrip::SizeGripProc(UINT message, WPARAM, LPARAM) {
    if (message == WM_ERASEBKGND) return TRUE;
    if (message != WM_PAINT) return Default();
    Paint();
    return 0;
}

void SizeGrip::Paint() {
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(*this, &paint);
    if (!dc) return;
    RECT client{};
    GetClientRect(*this, &client);
    PaintSizeGrip(dc, client);
    EndPaint(*this, &paint);
}

// Three rows of one, two and three dots form a triangle in the corner. Each dot is a highlight
// square with a shadow square one pixel up and to the left over it, so a one-pixel light edge
// stays on its right and bottom.
void PaintSizeGrip(HDC dc, const RECT& client) {
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    constexpr int kDot = 2;
    constexpr int kPitch = 4;
    const struct {
        int colour;
        int offset;
    } layers[] = {{COLOR_BTNHIGHLIGHT, 0}, {COLOR_BTNSHADOW, -1}};
    for (const auto& layer : layers) {
        const HBRUSH brush = GetSysColorBrush(layer.colour);
        for (int row = 1; row <= 3; ++row) {
            const int left = client.right - kDot + layer.offset - kPitch * (row - 1);
            const int top = client.top + 1 + layer.offset + kPitch * (row - 1);
            for (int dot = 0; dot < row; ++dot) {
                const RECT square{left + kPitch * dot, top, left + kPitch * dot + kDot, top + kDot};
                FillRect(dc, &square, brush);
            }
        }
    }
}
