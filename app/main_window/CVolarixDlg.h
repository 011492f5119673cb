#pragma once
// CVolarixDlg: the main window. A dialog run modally by the application that shows one sound
// device at a time as a pane (CAudioDevice) with the controls around it: the device and line
// lists, the Advanced and Extended options, the view and operation modes, On top, Title bar and
// Taskbar, and a drawn caption for the views without a title bar. Six views show more or fewer
// of these controls around the pane. The window keeps no copy of its stored settings across
// operations: each option reads and rewrites "VX" when it changes (Settings.h).
//
// The class is large, so each concern has its own file and keeps the state that only it touches
// in a small type of its own:
//     CVolarixDlg.cpp     construction, destruction, the message map
//     Initialisation.cpp  OnInitDialog and OnDestroy: the controls, the device panes, the
//                         restored settings; the device list and the window's end
//     ChildControls.cpp   the subclassed controls (ChildControls.h)
//     ViewLayout.cpp      which controls each view shows, its margins and width; the device area
//     Settings.cpp        "VX" and "AD%dF" as the window reads and writes them (Settings.h)
//     MainWindowHost.cpp  what the mixer panes ask of the window and the application
//     Timers.cpp          the timers: fades, the auto-exit countdown, the idle modes, the device
//                         watch, the attention wave and the repaint after sizing (Timers.h)
//     Hooks.cpp           the input hooks that restart the countdown or move the window away
//     Drawing.cpp         the owner-drawn controls and the background
//     Selection.cpp       switching the device, the line and the view, and the device's options
//     Placement.cpp       the stored placements, Flip-Flop, sizing, moves and drags, the system
//                         menu's commands and the first show (Placement.h)
//     MessageHandlers.cpp the frame, the pre-filter of the drawn caption and the glyph buttons,
//                         the identification of instances, the Title bar, Taskbar and On top options
//     QuitWatcher.cpp     the thread that hears Exit All and the uninstaller (QuitWatcher.h), the
//                         window's end, and message boxes asked for by other threads
//     ContextMenu.cpp     the context menu from its tables (MenuTables.h), the Devices submenu's
//                         lines, and the measuring and mnemonics of the window's menus
//     ModePopups.cpp      the popups of the view-mode and operation-mode buttons
#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "app/dialogs/FaceWnd.h"
#include "app/dialogs/InfoHelpWnd.h"
#include "app/main_window/ChildControls.h"
#include "app/main_window/Hooks.h"
#include "app/main_window/MainWindowHost.h"
#include "app/main_window/Placement.h"
#include "app/main_window/QuitWatcher.h"
#include "app/main_window/Settings.h"
#include "app/main_window/Timers.h"
#include "framework/Dialog.h"
#include "library/Dictionary.h"
#include "library/Gdi.h"
#include "library/Handle.h"
#include "library/List.h"
#include "library/String.h"
#include "mixer/AudioDevice.h"
#include "mixer/VolarixMixer.h"

struct NoteKind;
namespace Menus {
class MenuBuilder;
}
class CDestinationLine;
class RegistryKey;

class CVolarixDlg final : public CDialog {
public:
    // `parent` is the application's hidden parent dialog; `mainIcon` points to the application's
    // main icon, which outlives the window.
    CVolarixDlg(CWnd* parent, HICON* mainIcon);
    ~CVolarixDlg() override;

    BOOL OnInitDialog() override;
    // Enter and Esc do nothing in the main window.
    void OnOK() override {}
    void OnCancel() override {}
    // Works the drawn caption buttons and the glyph buttons, and shows the whole of a truncated
    // list entry, before the message goes on.
    BOOL PreTranslateMessage(MSG* message) override;

