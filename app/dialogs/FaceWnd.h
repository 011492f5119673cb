#pragma once
// CFaceWnd: a frozen picture of the main window that stands in its place while the window has to
// disappear for a moment (its caption or taskbar style is switched, or a line rebuilds its fader
// rows), so that the user sees neither flicker nor an empty area. Start copies the target's whole
// image, frame included, and shows it in a borderless popup owned by the target, exactly where
// the target stands; the owner destroys it when the target shows again. The application keeps
// the one snapshot window for the life of the process.
//     face.Start(mainWindow);
//     ShowWindow(mainWindow, SW_HIDE);
//     ...
//     ShowWindow(mainWindow, SW_SHOW);
//     face.DestroyWindow();
#include <windows.h>

#include "framework/Wnd.h"
#include "library/Gdi.h"
#include "library/String.h"

class CFaceWnd final : public CWnd {
public:
    // `icon` points to the application's main icon, which the window class takes when it is
    // registered.
    explicit CFaceWnd(const HICON* icon) : icon_(icon) {}

    // Takes a picture of `target` and shows it in the target's place; a snapshot window that
    // still stands is replaced.
    void Start(HWND target);
    // The snapshot window's title, kept equal to the main window's.
    void SetTitle(const MStringEx<wchar_t>& title);

    [[nodiscard]] HWND Target() const noexcept { return target_; }
    void ClearTarget() noexcept { target_ = nullptr; }
    [[nodiscard]] bool HasSnapshot() const noexcept { return snapshot_.IsValid(); }

protected:
    const MessageMap& GetMessageMap() const override;

private:
    void OnPaint();
    BOOL OnEraseBkgndNone(HDC dc);
    void OnDestroy();
    [[nodiscard]] LPCWSTR WindowClass() const;

    const HICON* icon_;
    MBitmap snapshot_; // the target's whole image while the window stands
    MStringEx<wchar_t> title_;
    HWND target_{};
};
