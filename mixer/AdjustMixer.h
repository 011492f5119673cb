#pragma once
// One fader row: a child dialog that shows one entry of a destination line (its name, its switch,
// its position as a number with a spin button and as a coloured bar, and the balance of its first
// two channels) and lets the user change it with the mouse, the wheel and the keyboard.
//
// The row never calls the mixer. Every change goes to its record's owner (`MixerControl`), and
// the row shows the result only when the owner has re-read the control after the mixer's change
// notification and sent UM_REFRESH_ENTRY, or given the row a fresh record (ReplaceItem). The row
// owns its record.
//
// Model and controls are in AdjustMixer.cpp, input in AdjustMixerInput.cpp, drawing in
// AdjustMixerDrawing.cpp.
#include <windows.h>

#include <commctrl.h>

#include <array>
#include <memory>

#include "framework/Dialog.h"
#include "framework/SubclassedControl.h"
#include "library/Gdi.h"
#include "library/List.h"
#include "library/String.h"
#include "library/StructArray.h"
#include "mixer/MixerHost.h"
#include "mixer/MixerItem.h"
#include "mixer/VolarixMixer.h"

class MixerControl;
class RowCanvas;

// Names an entry that has none of its own after its control type: "Volume All", "Mute All".
void AppendControlLabel(DWORD controlType, MixerItem& item);

class CAdjustMixer : public CDialog {
public:
    // The row takes the record and becomes what its owner is asked about. `openMenuSlot` is
    // where the row notes its open value menu for the owner; `themedControls` says that visual
    // styles draw the spin button.
    CAdjustMixer(MixerControl* owner, std::unique_ptr<MixerItem> record, HMENU* openMenuSlot,
                 bool themedControls);
    ~CAdjustMixer() override;

    // Creates the row's window, hidden, inside the entries window.
    BOOL Create(CWnd& parent);

    // Sizes and places the controls under the line's header columns (the row's client pixels)
    // and shows the row; returns the row's height. Reports the width of the spin, value box and
    // volume bar together, and where the balance button stands.
    int LayoutControls(int labelLeft, int switchLeft, int switchWidth, int numberLeft, int rightEdge,
                       int& numberWidth, int& balanceLeft, int& balanceWidth);
    // Horizontal placement for the view: the "Minimal 1 Faders" view pushes the row's left part
    // out of the line and has no balance.
    void PlaceInRow(VolarixMixer::AppearanceMode viewMode);
    // The main window's spin acceleration option: the spin's whole table, or its first step only.
    void ApplySpinAcceleration();
    // Shows a freshly read record of the same entry in place of the current one.
    void ReplaceItem(std::unique_ptr<MixerItem> fresh, MixerControl* owner);
    // Tints the row for a while; the entries window redraws it.
    void Highlight(UINT milliseconds);

    // The two channel values that the balance input hands to the owner, first channel first.
    class MListCreateAccelFrom2 : public MList<unsigned long> {
    public:
        MListCreateAccelFrom2(unsigned long first, unsigned long second) {
            Emplace(first);
            Emplace(second);
            BuildIndex();
        }
    };

    MixerItem& Item() { return *item; }
    const MixerItem& Item() const { return *item; }
    // The spin's own acceleration table, as read when the row was set up.
    const MMemoryPH<UDACCEL, 0>& SpinAccelerationTable() const { return spinAccelTable; }

    BOOL PreTranslateMessage(MSG* message) override;

    // How much of a control's text the row reads: the value box holds three digits, a name is
    // shown in full up to this length.
    static constexpr int kValueTextLimit = 40;
    static constexpr int kNameTextLimit = 100;

protected:
    BOOL OnInitDialog() override;
    const MessageMap& GetMessageMap() const override;

private:
    // The row's subclassed controls: each has a window procedure of the row's, named for it.
    using RowControl = CSubclassedControl<CAdjustMixer>;
    // The spin button; without visual styles the row paints it in its own colours.
    class ValueSpin : public RowControl {
    public:
        explicit ValueSpin(CAdjustMixer& row) : RowControl(row, &CAdjustMixer::SpinProc) {}
        BOOL Attach(HWND spin);
        // The spin's own painting, into `dc`.
        void PaintOwn(HDC dc);

    private:
        WNDPROC ownProcedure_{};
    };

