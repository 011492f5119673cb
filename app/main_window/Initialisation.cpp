// How the bare template becomes the working window, and what the window's end undoes: the system
// menu, the controls and their places, one pane per named sound device, and the device, line,
// options and view that the last run left in the settings. Also the device list, which names the
// panes, and the window's end.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <vector>

#include <windows.h>

#include <mmsystem.h>

#include "app/Volarix.h"
#include "app/dialogs/ControlHelpers.h"
#include "app/dialogs/SystemMenu.h"
#include "app/dialogs/UseAdvancedNote.h"
#include "app/main_window/CVolarixDlg.h"
#include "app/main_window/Messages.h"
#include "app/shared/Help.h"
#include "resources/volarix/VolarixIds.h"
#include "resources/volarix/dialogs/PopupsIds.h"
#include "resources/volarix/main_window/MainWindowIds.h"

using namespace VolarixMixer;
using namespace ControlHelpers;
using namespace MainWindow;

namespace {

constexpr DWORD kSystemMenuHelpId = 0x190;
constexpr DWORD kHelpPopupHelpId = 0x191;

// Bottom row: the view-mode button's width, and the operation button's with and without the
// auto-exit countdown, whose Stop box takes its place.
constexpr int kViewButtonWidth = 104;
constexpr int kOperationTextWidth = 85;
constexpr int kStopAutoExitTextWidth = 60;
constexpr int kArrowBoxWidth = 19;
constexpr int kRowEndGap = 20;
// The drawn caption fills the first rows of the client area.
constexpr int kCaptionHeight = 10;
constexpr int kCaptionButtonWidth = 11;
constexpr int kCaptionButtonPitch = 12;
// The glyph buttons of the top row.
constexpr int kNameMapSide = 9;
constexpr int kBellWidth = 13;
constexpr int kBellHeight = 14;
// The Bell button's left edge lies this far left of where the template ends it.
constexpr int kBellInset = 14;
// The drop-down list of devices is this much wider than its widest name, and never narrower.
constexpr int kComboTextMargin = 10;
// At start the window grows by this much in place, so that the first layout sees a new size.
constexpr int kStartGrowth = 10;

MStringEx<wchar_t> Text(UINT id) {
    return MStringEx<wchar_t>::LoadResourceString(id);
}

void MoveQuietly(HWND window, int x, int y, int width, int height) {
    MoveWindow(window, x, y, width, height, FALSE);
}

void SetStaticType(HWND label, DWORD type) {
    const DWORD style = static_cast<DWORD>(GetWindowLongW(label, GWL_STYLE));
    SetWindowLongW(label, GWL_STYLE, static_cast<LONG>((style & ~SS_TYPEMASK) | type));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Initialisation

BOOL CVolarixDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The identification exchange with other instances draws its numbers from this generator.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    DecorateSystemMenu();
    SetWindowIcons();
    const StartOptions options = settings.ReadStartOptions();
    spinAccelerationSystem = options.spinAccelerationSystem;
    useUserNames = options.useUserNames;
    CreateHoverPopups();
    BindControls();
    SubclassControls();
    PlaceTopRow();
    UseSmallFontInBottomRow();
    PlaceBottomRow();
    MeasureLayout();
    PlaceCaption();
    host.Register();
    if (!CreateDeviceWindows()) return TRUE;
    ArrangeTabOrder();
    if (devices.IsEmpty())
        SetUpEmptyWindow();
    else
        SetUpForDevices();
    NoteDisplayResolution();
    BecomeLayered();
    TheVolarixApp().RestartAutoExitCountdown();
    NudgeLastInput();
    StartTimers();
    inputHooks.Install();
    StartQuitWatcher();
    return TRUE;
}

void CVolarixDlg::DecorateSystemMenu() {
    systemMenu = GetSystemMenu(*this, FALSE);
    if (!systemMenu) return;
    const HMENU help = CreatePopupMenu();
    if (help) {
        SetMenuContextHelpId(help, kHelpPopupHelpId);
        AppendMenuW(help, MF_STRING, ID_SYSTEM_HELP, Text(IDS_HELP_ITEM).Text());
        AppendMenuW(help, MF_SEPARATOR, ID_INERT, nullptr);
        const MStringEx<wchar_t> about =
            MStringEx<wchar_t>::FormatResource(IDS_ABOUT_ITEM, L"&", TheVolarixApp().productName);
        AppendMenuW(help, MF_STRING, ID_SYSTEM_ABOUT, about.Text());
    }
    SetMenuItemBitmaps(systemMenu, menuBitmaps);
    if (help) {
        AppendMenuW(systemMenu, MF_SEPARATOR, ID_INERT, nullptr);
        AppendMenuW(systemMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(help), Text(IDS_HELP_MENU).Text());
        const int last = GetMenuItemCount(systemMenu) - 1;
        if (const HBITMAP picture = LoadMenuBitmap(IDB_SYSTEM_HELP_MENU, menuBitmaps))
            SetItemBitmap(systemMenu, static_cast<UINT>(last), TRUE, picture);
        if (const HBITMAP picture = LoadMenuBitmap(IDB_SYSTEM_HELP, menuBitmaps))
            SetItemBitmap(help, ID_SYSTEM_HELP, FALSE, picture);
        if (const HBITMAP picture = LoadMenuBitmap(IDB_SYSTEM_ABOUT, menuBitmaps))
            SetItemBitmap(help, ID_SYSTEM_ABOUT, FALSE, picture);
    }
    SetMenuContextHelpId(systemMenu, kSystemMenuHelpId);
    MENUINFO style{};
    style.cbSize = sizeof style;
    style.fMask = MIM_STYLE | MIM_APPLYTOSUBMENUS;
    style.dwStyle = MNS_CHECKORBMP;
    SetMenuInfo(systemMenu, &style);
    DrawMenuBar(*this);
}

void CVolarixDlg::SetWindowIcons() {
    const auto icon = reinterpret_cast<LPARAM>(*mainIcon);
    SendMessageW(*this, WM_SETICON, ICON_BIG, icon);
    SendMessageW(*this, WM_SETICON, ICON_SMALL, icon);
}

// Each popup that could be made gets its frame and font; one that could not shows nothing.
void CVolarixDlg::CreateHoverPopups() {
    const struct {
        CInfoHelpWnd& popup;
        DWORD frame;
        int taller;
        int weight;
    } popups[] = {
        {hoverPopups.name, 0, 0, 0},
        {hoverPopups.hint, WS_BORDER, 0, 0},
        {hoverPopups.menuInfo, WS_DLGFRAME, 1, FW_BOLD},
    };
    for (const auto& made : popups)
        if (made.popup.Create(IDD_INFO_POPUP, this))
            made.popup.SetupFonts(made.frame, made.taller, made.weight);
    // A note opened while the menu's popup shows stacks under it.
    CUseAdvancedNote::SetMenuInfoPopup(hoverPopups.menuInfo.GetSafeHwnd());
}

void CVolarixDlg::BindControls() {
    struct Binding {
        int id;
        HWND Controls::*control;
    };
    static constexpr Binding kBindings[] = {
        {IDC_ACTIVE_WINDOW, &Controls::activeWindow},
        {IDC_CAPTION_MINIMIZE, &Controls::minimize},
        {IDC_CAPTION_FLIP_FLOP, &Controls::flipFlop},
        {IDC_CAPTION_CLOSE, &Controls::close},
        {IDC_DEVICE_COMBO, &Controls::deviceCombo},
        {IDC_NAME_MAP, &Controls::nameMap},
        {IDC_MIXER_LABEL, &Controls::mixerLabel},
        {IDC_LINE_LABEL, &Controls::lineLabel},
        {IDC_LINE_COMBO, &Controls::lineCombo},
        {IDC_ADVANCED, &Controls::advanced},
        {IDC_EXTENDED, &Controls::extended},
        {IDC_BELL, &Controls::bell},
        {IDC_VIEW_MODE, &Controls::viewMode},
        {IDC_ON_TOP, &Controls::onTop},
        {IDC_TITLE_BAR, &Controls::titleBar},
        {IDC_TASKBAR, &Controls::taskbar},
        {IDC_OPERATION_MODE, &Controls::operation},
        {IDC_STOP_AUTO_EXIT, &Controls::stopAutoExit},
        {IDC_AUTO_EXIT_INDICATOR, &Controls::indicator},
    };
    for (const Binding& binding : kBindings) {
        const HWND control = GetDlgItem(binding.id);
        controls.*binding.control = control;
        SetWindowContextHelpId(control, HelpIds::ForWindow(static_cast<UINT>(binding.id)));
    }
    // The size grip carries the Name Map button's id, and with it its help.
    if (children.sizeGrip.Create(*this, IDC_NAME_MAP))
        SetWindowContextHelpId(children.sizeGrip, HelpIds::ForWindow(IDC_NAME_MAP));
    SetWindowContextHelpId(*this, HelpIds::ForWindow(IDD_VOLARIX_DIALOG));
    SetWindowContextHelpId(GetDlgItem(IDC_DEVICE_AREA), HelpIds::ForWindow(IDC_DEVICE_AREA));
    settings.UseDeviceCombo(controls.deviceCombo);
}

void CVolarixDlg::SubclassControls() {
    for (const HWND caption : {controls.activeWindow, controls.minimize, controls.flipFlop, controls.close})
        SetStaticType(caption, SS_OWNERDRAW);
    children.caption.SubclassWindow(controls.activeWindow);
    children.captionButtons[0].SubclassWindow(controls.minimize);
    children.captionButtons[1].SubclassWindow(controls.flipFlop);
    children.captionButtons[2].SubclassWindow(controls.close);
    children.hoverButtons[0].SubclassWindow(controls.bell);
    children.hoverButtons[1].SubclassWindow(controls.nameMap);

    CVolarixApp& app = TheVolarixApp();
    children.indicatorCarrier.Follow(controls.indicator);
    if (app.autoExit) {
        children.indicatorCarrier.SubclassWindow(controls.stopAutoExit);
        app.stopAutoExitBox = &children.indicatorCarrier;
    } else {
        children.indicatorCarrier.SubclassWindow(controls.operation);
        children.stopAutoExit.SubclassWindow(controls.stopAutoExit);
        app.stopAutoExitBox = &children.stopAutoExit;
    }
    children.indicator.SubclassWindow(controls.indicator);
    app.autoExitIndicator = &children.indicator;
    MoveQuietly(children.sizeGrip, 0, 0, SizeGrip::kSide, SizeGrip::kSide);
}

void CVolarixDlg::PlaceTopRow() {
    metrics.deviceComboRect = ChildRect(controls.deviceCombo);
    const RECT& combo = metrics.deviceComboRect;
    MoveQuietly(controls.nameMap, combo.right, combo.top, kNameMapSide, kNameMapSide);

    const RECT advanced = ChildRect(controls.advanced);
    const RECT bellTemplate = ChildRect(controls.bell);
    const int bellLeft = bellTemplate.right - kBellInset;
    MoveQuietly(controls.bell, bellLeft, advanced.top + (Height(advanced) - kBellHeight) / 2 - 1, kBellWidth,
                kBellHeight);

    // The check boxes give way to the Bell button on their right.
    RECT extended = ChildRect(controls.extended);
    if (extended.right > bellLeft) {
        extended.right = bellLeft;
        MoveQuietly(controls.extended, extended.left, extended.top, Width(extended), Height(extended));
    }
    RECT advancedNow = advanced;
    if (advancedNow.right > extended.left) {
        advancedNow.right = extended.left;
        MoveQuietly(controls.advanced, advancedNow.left, advancedNow.top, Width(advancedNow),
                    Height(advancedNow));
    }
}

HWND CVolarixDlg::IndicatorCarrierWindow() const {
    return TheVolarixApp().autoExit ? controls.stopAutoExit : controls.operation;
}

void CVolarixDlg::UseSmallFontInBottomRow() {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(controls.viewMode, WM_GETFONT, 0, 0));
    LOGFONTW description{};
    if (!font || GetObjectW(font, sizeof description, &description) != sizeof description) return;
    // A positive height is a cell height, which the row does not shrink.
    if (description.lfHeight >= 0) return;
    ++description.lfHeight;
    bottomRowFont.small.Reset(CreateFontIndirectW(&description));
    if (!bottomRowFont.small.IsValid()) return;
    const HWND users[] = {controls.viewMode, controls.onTop, controls.titleBar, controls.taskbar,
                          IndicatorCarrierWindow()};
    for (size_t i = 0; i < std::size(users); ++i) {
        bottomRowFont.replaced[i] = {users[i],
                                     reinterpret_cast<HFONT>(SendMessageW(users[i], WM_GETFONT, 0, 0))};
        SendMessageW(users[i], WM_SETFONT, reinterpret_cast<WPARAM>(bottomRowFont.small.Get()), TRUE);
    }
}