    // ---- state other parts of the program read
    [[nodiscard]] VolarixMixer::AppearanceMode ViewMode() const noexcept { return view.mode; }
    [[nodiscard]] bool SpinAccelerationSystem() const noexcept { return spinAccelerationSystem; }
    [[nodiscard]] bool IsOnTopChecked() const;
    // The view-mode button, whose width the selection wave of a line's header takes.
    [[nodiscard]] HWND ViewModeButton() const noexcept { return controls.viewMode; }
    // The flags of the Advanced and Extended boxes, each counting while checked and enabled.
    [[nodiscard]] DeviceFlags GetDeviceFlagsFromBoxes() const;

    // ---- views (ViewLayout.cpp)
    // Makes `value` the view mode, or with `decode` the view mode that the settings value
    // `value` holds, shows and hides the controls for it and sets its margins and client width.
    // Only while a device is selected.
    VolarixMixer::AppearanceMode ApplyViewModeLayout(DWORD value, bool decode);
    void SelectAutoExitIndicator();
    // The resizable frame and the size grip follow whether some pane can show more rows.
    void UpdateSizeGrip();
    [[nodiscard]] bool CanAnyDeviceResize() const;
    // Places the pane for the view and moves the window to `windowRect`.
    void LayoutDeviceArea(CAudioDevice& device, const RECT& windowRect);
    // Fits the pane and the bottom row to the client area and repaints.
    void Relayout();

    // ---- devices (Initialisation.cpp)
    // The name of the device in the device list, the menus and the title.
    [[nodiscard]] MStringEx<wchar_t> GetDeviceDisplayName(unsigned device) const;
    void FillDeviceCombo();
    // The pane of the device selected in the device list, or null.
    [[nodiscard]] CAudioDevice* SelectedDevice();

    // ---- timers (Timers.cpp)
    // The main tick with devices, or the device watch without; at the end of initialisation.
    void StartTimers();
    // Every timer of the window, the fade's included; when the window goes.
    void StopTimers();
    // The wave through the view-mode button and the current line's header after a line was
    // chosen: 100 steps of 40 ms, or until the device or the view changes.
    void StartAttentionAnimation();
    void StopAttentionAnimation();
    [[nodiscard]] bool IsAttentionRunning() const noexcept { return timers.attention != 0; }
    // The wave's angle in radians; 0 while it does not run.
    [[nodiscard]] double AttentionPhase() const noexcept;
    // One full repaint 200 ms after the last sizing step; a relayout makes it unnecessary.
    void RestartRepaintTimer();
    void CancelRepaintTimer();

    // ---- the hover popups: the full text of a name, hints such as a value's range, and the
    // device and line while the context menu is open
    [[nodiscard]] CInfoHelpWnd& NamePopup() noexcept { return hoverPopups.name; }
    [[nodiscard]] CInfoHelpWnd& HintPopup() noexcept { return hoverPopups.hint; }
    [[nodiscard]] CInfoHelpWnd& MenuInfoPopup() noexcept { return hoverPopups.menuInfo; }
    // The snapshot that stands in for the window while it is briefly hidden.
    [[nodiscard]] static CFaceWnd& FaceWindow();

    // ---- device, line and view (Selection.cpp)
    // Shows the device selected in the device list with its stored line, options and size;
    // unless `force`, only when it is not shown already.
    void SelectDevice(bool force);
    void SetViewMode(VolarixMixer::AppearanceMode mode);

    // ---- placement (Placement.cpp)
    // The rectangle stored for the current combination of `device`, its line, the view and the
    // options, limited to what the pane can show and kept on a monitor. With `restore` the window
    // goes to the stored place (or to the cursor, or the middle of the screen), else it keeps its
    // place. Loads the heights Flip-Flop moves between.
    [[nodiscard]] RECT RestoreWindowPlacement(const CAudioDevice& device, bool restore);
    // Stores the window's rectangle for the current combination and, unless `closing`, names
    // this window as the one standing there.
    void SaveWindowPlacement(const CAudioDevice& device, bool closing);
    // What every relayout keeps: the heights Flip-Flop moves between, and the placement.
    void RecordHeightAndPlacement(const CAudioDevice& device);
    // Between the pane's full height and the height it came from.
    void FlipFlop();

