#include "app/main_window/ChildControls.h"

#include "app/main_window/Messages.h"
#include "framework/OwnMessages.h"

using namespace MainWindow;

// ---------------------------------------------------------------------------------------------
// The drawn caption

const MessageMap& CaptionButton::GetMessageMap() const {
    static constexpr MessageEntry entries[] = {
        route::Message<WM_ERASEBKGND, &CaptionButton::OnEraseBkgnd>,
        route::Message<WM_LBUTTONDOWN, &CaptionButton::OnLButtonDown>,
    };
    static const MessageMap map(entries, CWnd::GetMessageMap());
    return map;
}

// The owner drawing covers the whole label.
BOOL CaptionButton::OnEraseBkgnd(HDC) {
    return TRUE;
}

void CaptionButton::OnLButtonDown(UINT, POINT) {
    PostMessageW(GetParent(*this), WM_COMMAND, ID_MOVE_WINDOW, 0);
    Default();
}

const MessageMap& CaptionStatic::GetMessageMap() const {
    static constexpr MessageEntry entries[] = {
        route::Message<WM_ERASEBKGND, &CaptionStatic::OnEraseBkgnd>,
        route::Message<WM_CAPTURECHANGED, &CaptionStatic::OnCaptureChanged>,
    };
    static const MessageMap map(entries, CWnd::GetMessageMap());
    return map;
}

BOOL CaptionStatic::OnEraseBkgnd(HDC) {
    return TRUE;
}

void CaptionStatic::OnCaptureChanged(HWND) {
    InvalidateRect(*this, nullptr, FALSE);
    OwnMessages::Post(GetParent(*this), UM_CAPTURE_CHANGED);
    Default();
}

// ---------------------------------------------------------------------------------------------
// The glyph buttons

const MessageMap& HoverButton::GetMessageMap() const {
    static constexpr MessageEntry entries[] = {
        route::Message<WM_ERASEBKGND, &HoverButton::OnEraseBkgnd>,
        route::Message<WM_MOUSELEAVE, &HoverButton::OnMouseLeave>,
    };
    static const MessageMap map(entries, CWnd::GetMessageMap());
    return map;
}

BOOL HoverButton::OnEraseBkgnd(HDC) {
    return TRUE;
}

void HoverButton::OnMouseLeave() {
    OwnMessages::Post(GetParent(*this), UM_MOUSE_LEFT_CONTROL, 0, reinterpret_cast<LPARAM>(GetSafeHwnd()));
    Default();
}

// ---------------------------------------------------------------------------------------------
// The indicator's carrier

const MessageMap& IndicatorFollower::GetMessageMap() const {
    static constexpr MessageEntry entries[] = {
        route::Message<WM_MOVE, &IndicatorFollower::OnMove>,
        route::Message<WM_SHOWWINDOW, &IndicatorFollower::OnShowWindow>,
    };
    static const MessageMap map(entries, CWnd::GetMessageMap());
    return map;
}

void IndicatorFollower::PlaceIndicator() const {
    constexpr int kIndicatorHeight = 2;
    RECT carrier{};
    if (!indicator || !GetWindowRect(*this, &carrier)) return;
    POINT topLeft{carrier.left, carrier.top};
    ScreenToClient(GetParent(*this), &topLeft);
    MoveWindow(indicator, topLeft.x, topLeft.y + (carrier.bottom - carrier.top), carrier.right - carrier.left,
               kIndicatorHeight, TRUE);
}

void IndicatorFollower::OnMove(int, int) {
    PlaceIndicator();
    Default();
}

void IndicatorFollower::OnShowWindow(BOOL show, UINT) {
    if (show == 1) PlaceIndicator();
    Default();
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

const MessageMap& SizeGrip::GetMessageMap() const {
    static constexpr MessageEntry entries[] = {
        route::Message<WM_ERASEBKGND, &SizeGrip::OnEraseBkgnd>,
        route::Message<WM_PAINT, &SizeGrip::OnPaint>,
    };
    static const MessageMap map(entries, CWnd::GetMessageMap());
    return map;
}

BOOL SizeGrip::OnEraseBkgnd(HDC) {
    return TRUE;
}

void SizeGrip::OnPaint() {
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
