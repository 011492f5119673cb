#include "app/dialogs/InfoHelpWnd.h"
#include "app/dialogs/ControlHelpers.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "app/Volarix.h"
#include "app/dialogs/TextLayout.h"
#include "app/shared/Help.h"
#include "framework/OwnMessages.h"
#include "library/Gdi.h"
#include "mixer/MixerMessages.h"
#include "resources/volarix/dialogs/PopupsIds.h"

namespace {

constexpr UINT kRestartedHideMs = 4000;
constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
constexpr UINT kShowQuietly =
    SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER;
constexpr UINT kHideQuietly =
    SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW | SWP_NOOWNERZORDER;
// The size at which SetupFonts measures the frame.
constexpr int kMeasuringSize = 100;

// The device context of a window for measuring, with a font selected.
class MeasuringDC {
public:
    MeasuringDC(HWND window, HFONT font) noexcept
        : window_(window), dc_(GetDC(window)), selection_(dc_, font) {}
    ~MeasuringDC() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    MeasuringDC(const MeasuringDC&) = delete;
    MeasuringDC& operator=(const MeasuringDC&) = delete;

    SIZE Measure(std::wstring_view text) const {
        RECT rect{};
        DrawTextW(dc_, text.data(), static_cast<int>(text.size()), &rect,
                  DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX);
        return {rect.right - rect.left, rect.bottom - rect.top};
    }

private:
    HWND window_;
    HDC dc_;
    ScopedSelection selection_;
};

} // namespace

CInfoHelpWnd::CInfoHelpWnd(int leftMargin, int topMargin, int rightMargin, int bottomMargin)
    : CDialog(IDD_INFO_POPUP), margins_{leftMargin, topMargin, rightMargin, bottomMargin} {}

const MessageMap& CInfoHelpWnd::GetMessageMap() const {
    static constexpr MessageEntry entries[] = {
        route::Message<UM_PLACE_POPUP, &CInfoHelpWnd::OnPlacePopup>,
        route::Message<WM_MOUSEACTIVATE, &CInfoHelpWnd::OnMouseActivate>,
        route::Message<WM_TIMER, &CInfoHelpWnd::OnTimer>,
        route::Message<WM_LBUTTONDOWN, &CInfoHelpWnd::OnLButtonDown>,
        route::Message<WM_LBUTTONUP, &CInfoHelpWnd::OnLButtonUp>,
        route::Message<WM_RBUTTONUP, &CInfoHelpWnd::OnRButtonUp>,
        route::CtlColor<&CInfoHelpWnd::OnCtlColor>,
        route::Message<WM_PAINT, &CInfoHelpWnd::OnPaint>,
        route::Message<WM_ERASEBKGND, &CInfoHelpWnd::OnEraseBkgnd>,
        route::Message<WM_DESTROY, &CInfoHelpWnd::OnDestroy>,
    };
    static const MessageMap map(entries, CDialog::GetMessageMap());
    return map;
}

BOOL CInfoHelpWnd::OnInitDialog() {
    CDialog::OnInitDialog();
    text_ = GetDlgItem(IDC_INFO_TEXT);
    SetWindowContextHelpId(*this, HelpIds::ForWindow(IDD_INFO_POPUP));
    SetWindowContextHelpId(text_, HelpIds::ForWindow(IDC_INFO_TEXT));
    return FALSE; // the default focus would activate the popup
}