    // ---- the window's end (MessageHandlers.cpp, QuitWatcher.cpp)
    // The close handler's: the placement stored as closed.
    void SaveClosingPlacement();
    // Shutdown's: every open user dialog is asked to end.
    void CloseUserDialogs();
    // At the end of initialisation.
    void StartQuitWatcher();

    // ---- options (MessageHandlers.cpp); initialisation applies them as well
    void ApplyOnTop();
    // The Agile modes keep the window on top and off the taskbar, with both boxes disabled.
    void PinForAgileMode();
    void OnTaskbarClicked();
    void OnTitleBarClicked();

protected:
    const MessageMap& GetMessageMap() const override;

private:
    // The template's controls that the window uses by handle; the subclassed ones are also
    // bound to the objects in `children`.
    struct Controls {
        HWND activeWindow{}, minimize{}, flipFlop{}, close{};
        HWND deviceCombo{}, nameMap{}, advanced{}, extended{}, bell{};
        HWND lineLabel{}, lineCombo{}, mixerLabel{};
        HWND viewMode{}, onTop{}, titleBar{}, taskbar{}, operation{};
        HWND stopAutoExit{}, indicator{};
    };

    // The subclassed controls; the application reaches the Stop auto-exit box and the indicator
    // through these objects while the window exists.
    struct Children {
        CaptionButton caption;
        std::array<CaptionStatic, 3> captionButtons; // Minimize, Flip-Flop, Close
        std::array<HoverButton, 2> hoverButtons;     // Bell, Name Map
        // The Stop auto-exit box in auto-exit mode, otherwise the operation button.
        IndicatorFollower indicatorCarrier;
        CWnd stopAutoExit; // in the modes without auto-exit, where it does not carry the indicator
        CWnd indicator;
        SizeGrip sizeGrip;
    };

    // What initialisation measures of the template, in client pixels.
    struct LayoutMetrics {
        int initialWindowWidth = 0;
        int initialWindowHeight = 0;
        int templateClientWidth = 0;
        int templateClientHeight = 0;
        int deviceAreaWidth = 0;
        int templateTopMargin = 0;
        int templateBottomMargin = 0;
        // From the bottom row's top to the client's bottom.
        int bottomBandHeight = 0;
        RECT deviceComboRect{};
        RECT deviceArea{};      // where the template puts the device pane
        int modeLabelWidth = 0; // "Mode:" in the view-mode button's font, less one
    };

    // What the current view asks of the window.
    struct ViewLayout {
        VolarixMixer::AppearanceMode mode = VolarixMixer::Standard;
        int requiredClientWidth = 0;
        int topExtra = 0; // margins above and below the pane
        int bottomExtra = 0;
        int minimalMargin = -1; // pixels on each side of the Minimal 1 views, 0 to 7
        HWND indicatorCarrier{};
    };

    // The font one pixel smaller that the bottom row uses, and the fonts it replaced.
    struct BottomRowFont {
        MFont small;
        std::array<std::pair<HWND, HFONT>, 5> replaced{};
    };

    // The events through which other programs reach this window. They live as long as the window
    // object, so the threads that wait on them never find them closed.
    struct SharedEvents {
        MHandle quitAll;
        MHandle dialogEnded; // set when the window ends
        MHandle instanceUninstall;
        MHandle uninstallExitAll;
        MHandle trayIconChange;
    };

    // The three hover popups, each with its margins around the text.
    struct HoverPopups {
        CInfoHelpWnd name{1, 1, 1, 1};
        CInfoHelpWnd hint{4, 2, 3, 2};
        CInfoHelpWnd menuInfo{4, 2, 3, 2};
    };

    // A message held back until the window shows.
    struct DeferredMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    // The heights Flip-Flop moves between: kept by every relayout, loaded with a stored placement.
    struct Heights {
        int flipFlopReturn = 0; // 0: none to return to
        int last = 0;
    };