void CVolarixDlg::PlaceBottomRow() {
    RECT viewButton = ChildRect(controls.viewMode);
    viewButton.right = viewButton.left + kViewButtonWidth;
    MoveQuietly(controls.viewMode, viewButton.left, viewButton.top, kViewButtonWidth, Height(viewButton));
    metrics.modeLabelWidth = static_cast<int>(Text(IDS_MODE_LABEL).TextExtent(controls.viewMode).cx) - 1;

    RECT client{};
    GetClientRect(*this, &client);
    const int textWidth = TheVolarixApp().autoExit ? kStopAutoExitTextWidth : kOperationTextWidth;
    const int operationLeft = client.right - textWidth - SizeGrip::kSide - kRowEndGap;
    MoveQuietly(controls.operation, operationLeft, viewButton.top, textWidth + kArrowBoxWidth,
                Height(viewButton));

    // On top, Title bar and Taskbar share the gap between the two buttons evenly.
    const RECT onTop = ChildRect(controls.onTop);
    const int boxWidth = Width(onTop);
    int left = viewButton.right;
    const int right = operationLeft;
    left += (right - left) % 4 + static_cast<int>(MStringEx<wchar_t>(L"p").TextExtent(controls.onTop).cx);
    const int spacing = std::max(0, (right - left - 3 * boxWidth) / 4);
    int x = left + spacing;
    for (const HWND box : {controls.onTop, controls.titleBar, controls.taskbar}) {
        MoveQuietly(box, x, onTop.top, boxWidth, Height(onTop));
        x += boxWidth + spacing;
    }
}

