#include "app/dialogs/FaceWnd.h"

namespace {
const wchar_t kFaceClass[] = L"VolarixFace";
}

const MessageMap& CFaceWnd::GetMessageMap() const {
    static constexpr MessageEntry entries[] = {
        route::Message<WM_PAINT, &CFaceWnd::OnPaint>,
        route::Message<WM_ERASEBKGND, &CFaceWnd::OnEraseBkgndNone>,
        route::Message<WM_DESTROY, &CFaceWnd::OnDestroy>,
    };
    static const MessageMap map(entries, CWnd::GetMessageMap());
    return map;
}

// No cursor and no background: the picture covers every pixel.
LPCWSTR CFaceWnd::WindowClass() const {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(GetModuleHandleW(nullptr), kFaceClass, &existing)) return kFaceClass;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = icon_ ? *icon_ : nullptr;
    windowClass.lpszClassName = kFaceClass;
    return RegisterClassExW(&windowClass) ? kFaceClass : nullptr;
}

void CFaceWnd::Start(HWND target) {
    if (GetSafeHwnd()) DestroyWindow();
    target_ = target;
    RECT place{};
    {
        MWndDC<MBitmap, MFontShell> picture(target);
        if (!picture.IsValid()) return;
        BitBlt(picture.MemoryDC(), 0, 0, picture.Width(), picture.Height(), picture.Get(), 0, 0, SRCCOPY);
        snapshot_ = picture.TakeBitmap();
        place = picture.WindowRect();
    }
    const LPCWSTR windowClass = WindowClass();
    if (!windowClass || !CreateEx(0, windowClass, title_.Text(), WS_POPUP | WS_VISIBLE, place, target)) {
        snapshot_.Reset();
        return;
    }
    RedrawWindow(*this, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CFaceWnd::SetTitle(const MStringEx<wchar_t>& title) {
    title_ = title;
    if (GetSafeHwnd()) SetWindowTextW(*this, title_.Text());
}

// Should the target have moved since the picture was taken, the picture moves with it, so that
// it lines up with where the target stands now.
void CFaceWnd::OnPaint() {
    PAINTSTRUCT paint{};
    if (!BeginPaint(*this, &paint)) return;
    if (snapshot_.IsValid()) {
        RECT face{}, target{};
        GetWindowRect(*this, &face);
        if (!target_ || !GetWindowRect(target_, &target)) target = face;
        const RECT& update = paint.rcPaint;
        const HDC window = GetWindowDC(*this);
        {
            const MDC<MBitmapShell, MFontShell> picture(window, snapshot_.Get());
            BitBlt(window, update.left, update.top, update.right - update.left, update.bottom - update.top,
                   picture.MemoryDC(), update.left + face.left - target.left,
                   update.top + face.top - target.top, SRCCOPY);
        }
        ReleaseDC(*this, window);
    }
    EndPaint(*this, &paint);
}

BOOL CFaceWnd::OnEraseBkgndNone(HDC) {
    return TRUE;
}

void CFaceWnd::OnDestroy() {
    Default();
    snapshot_.Reset();
}
