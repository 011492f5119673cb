// The six views: which of the window's controls each one shows, the margins around the pane and
// the client width it needs, and where the pane, the bottom row and the size grip go.
#include <algorithm>

#include "app/Volarix.h"
#include "app/dialogs/ControlHelpers.h"
#include "app/main_window/CVolarixDlg.h"
#include "resources/volarix/main_window/MainWindowIds.h"

using namespace VolarixMixer;
using namespace ControlHelpers;

namespace {

// Extra client width of the Minimal 1 views with lists beside the pane, and the pane's own width
// in the view of faders alone.
constexpr int kLinesViewExtraWidth = 184;
constexpr int kMixersViewExtraWidth = 422;
constexpr int kFadersViewWidth = 168;
// The pane's left edge in the Standard and Minimal 2 views; the Minimal 1 views use their margin.
constexpr int kStandardPaneLeft = 10;
constexpr int kMinimal2PaneLeft = 3;

// Where the lists of the Minimal 1 views with lists stand, right of the pane, from the margin.
constexpr POINT kLineLabelAt{409, 4};
constexpr POINT kLineComboAt{431, 0};
constexpr int kLineComboWidth = 150;
constexpr POINT kMixerLabelAt{596, 4};
constexpr POINT kDeviceComboAt{625, 0};
constexpr int kDeviceComboWidth = 190;

// What decides whether a control shows in a view.
struct ViewFacts {
    AppearanceMode mode;
    bool titleBar;
    bool autoExit;
    bool standard() const { return mode == Standard; }
    bool lists() const { return mode == Minimal1Lines || mode == Minimal1Mixers; }
};

} // namespace

AppearanceMode CVolarixDlg::ApplyViewModeLayout(DWORD value, bool decode) {
    if (decode)
        view.mode = static_cast<AppearanceMode>(Settings(value).ViewMode());
    else
        view.mode = value <= Minimal1Faders ? static_cast<AppearanceMode>(value) : Standard;
    ShowControlsForView();

    const int area = metrics.deviceAreaWidth;
    if (IsMinimal1View(view.mode)) {
        view.minimalMargin = settings.GetMinimalMargin();
        view.topExtra = view.minimalMargin - 10;
        view.bottomExtra = view.minimalMargin - 1;
    }
    const int m = view.minimalMargin;
    switch (view.mode) {
    case Standard:
        view.topExtra = metrics.templateTopMargin;
        view.bottomExtra = metrics.templateBottomMargin;
        view.requiredClientWidth = metrics.templateClientWidth;
        break;
    case Minimal2:
        view.topExtra = -6;
        view.bottomExtra = 3;
        view.requiredClientWidth = area + 6;
        break;
    case Minimal1:
        view.requiredClientWidth = area + 2 * m - 1;
        break;
    case Minimal1Lines:
        view.requiredClientWidth = area + 2 * m - 2 + kLinesViewExtraWidth;
        break;
    case Minimal1Mixers:
        view.requiredClientWidth = area + 2 * m - 2 + kMixersViewExtraWidth;
        break;
    case Minimal1Faders:
        view.requiredClientWidth =
            kFadersViewWidth + 2 * m + (CanAnyDeviceResize() ? GetSystemMetrics(SM_CXVSCROLL) : 0);
        break;
    }
    PlaceListsForView();
    SelectAutoExitIndicator();
    return view.mode;
}

void CVolarixDlg::ShowControlsForView() {
    const ViewFacts facts{view.mode, IsChecked(controls.titleBar), TheVolarixApp().autoExit};
    struct Visibility {
        HWND window;
        bool shown;
    };
    const Visibility table[] = {
        {controls.activeWindow, facts.standard() && !facts.titleBar},
        {controls.minimize, facts.standard() && !facts.titleBar},
        {controls.flipFlop, facts.standard() && !facts.titleBar},
        {controls.close, facts.standard() && !facts.titleBar},
        {controls.deviceCombo, facts.standard() || view.mode == Minimal1Mixers},
        {controls.advanced, facts.standard()},
        {controls.extended, facts.standard()},
        {controls.bell, facts.standard()},
        {controls.nameMap, facts.standard()},
        {controls.lineLabel, facts.lists()},
        {controls.lineCombo, facts.lists()},
        {controls.mixerLabel, facts.lists()},
        {controls.viewMode, facts.standard()},
        {controls.onTop, facts.standard()},
        {controls.titleBar, facts.standard()},
        {controls.taskbar, facts.standard()},
        {controls.operation, facts.standard() && !facts.autoExit},
        {controls.stopAutoExit, facts.standard() && facts.autoExit},
        {controls.indicator, facts.standard()},
        {children.sizeGrip.GetSafeHwnd(), facts.standard()},
    };
    for (const Visibility& control : table) ShowWindow(control.window, control.shown ? SW_SHOW : SW_HIDE);
}