void CVolarixDlg::MeasureLayout() {
    RECT client{};
    GetClientRect(*this, &client);
    RECT window{};
    GetWindowRect(*this, &window);
    metrics.templateClientWidth = view.requiredClientWidth = Width(client);
    metrics.templateClientHeight = Height(client);
    metrics.initialWindowWidth = Width(window);
    metrics.initialWindowHeight = Height(window);
    metrics.bottomBandHeight = client.bottom - ChildRect(controls.titleBar).top + 1;
    metrics.deviceArea = ChildRect(GetDlgItem(IDC_DEVICE_AREA));
    metrics.templateTopMargin = view.topExtra = std::abs(metrics.deviceArea.top - client.top);
    metrics.templateBottomMargin = view.bottomExtra = std::abs(client.bottom - metrics.deviceArea.bottom);
    metrics.deviceAreaWidth = Width(metrics.deviceArea);
    // Equal margins on both sides of the pane.
    if ((Width(client) - metrics.deviceAreaWidth) % 2 != 0) {
        --metrics.templateClientWidth;
        --view.requiredClientWidth;
    }
}

void CVolarixDlg::PlaceCaption() {
    RECT client{};
    GetClientRect(*this, &client);
    const HWND buttons[] = {controls.minimize, controls.flipFlop, controls.close};
    const int buttonsWidth = static_cast<int>(std::size(buttons)) * kCaptionButtonPitch;
    MoveQuietly(controls.activeWindow, client.left, client.top, client.right - buttonsWidth - 1,
                kCaptionHeight);
    int x = client.right - buttonsWidth;
    for (const HWND button : buttons) {
        MoveQuietly(button, x, client.top, kCaptionButtonWidth, kCaptionHeight);
        x += kCaptionButtonPitch;
    }
}

