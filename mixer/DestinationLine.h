#pragma once
// The window of one destination line of a device, such as the speakers or the recording side of
// a sound card: a header row (selected-line marker, the destination's name, the titles of the
// switch, number and balance columns, the arrange button) above the line's entries window, which
// the line owns, creates, and rebuilds when the entries ask for it. The line keeps the
// arrangement of its rows, reports clicks and choices to its device and the main window, and
// sizes its header columns from the layout its rows report.
//
// The window and its header are in DestinationLine.cpp; the owner drawing of the marker, the name
// and the arrange button, and the arrange popup, in DestinationLineHeader.cpp.
#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "framework/Dialog.h"
#include "library/String.h"
#include "mixer/Arrangement.h"
#include "mixer/DestinationLineEntries.h"
#include "mixer/VolarixMixer.h"

// The heights a line needs, in pixels, each with the entries window's border and a margin of 2.
struct LineHeights {
    int full = 0;    // the header and every row
    int rows = 0;    // every row, no header
    int minimum = 0; // the header and the first two rows
    int oneRow = 0;  // the first row, no header
};

namespace LineHeader {

inline constexpr wchar_t kEllipsis = L'\x2026';

// The text a label too narrow for `name` shows: the last word replaced by an ellipsis, one word
// at a time, while the text is wider than `available` and still holds a blank. A single word
// that does not fit stays whole, and the label cuts it.
MStringEx<wchar_t> ShortenToWidth(const MStringEx<wchar_t>& name, int available,
                                  const std::function<int(const MStringEx<wchar_t>&)>& widthOf);

// The wave that runs through the marker and the name of the line just chosen. The main window's
// animation advances `phase` from 0 to about 8π; the swing of each colour channel around the
// button face rises from 0 to at most 40 levels and back, and the wave travels to the right
// with the phase. `referenceWidth` is the width of one period twice over.
class Wave {
public:
    Wave(COLORREF base, double phase, unsigned referenceWidth);
    // The colour of the pixel column `distance` pixels left of the wave's right end.
    COLORREF At(int distance) const;

private:
    double base_[3];
    double amplitude_[3];
    double frequency_;
    double phase_;
};

// How long the user has to be idle for the idle bar of the fading modes to be full.
inline constexpr DWORD kIdleBarFullMs = 5000;
// How many pixels of a bar `barWidth` wide the idle time fills; the bar stays full however long
// the user is away.
int IdleBarLength(DWORD idleMs, int barWidth);

// Nine pixels in a small triangle from `x` to `x` + 4 that points down from its wide row `y`, or
// up to its tip at `y` - 1.
void DrawSortArrow(HDC dc, COLORREF colour, int x, int y, bool down);

} // namespace LineHeader

class CDestinationLine : public CDialog {
public:
    // The device owns the mixer id and outlives the line.
    CDestinationLine(const unsigned long* mixerId, unsigned long destinationIndex);
    ~CDestinationLine() override;

    // Creates the line as a child of its device at `placement`, hidden until the device shows its
    // lines; the entries are built on the way.
    BOOL Create(CWnd& device, const RECT& placement);

    // Marks the line as the device's selected line and repaints the marker and the name.
    bool SetSelected(bool selected);
    // The text of the name label: the destination's name shortened to fit the label; the device
    // gives twins their numbers.
    const MStringEx<wchar_t>& SetDisplayName(MStringEx<wchar_t> name);
    void SetFullName(MStringEx<wchar_t> name) { fullName = std::move(name); }
    const MStringEx<wchar_t>& DisplayName() const { return displayName; }
    // The whole name, twins numbered, as the main window's line list and menu show it.
    const MStringEx<wchar_t>& FullName() const { return fullName; }
    // The destination's name as the mixer gives it, which the name label's popup shows.
    MStringEx<wchar_t> GetDestinationName() const;

    // Shows or hides the header for the main window's view mode, and places the entries for it.
    void ShowHeaderForView();
    void ApplyAdvancedOption(bool advanced, bool extended);
    void ApplyExtendedOption(bool extended);

    // Makes the criterion the first, reverses its direction, stores the arrangement and re-sorts.
    void Arrange(VolarixMixer::MixerSortCriteria criterion);
    // Appends the five criteria in criterion order, each with its current direction; returns the
    // first criterion of the arrangement.
    VolarixMixer::MixerSortCriteria GetCriteriaFlags(SortCriteria& flags) const;

    // Repaints the marker and the name at once, as the selection animation needs on every tick.
    void RedrawSelectionMarks();

    // The answer of the owner-drawn popup menus to a typed mnemonic, or nothing when no item has
    // it and the message's default processing should answer. The main window's WM_MENUCHAR uses
    // it too.
    static std::optional<LRESULT> AnswerMenuChar(UINT character, UINT menuType, HMENU menu);