// In the views with lists the lists stand in a row right of the pane and follow it in the tab
// order; elsewhere the device list goes back to its place in the top row.
void CVolarixDlg::PlaceListsForView() {
    if (view.mode != Minimal1Lines && view.mode != Minimal1Mixers) {
        const RECT& combo = metrics.deviceComboRect;
        MoveWindow(controls.deviceCombo, combo.left, combo.top, combo.right - combo.left,
                   combo.bottom - combo.top, TRUE);
        return;
    }
    const int m = view.minimalMargin;
    const int height = metrics.deviceComboRect.bottom - metrics.deviceComboRect.top;
    constexpr UINT kPlace = SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_NOOWNERZORDER;
    struct Place {
        HWND window;
        POINT at;
        int width; // 0 keeps the size
    };
    const Place places[] = {
        {controls.lineLabel, kLineLabelAt, 0},
        {controls.lineCombo, kLineComboAt, kLineComboWidth},
        {controls.mixerLabel, kMixerLabelAt, 0},
        {controls.deviceCombo, kDeviceComboAt, kDeviceComboWidth},
    };
    const CAudioDevice* device = SelectedDevice();
    HWND previous = device ? device->GetSafeHwnd() : HWND_TOP;
    for (const Place& place : places) {
        SetWindowPos(place.window, previous, m + place.at.x, m + place.at.y, place.width, height,
                     kPlace | (place.width == 0 ? SWP_NOSIZE : 0));
        previous = place.window;
    }
}

void CVolarixDlg::SelectAutoExitIndicator() {
    if (view.mode != Minimal2) {
        view.indicatorCarrier = controls.indicator;
        return;
    }
    CAudioDevice* device = SelectedDevice();
    if (!device || device->Lines().IsEmpty()) return;
    const std::uint32_t line =
        std::min<std::uint32_t>(device->SelectedLine(), device->Lines().GetCount() - 1);
    view.indicatorCarrier = device->Lines().GetAt(line)->MarkerWindow();
}

void CVolarixDlg::SetViewModeButtonText() {
    const MStringEx<wchar_t> text =
        MStringEx<wchar_t>::FormatResource(IDS_VIEW_BUTTON, viewModeNames.Get(view.mode));
    SetWindowTextW(controls.viewMode, text.Text());
}

// ---------------------------------------------------------------------------------------------
// The device area

bool CVolarixDlg::CanAnyDeviceResize() const {
    for (const CAudioDevice& device : devices)
        if (device.HasMultiEntryLine()) return true;
    return false;
}

// A window that can show more or fewer rows gets a sizing frame and, in the Standard view, the
// size grip.
void CVolarixDlg::UpdateSizeGrip() {
    const bool resizable = CanAnyDeviceResize();
    const DWORD style = static_cast<DWORD>(GetWindowLongW(*this, GWL_STYLE));
    const DWORD wanted = resizable ? style | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_SYSMENU
                                   : (style & ~(WS_THICKFRAME | WS_MAXIMIZEBOX)) | WS_SYSMENU;
    if (wanted != style) {
        SetWindowLongW(*this, GWL_STYLE, static_cast<LONG>(wanted));
        SetWindowPos(*this, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    if (view.mode == Standard) ShowWindow(children.sizeGrip, resizable ? SW_SHOW : SW_HIDE);
}

void CVolarixDlg::LayoutDeviceArea(CAudioDevice& device, const RECT& windowRect) {
    UpdateSizeGrip();
    const int width = view.mode == Minimal1Faders ? GetSystemMetrics(SM_CXVSCROLL) + kFadersViewWidth
                                                  : metrics.deviceAreaWidth;
    const int left = view.mode == Standard   ? kStandardPaneLeft
                     : view.mode == Minimal2 ? kMinimal2PaneLeft
                                             : view.minimalMargin;
    RECT pane = ChildRect(device);
    if (view.mode != Standard) {
        RECT client{};
        GetClientRect(*this, &client);
        pane.top = client.top;
        pane.bottom = client.bottom;
    }
    MoveWindow(device, left, pane.top, width, pane.bottom - pane.top, FALSE);
    deviceAreaRect = windowRect;
    MoveWindow(*this, windowRect.left, windowRect.top, windowRect.right - windowRect.left,
               windowRect.bottom - windowRect.top, TRUE);
}

void CVolarixDlg::Relayout() {
    RECT client{};
    GetClientRect(*this, &client);
    if (CAudioDevice* device = SelectedDevice()) {
        const RECT pane = ChildRect(*device);
        MoveWindow(*device, pane.left, client.top + view.topExtra, pane.right - pane.left,
                   client.bottom - view.bottomExtra - (client.top + view.topExtra), FALSE);
        RecordHeightAndPlacement(*device);
    }
    CancelRepaintTimer();
    PlaceBottomRowAt(client);
    InvalidateRect(*this, nullptr, TRUE);
}

void CVolarixDlg::PlaceBottomRowAt(const RECT& client) {
    const int top = client.bottom - metrics.bottomBandHeight;
    const auto moveTo = [](HWND control, int y) {
        const RECT rect = ChildRect(control);
        MoveWindow(control, rect.left, y, rect.right - rect.left, rect.bottom - rect.top, FALSE);
    };
    moveTo(controls.viewMode, top);
    for (const HWND box : {controls.onTop, controls.titleBar, controls.taskbar}) moveTo(box, top + 1);
    moveTo(IndicatorCarrierWindow(), top);
    MoveWindow(children.sizeGrip, client.right - SizeGrip::kSide, client.bottom - SizeGrip::kSide,
               SizeGrip::kSide, SizeGrip::kSide, FALSE);
}

void CVolarixDlg::OnSize(UINT type, int, int) {
    Default();
    if (!captionStyleSwitching && type != SIZE_MINIMIZED) Relayout();
}