// One pane per device whose name is not empty; a device whose capabilities cannot be read has no
// name either. Twins are listed as "X", "X 1", "X 2".
bool CVolarixDlg::CreateDeviceWindows() {
    CVolarixApp& app = TheVolarixApp();
    const HWND combo = controls.deviceCombo;
    int widest = kComboTextMargin;
    for (UINT id = 0; id < devicesAtStart; ++id) {
        MIXERCAPSW caps{};
        if (mixerGetDevCapsW(id, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
        const std::wstring_view reported(caps.szPname, wcsnlen(caps.szPname, std::size(caps.szPname)));
        MStringEx<wchar_t> name(reported);
        name.Trim();
        if (name.IsEmpty()) continue;
        MStringEx<wchar_t> listed = name;
        for (int n = 1; SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(listed.Text())) != CB_ERR;
             ++n)
            listed = MStringEx<wchar_t>::Format(L"%s %d", name, n);
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(listed.Text()));
        widest = std::max(widest, static_cast<int>(listed.TextExtent(combo).cx) + kComboTextMargin);

        CAudioDevice& device = *devices.Emplace(listed, id);
        if (!device.Create(*this)) {
            app.RequestPrematureQuit(IDS_QUIT_REASON_CREATE_DEVICE_WINDOW);
            return false;
        }
        if (app.IsQuitPending()) return false;
        ShowWindow(device, SW_HIDE);
        const RECT& area = metrics.deviceArea;
        MoveQuietly(device, area.left, area.top, Width(area), Height(area));
        if (!device.CreateLines()) {
            app.RequestPrematureQuit(IDS_QUIT_REASON_INIT_DEVICE_WINDOW);
            return false;
        }
    }
    SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(std::max(widest, Width(ChildRect(combo)))),
                 0);
    return true;
}