BOOL CInfoHelpWnd::SetupFonts(DWORD frameStyle, int heightIncrease, int weight) {
    const LONG style = GetWindowLongW(*this, GWL_STYLE);
    SetWindowLongW(*this, GWL_STYLE, style | static_cast<LONG>(frameStyle & (WS_BORDER | WS_DLGFRAME)));
    SetWindowPos(*this, nullptr, 0, 0, kMeasuringSize, kMeasuringSize,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    RECT window{}, client{};
    GetWindowRect(*this, &window);
    GetClientRect(*this, &client);
    frameWidth_ = std::abs((window.right - window.left) - (client.right - client.left));
    frameHeight_ = std::abs((window.bottom - window.top) - (client.bottom - client.top));

    if (heightIncrease != 0 && weight != 0) {
        const auto font = reinterpret_cast<HFONT>(SendMessageW(*this, WM_GETFONT, 0, 0));
        textFont_.Apply(text_, font, [&](LOGFONTW& f) {
            if (!MakeTaller(f, heightIncrease)) return false;
            f.lfWeight = std::clamp(weight, 0, 1000);
            return true;
        });
    }
    return TRUE;
}

bool CInfoHelpWnd::IsShowingFor(HWND described, const wchar_t* text) const {
    if (!IsWindowVisible(*this) || !IsWindow(described_) || described_ != described || !IsWindow(text_))
        return false;
    return MStringEx<wchar_t>::FromWindowText(text_).Equals(text, true);
}

void CInfoHelpWnd::ShowText(const wchar_t* text, HWND described, bool above, PopupPlacement placement,
                            HWND owner, HWND actionTarget, UINT actionMessage, bool dragOnPress) {
    actionTarget_ = actionTarget;
    actionMessage_ = actionMessage;
    dragOnPress_ = dragOnPress;
    requestedText_ = text;
    if (!IsWindow(*this) || !IsWindow(text_)) return;

    PopupTextLayout layout;
    int lineHeight = 0;
    {
        const MeasuringDC dc(text_, reinterpret_cast<HFONT>(SendMessageW(text_, WM_GETFONT, 0, 0)));
        lineHeight = dc.Measure(L" ").cy;
        layout = LayOutPopupText(requestedText_.TextPart(),
                                 [&dc](std::wstring_view piece) { return dc.Measure(piece); });
    }
    SetWindowTextW(text_, layout.text.c_str());
    lineCount_ = layout.lines;
    width_ = layout.width + margins_.left + margins_.right + frameWidth_;
    height_ = lineHeight * static_cast<int>(layout.lines) + margins_.top + margins_.bottom + frameHeight_;

    described_ = described;
    above_ = above;
    placement_ = placement;
    owner_ = owner;
    SendMessageW(*this, UM_PLACE_POPUP, 0, 0);
}

void CInfoHelpWnd::ShowForControl(HWND owner, HWND described, const wchar_t* text, bool above,
                                  PopupPlacement placement) {
    ShowText(text, described, above, placement, owner, nullptr, 0, false);
}

void CInfoHelpWnd::ShowForWindow(HWND owner, PopupPlacement placement, const wchar_t* text, HWND described,
                                 bool above) {
    ShowText(text, described, above, placement, owner, nullptr, 0, false);
}

void CInfoHelpWnd::ShowNoActivate() {
    if (IsWindow(*this)) ShowWithoutActivation();
}

void CInfoHelpWnd::ShowWithoutActivation() {
    if (TheVolarixApp().fade.timer != 0) return;
    SetWindowPos(*this, nullptr, 0, 0, 0, 0, kShowQuietly);
}

void CInfoHelpWnd::StartShowTimer(UINT milliseconds) {
    if (!IsWindow(*this)) return;
    SetTimer(*this, kHideTimerId, milliseconds, nullptr);
    ShowWithoutActivation();
    RedrawWindow(*this, nullptr, nullptr, kRedrawNow);
}

bool CInfoHelpWnd::RestartHideTimer(const wchar_t* text) {
    if (!requestedText_.Equals(text, true) || !IsWindowVisible(*this)) return false;
    KillTimer(*this, kHideTimerId);
    SetTimer(*this, kHideTimerId, kRestartedHideMs, nullptr);
    return true;
}

void CInfoHelpWnd::Hide() {
    if (HoldsCapture()) TheVolarixApp().ReleaseMouse();
    actionTarget_ = nullptr;
    if (IsWindow(*this)) SetWindowPos(*this, nullptr, 0, 0, 0, 0, kHideQuietly);
}

void CInfoHelpWnd::HideIfCursorLeft() {
    POINT cursor{};
    if (!IsWindowVisible(*this) || !IsWindow(described_) || !GetCursorPos(&cursor)) return;
    RECT described{};
    GetWindowRect(described_, &described);
    if (!PtInRect(&described, cursor)) Hide();
}

bool CInfoHelpWnd::HoldsCapture() const {
    const HWND self = GetSafeHwnd();
    return self && TheVolarixApp().capturedWindow == self && GetCapture() == self;
}

bool CInfoHelpWnd::TakesClicks() const {
    return actionTarget_ && IsWindow(actionTarget_) && IsWindowVisible(*this);
}

RECT CInfoHelpWnd::PlacementArea() const {
    RECT ownerRect{};
    GetWindowRect(owner_, &ownerRect);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&ownerRect, MONITOR_DEFAULTTONEAREST), &monitor)) {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &monitor.rcWork, 0);
        return monitor.rcWork;
    }
    const HWND popupOwner = GetWindow(*this, GW_OWNER);
    const bool ownerOnTop = popupOwner && (GetWindowLongW(popupOwner, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    return ownerOnTop ? monitor.rcMonitor : monitor.rcWork;
}

LRESULT CInfoHelpWnd::OnPlacePopup(WPARAM, LPARAM) {
    if (!IsWindow(described_) || !IsWindow(text_) || width_ < 0) return 1;
    RECT described{};
    GetWindowRect(described_, &described);
    const RECT area = placement_.mode == 1 ? PlacementArea() : RECT{};
    const POINT at = PopupPosition(described, {width_, height_}, placement_, above_, area);
    MoveWindow(*this, at.x, at.y, width_, height_ - 1, TRUE);
    MoveWindow(text_, margins_.left, margins_.top - 1, width_ - frameWidth_ - margins_.left - margins_.right,
               height_ - frameHeight_ - margins_.top - margins_.bottom, TRUE);
    return 1;
}

// A click on the popup leaves the active window active: the popup only describes it.
LRESULT CInfoHelpWnd::OnMouseActivate(WPARAM, LPARAM) {
    return MA_NOACTIVATE;
}

void CInfoHelpWnd::OnTimer(UINT_PTR) {
    KillTimer(*this, kHideTimerId);
    Hide();
    Default();
}

void CInfoHelpWnd::OnLButtonDown(UINT, POINT) {
    if (!TakesClicks()) return;
    if (dragOnPress_) {
        OwnMessages::Send(actionTarget_, actionMessage_, 0, VolarixMixer::PopupStartDrag);
        return;
    }
    TheVolarixApp().CaptureMouse(*this);
}

void CInfoHelpWnd::OnLButtonUp(UINT, POINT at) {
    if (!HoldsCapture()) return;
    TheVolarixApp().ReleaseMouse();
    ClientToScreen(*this, &at);
    RECT window{};
    GetWindowRect(*this, &window);
    if (TakesClicks() && PtInRect(&window, at))
        OwnMessages::Post(actionTarget_, actionMessage_, 0, VolarixMixer::PopupSelectLine);
}

void CInfoHelpWnd::OnRButtonUp(UINT, POINT) {
    if (TakesClicks()) OwnMessages::Post(actionTarget_, actionMessage_, 0, VolarixMixer::PopupContextMenu);
}

HBRUSH CInfoHelpWnd::OnCtlColor(HDC dc, HWND control, UINT) {
    if (control != text_) return reinterpret_cast<HBRUSH>(Default());
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, GetSysColor(COLOR_INFOBK));
    return GetSysColorBrush(COLOR_INFOBK);
}