    const RECT& Placement() const { return placement; }
    void SetPlacement(const RECT& rect) { placement = rect; }
    LineHeights Heights() const { return heights; }
    CDestinationLineEntries& Entries() { return entries; }
    const CDestinationLineEntries& Entries() const { return entries; }
    // The marker carries the auto-exit indicator in the Minimal 2 view.
    HWND MarkerWindow() const;
    bool IsSelected() const { return selected; }

    BOOL PreTranslateMessage(MSG* message) override;

protected:
    BOOL OnInitDialog() override;
    const MessageMap& GetMessageMap() const override;

private:
    // A header control whose messages the line changes: the marker and the arrange button paint
    // their whole face, so they never erase; the arrange button tells the line when the mouse has
    // left it, to end its hover look; the name label repaints when it loses the capture of a click.
    class HeaderControl final : public CWnd {
    public:
        enum Behaviour : unsigned { KeepsBackground = 1, ReportsMouseLeave = 2, RepaintsOnCaptureLoss = 4 };
        HeaderControl(unsigned behaviour_, HWND line_) : behaviour(behaviour_), line(line_) {}

    protected:
        const MessageMap& GetMessageMap() const override;

    private:
        BOOL OnEraseBkgnd(HDC dc);
        void OnMouseLeave();
        void OnCaptureChanged(HWND newCapture);

        unsigned behaviour;
        HWND line;
    };

    void BindControls();
    void UnbindControls();

    // Building the entries
    LRESULT RecreateEntries(WPARAM, LPARAM requested);
    void ReleaseCaptureInEntries();
    void ResetHeaderPlaces();
    EntryColumns HeaderColumns() const;
    void CentreTitleOver(int titleId, int columnLeft, int columnWidth);
    int FitNameLabel();
    void PlaceMarkerAndTitles(const EntryColumns& columns, int textHeight);
    void ComputeHeights(int headerBottom);

    // Header for the view
    bool IsHeaderHidden() const;
    void PlaceHeader(int width, int height);
    void ShowArrangeButtonForRows();

    // Input
    void OnNameLabelMessage(const MSG& message);
    void ShowFullNamePopup(HWND label);
    void SendChildButtonDown(UINT flags, POINT screenPoint);
    void StartMovingMainWindow();
    void OnMarkerClicked();
    LRESULT OnRepaintHeader(WPARAM, LPARAM control);
    LRESULT OnInfoPopupAction(WPARAM, LPARAM action);
    void OnLButtonDown(UINT flags, POINT at);
    void OnContextMenu(HWND window, POINT at);
    LRESULT OnMenuChar(UINT character, UINT menuType, HMENU menu);
    void OnArrangeByName() { Arrange(VolarixMixer::SortByName); }
    void OnArrangeBySwitch() { Arrange(VolarixMixer::SortBySwitch); }
    void OnArrangeByFader() { Arrange(VolarixMixer::SortByFader); }
    void OnArrangeByBalance() { Arrange(VolarixMixer::SortByBalance); }
    void OnArrangeByDriverOrder() { Arrange(VolarixMixer::SortByDriverOrder); }
    HWND HeaderControlOf(VolarixMixer::MixerSortCriteria criterion) const;
    void OnSize(UINT type, int width, int height);
    void OnDestroy();

    // Painting and the arrange popup (DestinationLineHeader.cpp)
    BOOL OnEraseBkgnd(HDC dc);
    void OnDrawItem(int controlId, DRAWITEMSTRUCT& item);
    void OnMeasureItem(int controlId, MEASUREITEMSTRUCT& item);
    void DrawNameLabel(const DRAWITEMSTRUCT& item) const;
    void DrawMarker(const DRAWITEMSTRUCT& item) const;
    void DrawArrangeButton(const DRAWITEMSTRUCT& item) const;
    void DrawWave(HDC dc, const RECT& area, int distanceAtRight) const;
    void DrawIdleBar(HDC dc, const RECT& marker) const;
    bool IsWaveRunning() const;
    void OnArrangeButton();

    MStringEx<wchar_t> displayName;
    MStringEx<wchar_t> fullName;
    const unsigned long* mixerId;
    unsigned long destinationIndex;
    long sourcesMode = 1; // the entries window sets 0 for a destination it shows as a selector list
    bool selected = false;
    RECT placement{-1, -1, -1, -1};
    int rowsWidth = 0; // the width the entries window was first built with
    LineHeights heights;
    RECT nameRect{}; // the template's places of the name and the column titles
    RECT switchRect{};
    RECT numberRect{};
    RECT balanceRect{};
    std::array<std::unique_ptr<HeaderControl>, 3> subclassed; // marker, arrange button, name label
    bool controlsBound = false;
    bool arrangeButtonIdle = true; // the mouse is not tracked over the arrange button
    bool arrangePopupOpen = false;
    bool rebuildWaiting = false; // the entries asked for a rebuild while the arrange popup was open
    SortCriteria criteria;
    CDestinationLineEntries entries;
    // Gone with the line: code that runs after a menu loop, in which the line may have been
    // destroyed, asks a weak pointer to it first.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