// The bottom row follows the panes in the tab order.
void CVolarixDlg::ArrangeTabOrder() {
    HWND previous = devices.IsEmpty() ? controls.bell : devices.GetTail()->GetSafeHwnd();
    for (const HWND control :
         {controls.viewMode, controls.onTop, controls.titleBar, controls.taskbar, IndicatorCarrierWindow()}) {
        SetWindowPos(control, previous, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS |
                         SWP_NOOWNERZORDER);
        previous = control;
    }
}

void CVolarixDlg::SetUpForDevices() {
    const StartSettings start = settings.ReadStartSettings(devices.GetCount());
    currentDevice = static_cast<int>(start.device);
    SendMessageW(controls.deviceCombo, CB_SETCURSEL, start.device, 0);
    UpdateSizeGrip();
    RestoreOptionBoxes(start);
    ApplyViewModeLayout(start.settings.Value(), true);
    SetViewModeButtonText();
    PrepareIndicator();
    SetUpOperationMode(start.settings);
    SetCaptionStyle(IsChecked(controls.titleBar));
    CAudioDevice& device = *devices.GetAt(start.device);
    RestoreDeviceOptions(device, start.flags);
    QueueStartNotes(IsOn(controls.advanced) || IsOn(controls.extended));
    if (useUserNames) FillDeviceCombo();
    GrowForFirstLayout();
    ShowDeviceAtStart(device, start.flags.Line());
    ApplyStartWindowOptions();
    SelectAutoExitIndicator();
}

// The indicator is drawn by the window from the value in its user data.
void CVolarixDlg::PrepareIndicator() {
    SetWindowLongPtrW(controls.indicator, GWLP_USERDATA, 0);
    SetStaticType(controls.indicator, SS_OWNERDRAW);
    SetWindowTextW(controls.indicator, L"");
}

// The countdown closes the window; it never moves away or goes idle meanwhile, and its Stop box
// stands where the operation button would.
void CVolarixDlg::SetUpOperationMode(Settings stored) {
    CVolarixApp& app = TheVolarixApp();
    if (!app.autoExit) {
        DecodeOperationMode(stored);
        return;
    }
    app.operationMode = Fixed;
    const RECT operation = ChildRect(controls.operation);
    const RECT titleBar = ChildRect(controls.titleBar);
    MoveQuietly(controls.stopAutoExit, operation.left, titleBar.top, Width(operation), Height(titleBar));
}