    // Model and controls
    void BindControls();
    void SetContextHelpIds();
    void SetUpValueControls();
    void ReadSpinAcceleration();
    void EnableControls();
    void SubclassControls();
    LRESULT SwitchButtonProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT VolumeBarProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT BalanceButtonProc(UINT message, WPARAM wParam, LPARAM lParam);
    void SetValueText(const wchar_t* text);
    void ShowPosition();
    void UpdateValueText();
    MStringEx<wchar_t> PositionText() const;
    bool ShowsOnlyName() const;
    static MStringEx<wchar_t> ReadText(HWND window, int limit);
    LRESULT OnRefreshEntry(WPARAM, LPARAM part);
    void OnSwitchClicked();
    void OnDestroy();
    MixerControl& Owner() const;
    HWND Control(int id) const;
    bool HasFader() const { return item->HasFader(); }
    bool IsStereo() const { return item->ChannelValueCount() > 1; }

    // Input
    bool HoldsCapture(HWND control) const;
    bool PreTranslateLabel(const MSG& message);
    bool PreTranslateVolumeBar(const MSG& message);
    bool PreTranslateBalanceMouse(const MSG& message);
    bool PreTranslateBalanceKeys(const MSG& message);
    bool PreTranslateValueEdit(const MSG& message);
    void SetBalanceFromMouse(LPARAM at);
    void ApplyPosition(DWORD position);
    void ApplyMarker();
    void EnsureVisible();
    void FocusFirstControl();
    void OnEditUpdate();
    void ShowRangeNote();
    void OnEditKillFocus();
    void OnEditSetFocus();
    void OnLabelClicked();
    void OnLabelDoubleClicked();
    void OnLButtonDown(UINT flags, POINT at);
    void OnLButtonDblClk(UINT flags, POINT at);
    BOOL OnMouseWheel(UINT flags, short delta, POINT at);
    void OnTimer(UINT_PTR timerId);
    void EndHighlight();
    void OnContextMenu(HWND window, POINT at);
    LRESULT OnInfoPopupAction(WPARAM, LPARAM action);
    LRESULT EditProc(UINT message, WPARAM wParam, LPARAM lParam);
    void ShowValueMenu(POINT at);
    void RunValueCommand(UINT command);

    // Drawing
    BOOL OnEraseBkgnd(HDC dc);
    void OnPaint();
    void OnDrawItem(int controlId, DRAWITEMSTRUCT& item);
    void DrawName(const DRAWITEMSTRUCT& draw);
    void DrawSwitch(const DRAWITEMSTRUCT& draw);
    void DrawVolumeBar(const DRAWITEMSTRUCT& draw);
    void DrawBalance(const DRAWITEMSTRUCT& draw);
    void DrawBalanceHalves(RowCanvas& canvas, const RECT& band, bool active);
    void DrawMarker(RowCanvas& canvas, const RECT& bounds, const RECT& band);
    enum class ChannelOrder { Equal, FirstLouder, SecondLouder };
    ChannelOrder Order() const;
    void AfterFocusDrawing(const DRAWITEMSTRUCT& draw);
    RECT LevelBand(const RECT& control);
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT type);
    void OnSysColorChange();
    LRESULT SpinProc(UINT message, WPARAM wParam, LPARAM lParam);
    void PaintSpin();
    void ResetBackground(COLORREF colour);

    MixerHost& host;
    std::unique_ptr<MixerItem> item;
    HWND rowWindow{}; // the record points here to reach the row
    HWND labelWindow{};
    int nameHeight = 0; // of the name label as the template makes it; the row is a little higher
    HWND switchWindow{};
    RowControl valueEdit{*this, &CAdjustMixer::EditProc};
    ValueSpin valueSpin{*this};
    RowControl switchButton{*this, &CAdjustMixer::SwitchButtonProc};
    RowControl volumeBar{*this, &CAdjustMixer::VolumeBarProc};
    RowControl balanceButton{*this, &CAdjustMixer::BalanceButtonProc};
    DWORD balanceCentre = 0; // x of the balance button's centre
    DWORD balanceMarker = 0; // x of the balance marker in the balance button
    MMemoryPH<UDACCEL, 0> spinAccelTable;
    HMENU* openMenuSlot;
    int updateDepth = 0;  // nested changes of the value box's text that the row makes itself
    HWND refocusWindow{}; // gets the focus back once a typed value has been applied
    bool nameTruncated = false;
    bool themedControls;
    COLORREF backgroundColour = 0;
    MBrush backgroundBrush;
    UINT_PTR highlightTimer = 0;
    bool valueMenuOpen = false;
    std::array<HWND, 6> childWindows{}; // left to right: name, switch, spin, value, volume, balance
    // The height of the level band, as measured for the value box's font.
    struct {
        HFONT font{};
        int height = 0;
    } levelBand;
    // Lives as long as the row: a handler that runs a nested loop (the value menu) keeps a weak
    // reference to learn whether the row survived it.
    std::shared_ptr<const bool> alive = std::make_shared<const bool>(true);
};