    // A drag of the window by its client area or its drawn caption.
    struct Drag {
        POINT point{}; // the client point held under the pointer
        HCURSOR previousCursor{};
    };

    // What the window remembers across its minimizing and its shows.
    struct Shows {
        HWND savedFocus{}; // the focus at minimize, given back at restore
        bool firstShow = true;
    };

    // The View Height submenu while the context menu shows it, and the entry last highlighted.
    struct ViewHeightChoice {
        HMENU menu{};
        int count = 1; // 1-based
    };

    // What the pointer does to the drawn controls, which their drawing shows.
    struct PointerLook {
        bool captionButtonPressed = false; // a drawn caption button is held down
        bool overBell = false;             // leave tracking is armed on the Bell button
        bool overNameMap = false;          // and on the Name Map button
    };

    // ---- initialisation (Initialisation.cpp)
    void DecorateSystemMenu();
    void SetWindowIcons();
    void CreateHoverPopups();
    void BindControls();
    void SubclassControls();
    void PlaceTopRow();
    void UseSmallFontInBottomRow();
    void PlaceBottomRow();
    void MeasureLayout();
    void PlaceCaption();
    bool CreateDeviceWindows();
    void ArrangeTabOrder();
    void SetUpForDevices();
    void PrepareIndicator();
    void SetUpOperationMode(Settings stored);
    void GrowForFirstLayout();
    void ApplyStartWindowOptions();
    void RestoreOptionBoxes(const StartSettings& start);
    void QueueStartNotes(bool advancedShown);
    void SetCaptionStyle(bool titleBar);
    void RestoreDeviceOptions(CAudioDevice& device, DeviceFlags flags);
    void ShowDeviceAtStart(CAudioDevice& device, unsigned line);
    void SetUpEmptyWindow();
    void NoteDisplayResolution();
    void BecomeLayered();
    void NudgeLastInput() const;
    void OnDestroy();
    void RestoreBottomRowFont();
    void QueueDeferred(UINT message, WPARAM wParam, LPARAM lParam);
    [[nodiscard]] MStringEx<wchar_t> TitleForView(unsigned device) const;
    // The Stop auto-exit box in auto-exit mode, otherwise the operation button.
    [[nodiscard]] HWND IndicatorCarrierWindow() const;
    LRESULT OnLineSelected(WPARAM line, LPARAM);

    // ---- timers (Timers.cpp)
    void OnTimer(UINT_PTR timerId);
    BOOL OnDeviceChange(UINT event, DWORD_PTR data);
    void OnStopAutoExitClicked();
    // The context menu's Stop auto-exit: flips the box and acts on it.
    void OnStopAutoExitCommand();
    void StepFade();
    bool RunMainTick();
    void CountDown();
    void ReturnWhenPointerLeft();
    void FollowIdleness();
    void GoIdle();
    void ComeBackFromIdle();
    void LeaveEveryMode();
    void HideHoverPopups();
    void ShowIndicator(std::uint32_t value);
    void WatchDeviceCount();
    void StepAttentionAnimation();
    void RedrawViewButtonAndDevice();
    void RepaintAfterSizing();

    // ---- drawing (Drawing.cpp)
    void OnDrawItem(int controlId, DRAWITEMSTRUCT& item);
    BOOL OnEraseBkgnd(HDC dc);
    LRESULT OnActivateApp(WPARAM active, LPARAM thread);
    void DrawViewModeButton(const DRAWITEMSTRUCT& item);
    void DrawOperationButton(const DRAWITEMSTRUCT& item);
    void DrawGlyphButton(const DRAWITEMSTRUCT& item, bool bell);
    void DrawCaptionButton(const DRAWITEMSTRUCT& item, int controlId);
    void DrawActiveWindowLabel(const DRAWITEMSTRUCT& item);
    void DrawIndicator(const DRAWITEMSTRUCT& item);