// From here on moves and sizes are handled; the first layout sees a new size.
void CVolarixDlg::GrowForFirstLayout() {
    RECT window{};
    GetWindowRect(*this, &window);
    SetWindowPos(*this, nullptr, 0, 0, Width(window) + kStartGrowth, Height(window) + kStartGrowth,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    captionStyleSwitching = false;
}

// The Agile modes move the window out of the pointer's way, so they keep it on top and without a
// taskbar button, whatever is stored; the Fixed modes apply what the boxes say.
void CVolarixDlg::ApplyStartWindowOptions() {
    if (!IsAgileMode(TheVolarixApp().operationMode)) {
        OnTaskbarClicked();
        ApplyOnTop();
        return;
    }
    PinForAgileMode();
}

void CVolarixDlg::PinForAgileMode() {
    SetCheck(controls.onTop, true);
    ApplyOnTop();
    SetCheck(controls.taskbar, false);
    OnTaskbarClicked();
    EnableWindow(controls.onTop, FALSE);
    EnableWindow(controls.taskbar, FALSE);
}

void CVolarixDlg::RestoreOptionBoxes(const StartSettings& start) {
    SetCheck(controls.onTop, start.settings.OnTop());
    SetCheck(controls.titleBar, start.settings.TitleBar());
    SetCheck(controls.taskbar, start.settings.Taskbar());
    EnableWindow(controls.minimize, IsChecked(controls.taskbar));
}

void CVolarixDlg::QueueDeferred(UINT message, WPARAM wParam, LPARAM lParam) {
    deferred.Emplace(DeferredMessage{message, wParam, lParam});
}

// Each note shows after the window has, and only if its class is still enabled then.
void CVolarixDlg::QueueStartNotes(bool advancedShown) {
    const auto queue = [this](const NoteKind& note) {
        QueueDeferred(UM_SHOW_DEFERRED_NOTE, note.noteClass,
                      static_cast<LPARAM>(MAKELONG(note.helpNumber, note.textId)));
    };
    if (IsAgileMode(TheVolarixApp().operationMode)) queue(Notes::kAgileMode);
    if (view.mode != Standard) queue(Notes::kMinimalView);
    if (!IsChecked(controls.onTop) && !IsChecked(controls.taskbar)) queue(Notes::kNoTopNoTaskbar);
    if (!IsChecked(controls.titleBar)) queue(Notes::kNoTitleBar);
    if (advancedShown) queue(Notes::kAdvancedEntries);
}

void CVolarixDlg::SetCaptionStyle(bool titleBar) {
    const DWORD style = static_cast<DWORD>(GetWindowLongW(*this, GWL_STYLE));
    SetWindowLongW(*this, GWL_STYLE, static_cast<LONG>(titleBar ? style | WS_CAPTION : style & ~WS_CAPTION));
}

// Advanced counts where the device has such entries; Extended only under Advanced.
void CVolarixDlg::RestoreDeviceOptions(CAudioDevice& device, DeviceFlags flags) {
    const bool hasAdvanced = device.HasAdvancedEntries();
    const bool hasExtended = device.HasExtendedEntries();
    EnableWindow(controls.advanced, hasAdvanced);
    SetCheck(controls.advanced, flags.Advanced());
    EnableWindow(controls.extended, IsOn(controls.advanced) && hasExtended);
    SetCheck(controls.extended, flags.Extended() && hasExtended);
    device.ShowAdvancedEntries(IsOn(controls.advanced), IsOn(controls.extended));
}

void CVolarixDlg::ShowDeviceAtStart(CAudioDevice& device, unsigned line) {
    device.FillLineCombo(controls.lineCombo);
    device.SelectLine(line);
    LayoutDeviceArea(device, RestoreWindowPlacement(device, true));
    device.ShowAll(SW_SHOW);
    device.ShowLinesForView();
    const MStringEx<wchar_t> title = TitleForView(static_cast<unsigned>(currentDevice));
    SetWindowTextW(*this, title.Text());
    FaceWindow().SetTitle(title);
    RECT client{};
    GetClientRect(device, &client);
    device.Layout(Height(client));
}

MStringEx<wchar_t> CVolarixDlg::TitleForView(unsigned device) const {
    const MStringEx<wchar_t>& product = TheVolarixApp().productName;
    if (view.mode == Standard) return product;
    return product + L"  -  " + GetDeviceDisplayName(device);
}

// Without devices the window only says so, and waits for the device count to change.
void CVolarixDlg::SetUpEmptyWindow() {
    const MStringEx<wchar_t> title = MStringEx<wchar_t>::Format(
        L"%s - %s", MStringEx<wchar_t>::FromWindowText(*this), Text(IDS_NO_AUDIO_DEVICES));
    SetWindowTextW(*this, title.Text());

    SendMessageW(controls.deviceCombo, CB_RESETCONTENT, 0, 0);
    for (const HWND caption : {controls.activeWindow, controls.minimize, controls.flipFlop, controls.close})
        ShowWindow(caption, SW_HIDE);
    for (const HWND control :
         {controls.deviceCombo, controls.advanced, controls.extended, controls.bell, controls.nameMap,
          controls.viewMode, controls.onTop, controls.titleBar, controls.taskbar})
        EnableWindow(control, FALSE);
    const MStringEx<wchar_t> viewText =
        MStringEx<wchar_t>::FormatResource(IDS_VIEW_BUTTON, Text(IDS_VIEW_ANNULLED));
    SetWindowTextW(controls.viewMode, viewText.Text());

    const bool autoExit = TheVolarixApp().autoExit;
    ShowWindow(controls.operation, autoExit ? SW_HIDE : SW_SHOW);
    ShowWindow(controls.stopAutoExit, autoExit ? SW_SHOW : SW_HIDE);
    for (const HWND control : {controls.operation, controls.stopAutoExit, controls.indicator})
        EnableWindow(control, FALSE);
    ShowWindow(controls.indicator, SW_HIDE);

    RECT client{};
    GetClientRect(*this, &client);
    ShowWindow(children.sizeGrip, SW_SHOW);
    MoveQuietly(children.sizeGrip, client.right - SizeGrip::kSide, client.bottom - SizeGrip::kSide,
                SizeGrip::kSide, SizeGrip::kSide);

    SetCheck(controls.titleBar, true);
    SetCheck(controls.taskbar, true);
    EnableWindow(controls.minimize, TRUE);
    const LONG style = GetWindowLongW(*this, GWL_STYLE);
    SetWindowLongW(*this, GWL_STYLE, style & ~static_cast<LONG>(WS_MAXIMIZEBOX));
}

// The drawing is made for 96 DPI; at another resolution the user hears why it may look wrong,
// before the window shows.
void CVolarixDlg::NoteDisplayResolution() {
    const HDC screen = GetDC(nullptr);
    const int horizontal = GetDeviceCaps(screen, LOGPIXELSX);
    const int vertical = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    constexpr int kDesignDpi = 96;
    if (horizontal == kDesignDpi && vertical == kDesignDpi) return;
    const int dpi = horizontal != kDesignDpi ? horizontal : vertical;
    CVolarixApp& app = TheVolarixApp();
    const MStringEx<wchar_t> text = MStringEx<wchar_t>::FormatResource(
        IDS_DISPLAY_RESOLUTION_NOTE, app.productName, dpi * 100 / kDesignDpi, dpi, app.productName);
    CUseAdvancedNote note(app.userDialogs, CUseAdvancedNote::DisplayResolutionNote{}, text);
    if (note.ShouldShow()) note.DoModal();
}

void CVolarixDlg::BecomeLayered() {
    const LONG exStyle = GetWindowLongW(*this, GWL_EXSTYLE);
    SetWindowLongW(*this, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    SetLayeredWindowAttributes(*this, 0, 255, LWA_ALPHA);
    TheVolarixApp().idleOpacity = 255;
}

// The idle modes measure idleness from the system's last input; a move of one pixel there and
// back makes that the window's start.
void CVolarixDlg::NudgeLastInput() const {
    if (!IsIdleMode(TheVolarixApp().operationMode)) return;
    INPUT moves[2]{};
    for (INPUT& move : moves) {
        move.type = INPUT_MOUSE;
        move.mi.dwFlags = MOUSEEVENTF_MOVE;
    }
    moves[0].mi.dx = 1;
    moves[1].mi.dx = -1;
    SendInput(2, moves, sizeof(INPUT));
}

LRESULT CVolarixDlg::OnLineSelected(WPARAM line, LPARAM) {
    SendMessageW(controls.lineCombo, CB_SETCURSEL, line, 0);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Teardown

void CVolarixDlg::OnDestroy() {
    Default();
    inputHooks.Remove();
    CUseAdvancedNote::SetMenuInfoPopup(nullptr);
    CVolarixApp& app = TheVolarixApp();
    app.stopAutoExitBox = nullptr;
    app.autoExitIndicator = nullptr;
    const HWND grip = children.sizeGrip.UnsubclassWindow();
    if (grip) ::DestroyWindow(grip);
    for (CWnd* child : std::initializer_list<CWnd*>{
             &children.caption, &children.captionButtons[0], &children.captionButtons[1],
             &children.captionButtons[2], &children.hoverButtons[0], &children.hoverButtons[1],
             &children.indicatorCarrier, &children.stopAutoExit, &children.indicator}) {
        if (child->GetSafeHwnd()) child->UnsubclassWindow();
    }
    RestoreBottomRowFont();
    StopTimers();
    if (pointerLook.overBell) TrackMouseLeave(controls.bell, true);
    if (pointerLook.overNameMap) TrackMouseLeave(controls.nameMap, true);
}

void CVolarixDlg::RestoreBottomRowFont() {
    if (!bottomRowFont.small.IsValid()) return;
    for (const auto& [control, font] : bottomRowFont.replaced)
        if (control) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    bottomRowFont.small.Reset();
}

// ---------------------------------------------------------------------------------------------
// The device list

CAudioDevice* CVolarixDlg::SelectedDevice() {
    const int selection = settings.Selection();
    if (selection < 0 || static_cast<std::uint32_t>(selection) >= devices.GetCount()) return nullptr;
    return devices.GetAt(static_cast<std::uint32_t>(selection));
}

MStringEx<wchar_t> CVolarixDlg::GetDeviceDisplayName(unsigned device) const {
    const CAudioDevice& pane = *devices.GetAt(device);
    if (!useUserNames) return pane.OemName();
    if (!pane.UserName().IsEmpty()) return pane.UserName();
    return Text(IDS_OEM_NAME_PREFIX) + pane.OemName();
}

void CVolarixDlg::FillDeviceCombo() {
    const HWND combo = controls.deviceCombo;
    const LRESULT selection = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    int widest = kComboTextMargin;
    for (unsigned i = 0; i < devices.GetCount(); ++i) {
        const MStringEx<wchar_t> name = GetDeviceDisplayName(i);
        const LRESULT item = SendMessageW(combo, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(name.Text()));
        SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(i));
        widest = std::max(widest, static_cast<int>(name.TextExtent(combo).cx) + kComboTextMargin);
    }
    SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(std::max(widest, Width(ChildRect(combo)))),
                 0);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
}

// ---------------------------------------------------------------------------------------------
// The window's end

void CVolarixDlg::OnClose() {
    SaveClosingPlacement();
    Shutdown();
}

void CVolarixDlg::Shutdown() {
    SendMessageW(*this, WM_CANCELMODE, 0, 0);
    CloseUserDialogs();
    SetEvent(events.dialogEnded.Get());
    EndDialog(1);
}

// A pane could not be built: the application reports the reason once the window has ended.
LRESULT CVolarixDlg::OnPrematureQuit(WPARAM, LPARAM) {
    SetEvent(events.dialogEnded.Get());
    EndDialog(2);
    return 1;
}
