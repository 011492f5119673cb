#pragma once
// CInfoHelpWnd: a small tooltip-like popup that shows one text next to another window of the
// main program: the full text of a label or of a truncated list entry, the range hint under a
// fader row's value box, the caption of the system-sound menu, the active device and line above
// the main window while its context menu is open. The main window owns three of them, each
// created hidden with Create(IDD_INFO_POPUP, mainWindow) and given its frame and font by
// SetupFonts. A popup never takes the focus: it is shown and hidden without activation, and a
// click on it leaves the active window as it was. Its clicks can go back to the window that
// asked for it as that window's action message:
//     popup.ShowText(name, label, false, {-1, -16, 0}, mainWindow, row, UM_INFO_POPUP_ACTION, false);
//     popup.ShowNoActivate();
// A right-button release posts PopupContextMenu, a left click PopupSelectLine, and with drag on
// press a left press sends PopupStartDrag at once.
#include <windows.h>

#include "app/dialogs/ControlFont.h"
#include "framework/Dialog.h"
#include "library/String.h"
#include "mixer/MixerHost.h"

class CInfoHelpWnd final : public CDialog, public InfoPopup {
public:
    // Places the popup and its text for the last ShowText; returns 1. The main window posts it
    // to have a popup follow it when it moves.
    static constexpr UINT UM_PLACE_POPUP = WM_USER + 25;
    // Hides a popup shown with StartShowTimer.
    static constexpr UINT_PTR kHideTimerId = 103;

    // The margins are pixels between the frame and the text.
    CInfoHelpWnd(int leftMargin, int topMargin, int rightMargin, int bottomMargin);

    // Adds the WS_BORDER and WS_DLGFRAME bits of `frameStyle` to the window and measures what the
    // frame adds to the client area. When `heightIncrease` and `weight` are both non-zero the
    // text is drawn in the popup's font made that many pixels taller and of that weight.
    BOOL SetupFonts(DWORD frameStyle, int heightIncrease, int weight);

    // Visible, still describing the window `described`, and showing exactly `text`.
    bool IsShowingFor(HWND described, const wchar_t* text) const override;
    // Lays `text` out on the popup and places it against `described`: in mode 1 centred on it
    // and kept on the work area of the monitor nearest to `owner` (its whole area when this
    // popup's owner stands on top of all windows); in mode 0 with the left edges, in any other
    // mode with the right edges in line; below it, or above when `above`. It does not show the
    // popup.
    void ShowText(const wchar_t* text, HWND described, bool above, PopupPlacement placement, HWND owner,
                  HWND actionTarget, UINT actionMessage, bool dragOnPress) override;
    // ShowText for a popup whose clicks do nothing.
    void ShowForControl(HWND owner, HWND described, const wchar_t* text, bool above,
                        PopupPlacement placement) override;
    void ShowForWindow(HWND owner, PopupPlacement placement, const wchar_t* text, HWND described, bool above);
    // Shows without activating, unless the application's fade runs.
    void ShowNoActivate() override;
    // Shows as ShowNoActivate does and hides again after `milliseconds`.
    void StartShowTimer(UINT milliseconds) override;
    // While the popup shows `text` (compared case-sensitively), starts its hide timer again at
    // 4000 ms and returns true.
    bool RestartHideTimer(const wchar_t* text) override;
    // Gives back a mouse capture it holds, forgets the action target and hides.
    void Hide() override;
    // Hides once the cursor has left the described window.
    void HideIfCursorLeft();

    BOOL OnInitDialog() override;

    [[nodiscard]] SIZE FrameSize() const noexcept { return {frameWidth_, frameHeight_}; }

protected:
    const MessageMap& GetMessageMap() const override;

private:
    struct Margins {
        int left, top, right, bottom;
    };

    LRESULT OnPlacePopup(WPARAM, LPARAM);
    LRESULT OnMouseActivate(WPARAM, LPARAM);
    void OnTimer(UINT_PTR timerId);
    void OnLButtonDown(UINT flags, POINT at);
    void OnLButtonUp(UINT flags, POINT at);
    void OnRButtonUp(UINT flags, POINT at);
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT type);
    void OnPaint();
    BOOL OnEraseBkgnd(HDC dc);
    void OnDestroy();

    void ShowWithoutActivation();
    // Clicks count while the popup shows and its action target is a window.
    [[nodiscard]] bool TakesClicks() const;
    [[nodiscard]] bool HoldsCapture() const;
    [[nodiscard]] RECT PlacementArea() const;

    HWND text_{};
    ControlFont textFont_;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    Margins margins_;
    int width_ = -1; // the size ShowText worked out, frame included
    int height_ = -1;
    MStringEx<wchar_t> requestedText_;
    HWND described_{};
    HWND owner_{};
    bool above_ = false;
    PopupPlacement placement_;
    unsigned lineCount_ = static_cast<unsigned>(-1);
    bool dragOnPress_ = false;
    HWND actionTarget_{};
    UINT actionMessage_ = 0;
};

// Where a popup of `size` stands against the screen rectangle `described` (see ShowText). Only
// mode 1 looks at `area`, and only when `described` overlaps it does it keep the popup within
// the area's width; below, a popup that would leave the area's bottom goes above instead, and
// above, one that would leave its top goes below.
[[nodiscard]] POINT PopupPosition(const RECT& described, SIZE size, PopupPlacement placement, bool above,
                                  const RECT& area) noexcept;