    // ---- the window's end (Initialisation.cpp)
    void OnClose();
    void Shutdown();
    LRESULT OnPrematureQuit(WPARAM, LPARAM);

    // ---- device, line and view (Selection.cpp)
    void ShowTitleForView(unsigned device);
    void OnDeviceComboSelEndOk();
    void OnLineComboSelEndOk();
    LRESULT OnLineChosen(WPARAM, LPARAM line);
    LRESULT OnEntriesCreated(WPARAM, LPARAM);
    void FocusCurrentEntries(CAudioDevice& device);
    void ShowNoteIfEnabled(const NoteKind& kind);
    void OnAdvancedClicked();
    void OnExtendedClicked();
    void OfferAdvancedNote();
    void ApplyDeviceOptions(CAudioDevice& device);
    void OpenSoundsApplet();

    // ---- placement (Placement.cpp)
    [[nodiscard]] int WindowWidthForView() const;
    [[nodiscard]] HeightLimits HeightLimitsOf(const CAudioDevice& device) const;
    [[nodiscard]] bool IsAnotherInstanceAt(const RegistryKey& key, const RECT& rect) const;
    [[nodiscard]] RECT KeepOnMonitors(RECT rect, bool besideAnother, HeightLimits limits) const;
    void OnSizing(UINT edge, RECT& rect);
    void OnGetMinMaxInfo(MINMAXINFO& limits);
    void OnMove(int x, int y);
    void OnMoving(UINT edge, RECT& rect);
    void KeepPopupsWithWindow();
    void OnLButtonDown(UINT flags, POINT at);
    LRESULT OnChildLButtonDown(WPARAM flags, LPARAM pressedAt);
    void OnMouseMove(UINT flags, POINT at);
    void OnLButtonUp(UINT flags, POINT at);
    void BeginDrag(POINT at);
    [[nodiscard]] bool IsDragging() const;
    void EndDrag();
    void RestoreDragCursor();
    void OnCaptureChanged(HWND newCapture);
    LRESULT OnCaptureChangedNotify(WPARAM, LPARAM);
    void OnMoveCommand();
    void OnSysCommand(UINT command, LPARAM);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnShowWindow(BOOL show, UINT status);

    // ---- message handlers (MessageHandlers.cpp)
    LRESULT OnNcHitTest(POINT at);
    BOOL OnSetCursor(HWND window, UINT hitTest, UINT mouseMessage);
    void OnInitMenu(HMENU menu);
    LRESULT OnCommunicationMessage(WPARAM command, LPARAM argument);
    BOOL OnCopyData(HWND sender, COPYDATASTRUCT& data);
    [[nodiscard]] DWORD OnCommunicationRequest(DWORD command, DWORD argument) const;
    [[nodiscard]] bool IsCaptionButton(HWND window) const;
    void TrackCaptionButton(const MSG& message);
    void RunCaptionButton(HWND button);
    void OnMinimizeCommand();
    void TrackGlyphButton(HWND window);
    LRESULT OnMouseLeftControl(WPARAM, LPARAM button);
    void OfferWholeListEntry(HWND window);
    void OfferWholeText(HWND combo, const MStringEx<wchar_t>& listed, const MStringEx<wchar_t>& whole);
    void OnComboDropDown();
    void ShowSystemSoundMenu();
    LRESULT OnBeepRequest(WPARAM beepType, LPARAM);
    void OnMenuSelect(UINT item, UINT flags, HMENU menu);
    void OnOnTopClicked();
    LRESULT OnHideWindow(WPARAM, LPARAM hide);
    void HideBehindSnapshot();
    void ShowAgain();

    // ---- quit watcher (QuitWatcher.cpp)
    LRESULT OnShutdownRequest(WPARAM, LPARAM);
    void OnEndSession(BOOL ending);
    LRESULT OnShowMessageBox(WPARAM text, LPARAM flags);

    // ---- views (ViewLayout.cpp)
    void ShowControlsForView();
    void PlaceListsForView();
    void PlaceBottomRowAt(const RECT& client);
    void SetViewModeButtonText();
    void OnSize(UINT type, int width, int height);