// The text paints itself; the popup fills the bands around it, when asked to erase.
void CInfoHelpWnd::OnPaint() {
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(*this, &paint);
    if (dc && paint.fErase) {
        RECT client{};
        GetClientRect(*this, &client);
        const RECT text = ControlHelpers::ChildRect(text_);
        const RECT bands[] = {
            {client.left, client.top, client.right, text.top},
            {client.left, text.top, text.left, text.bottom},
            {client.left, text.bottom, client.right, client.bottom},
            {text.right, text.top, client.right, text.bottom},
        };
        for (const RECT& band : bands) {
            RECT visible{};
            if (IntersectRect(&visible, &band, &paint.rcPaint))
                FillRect(dc, &visible, GetSysColorBrush(COLOR_INFOBK));
        }
    }
    EndPaint(*this, &paint);
}

// Leaves the erasing to OnPaint, which sees the request.
BOOL CInfoHelpWnd::OnEraseBkgnd(HDC) {
    return FALSE;
}

void CInfoHelpWnd::OnDestroy() {
    Default();
    textFont_.Restore();
}

POINT PopupPosition(const RECT& described, SIZE size, PopupPlacement placement, bool above,
                    const RECT& area) noexcept {
    const auto [w, h] = size;
    POINT at{};
    if (placement.mode != 1) {
        at.x = placement.mode == 0 ? described.left + placement.dx : described.right - w + placement.dx;
        at.y = above ? described.top - h + placement.dy : described.bottom + placement.dy;
        return at;
    }
    if (above) {
        at.y = described.top - h + placement.dy;
        if (at.y < area.top) at.y = described.bottom - placement.dy;
    } else {
        at.y = described.bottom + placement.dy;
        if (described.top < area.bottom && at.y + h > area.bottom) at.y = described.top - h - placement.dy;
    }
    at.x = described.left + placement.dx + (described.right - described.left - w) / 2;
    if (described.right > area.left && described.left < area.right) {
        if (at.x + w > area.right) at.x = area.right - w;
        if (at.x < area.left) at.x = area.left;
    }
    return at;
}