    HICON* mainIcon;
    SharedEvents events;
    QuitWatcher quitWatcher; // after the events it watches, so that it goes first
    // The devices the mixer had when the window was made; the enumeration goes up to it.
    UINT devicesAtStart;
    MList<CAudioDevice> devices; // index = place in the device list
    Controls controls;
    Children children;
    LayoutMetrics metrics;
    ViewLayout view;
    BottomRowFont bottomRowFont;
    SettingsAccess settings;
    MainWindowHost host;
    HoverPopups hoverPopups;

    Dictionary<VolarixMixer::AppearanceMode, MStringEx<wchar_t>> viewModeNames;
    Dictionary<VolarixMixer::OperationMode, MStringEx<wchar_t>> operationModeNames;

    bool useUserNames = false;           // "VX" bit 20
    bool spinAccelerationSystem = false; // "VX" bit 22
    int currentDevice = -1;              // the pane shown, by its place in the device list
    // While set, moves and sizes are not handled: from construction to the end of initialisation,
    // and while the caption style changes.
    bool captionStyleSwitching = true;
    RECT deviceAreaRect{}; // the window rectangle the last layout chose

    HMENU systemMenu{};
    MList<MBitmap> menuBitmaps; // the system menu's pictures, for the window's life
    MList<DeferredMessage> deferred;

    MHandle aboutSemaphore;      // one About box at a time
    MHandle messageBoxSemaphore; // one requested message box at a time
    bool volumeAppletPresent = false;

    WindowTimers timers;
    InputHooks inputHooks; // from the end of initialisation to the window's end
    PointerLook pointerLook;
    Heights heights;
    Drag drag;
    Shows shows;
    ViewHeightChoice viewHeight;
    unsigned nextSoundClick = 0;  // of the Bell button's twelve
    int deferredNotesShowing = 0; // held-back notes on screen

    // ---- menus (ContextMenu.cpp, ModePopups.cpp)
public:
    // The context menu at `at` (screen; (-1, -1) over the focused window) for `requester`, which
    // the Help submenu's "Beneath the Click" then describes. `hoverControl`, when given, loses its
    // hover look first, and `idleFlag` is set to say so. Returns once the menu has closed; a menu
    // asked for while another is open is refused.
    void ShowContextMenu(HWND requester, POINT at, HWND hoverControl, bool* idleFlag);

private:
    // Whether a submenu that its table names goes into the menu.
    enum class SubmenuEntry { Omitted, Enabled, Greyed };
    struct MenuEntry; // a row of a menu's table
    void OnContextMenu(HWND window, POINT at);
    LRESULT OnShowContextMenuRequest(WPARAM, LPARAM window);
    void OnMeasureItem(int controlId, MEASUREITEMSTRUCT& item);
    LRESULT OnMenuChar(UINT character, UINT menuType, HMENU menu);
    void OnDeviceCommand(UINT id);
    void ShowActiveWindowInfo();
    void ShowViewModeMenu();
    void ShowOperationModeMenu();
    void TrackModePopup(HMENU menu, UINT flags, POINT at);
    [[nodiscard]] RECT DeviceFrameRect();
    [[nodiscard]] bool ShowsDevicesSubmenu() const;
    [[nodiscard]] bool IsMenuEntryShown(const MenuEntry& entry) const;
    void BuildContextMenu(Menus::MenuBuilder& builder);
    void AppendMenuEntries(Menus::MenuBuilder& builder, std::span<const MenuEntry> entries);
    void AppendSubmenu(Menus::MenuBuilder& builder, const MenuEntry& entry);
    SubmenuEntry FillViewSubmenu(Menus::MenuBuilder& builder);
    SubmenuEntry FillStyleSubmenu(Menus::MenuBuilder& builder);
    SubmenuEntry FillAutoExitSubmenu(Menus::MenuBuilder& builder);
    SubmenuEntry FillOperationSubmenu(Menus::MenuBuilder& builder);
    SubmenuEntry FillDevicesSubmenu(Menus::MenuBuilder& builder);
    SubmenuEntry FillCustomizeSubmenu(Menus::MenuBuilder& builder);
    SubmenuEntry FillArrangeSubmenu(Menus::MenuBuilder& builder);
    SubmenuEntry FillBuddySubmenu(Menus::MenuBuilder& builder);
    SubmenuEntry FillViewHeightSubmenu(Menus::MenuBuilder& builder);
    SubmenuEntry FillMarginsSubmenu(Menus::MenuBuilder& builder);
    SubmenuEntry FillTrayIconSubmenu(Menus::MenuBuilder& builder);
    SubmenuEntry FillAutoStartSubmenu(Menus::MenuBuilder& builder);
    SubmenuEntry FillRestoreSubmenu(Menus::MenuBuilder& builder);
    SubmenuEntry FillHelpSubmenu(Menus::MenuBuilder& builder);

    // ---- commands (Commands.cpp, Options.cpp)
    // Each takes the device and line when it runs, as the lists are then.
    CDestinationLine* CurrentLineWithRows();
    void OnViewModeCommand(UINT id);
    void OnOperationModeCommand(UINT id);
    void SetOperationMode(VolarixMixer::OperationMode mode);
    void OnToggleCommand(UINT id);
    void OnToggleTitleBarCommand();
    void OnToggleTaskbarCommand();
    void OnToggleOnTopCommand();
    LRESULT OnSetOnTop(WPARAM onTop, LPARAM);
    void OnBuddyAccelerationCommand(UINT id);
    void SetBuddyAcceleration(bool system);
    void OnMarginCommand(UINT id);
    void SetMinimalMargin(unsigned margin);
    void OnArrangeEntriesCommand(UINT id);
    void OnViewHeightCommand();
    void OnFlipFlopCommand();
    void OnSizeCommand();
    void OnExitCommand();
    void OnBeep();
    void RestoreAllSettings();
    void EnableNotificationDialogs();
    void PostNextDeferred();
    LRESULT ShowDeferredNote(WPARAM noteClass, LPARAM params);
    LRESULT OnFirstShow(WPARAM, LPARAM);
    void OnAbout();
    void OnNameMap();
    void OnHelpTopic();
    void OnHelpBeneathClick();
    BOOL OnHelpInfo(HELPINFO& help);
    LRESULT OnHelpRequest(WPARAM, LPARAM);
    // The options kept outside the program.
    void SetTrayIconChoice();
    void ToggleWindowsVolumeIcon();
    void ToggleAutoStart();
    void ShowStorageFailedNote();

    // The held-back notes come one at a time, each after the one before has closed.
    struct HeldBackNotes {
        bool noteOnItsWay = false; // posted, not yet shown
    };
    HeldBackNotes heldBack;
    // The window whose help "Beneath the Click" shows: what the context menu was last opened
    // for, when that has a help id of its own; set by the menu.
    HWND rightClickHelpWindow{};
};

// What the window's frame adds to a client rectangle with its current styles.
[[nodiscard]] SIZE GetFrameSize(HWND window);

// The application's operation mode as "VX" bits 10-12 keep it; a mode above 5 becomes Fixed.
[[nodiscard]] DWORD EncodeOperationMode();
// Makes the mode that the settings value holds the application's operation mode.
VolarixMixer::OperationMode DecodeOperationMode(Settings settings);

// The help topic of a context-help request on a window or an item of the window's menus.
[[nodiscard]] DWORD HelpTopicOf(const HELPINFO& help);
// What the context menu shows of the options kept outside the program: the system's volume icon
// (null when its setting cannot be read) and the server's start with Windows.
[[nodiscard]] std::optional<bool> IsWindowsVolumeIconShown();
[[nodiscard]] bool IsAutoStartOn();
