#pragma once
// The entries area of one destination line: a scrolling child below the line's header that
// holds one fader row per entry of the destination. It opens its own mixer handle, so that the
// mixer's change notifications for the device come here; reads the destination and shows it in
// one of two ways; keeps its rows in step with the mixer; and is the `MixerControl` through which
// its rows change the mixer.
//
// Sources mode (no selector on the destination, as on a playback line): a row for the
// destination's own volume and mute, then rows for each source line and further control.
// List mode (a selector, as on a recording line): rows for the destination's own controls, then
// one row per selector item, whose switch picks the item, each followed by the rows of its line.
//
// Where the mixer no longer matches the rows (items came or went, names or ids changed, a read
// failed), the window asks its line to destroy and rebuild it (UM_RECREATE_ENTRIES).
#include <windows.h>

#include <mmsystem.h>

#include <optional>

#include "framework/Dialog.h"
#include "library/List.h"
#include "library/String.h"
#include "mixer/Arrangement.h"
#include "mixer/Mixer.h"
#include "mixer/MixerControl.h"
#include "mixer/VolarixMixer.h"

class CAdjustMixer;
struct MixerItem;

// The columns that a line's header and its rows share, in the line's client coordinates. The
// line gives the first four; the rows' layout gives the rest.
struct EntryColumns {
    int labelLeft = 0;
    int switchLeft = 0;
    int numberLeft = 0;
    int switchWidth = 0;
    int numberWidth = 0;  // out: spin, value box and volume bar together
    int balanceWidth = 0; // out
    int balanceLeft = 0;  // out
};

// How often each control was used, by control id.
using UsageTable = MList<Pair<unsigned long, unsigned short>>;

// How often a row was used: the count of its fader, plus in list mode that of the selector
// (`listControlId`), otherwise that of its switch. An id the table lacks counts 0.
unsigned long UsageCountOf(const UsageTable& usage, const MixerItem& item,
                           std::optional<unsigned long> listControlId);

class CDestinationLineEntries : public CDialog, public MixerControl {
public:
    // The line owns the three variables: the mixer device id, the destination index, and the
    // presentation this window chooses (1 sources mode, 0 list mode).
    CDestinationLineEntries(const unsigned long* mixerId, const unsigned long* destinationIndex,
                            long* listMode);
    ~CDestinationLineEntries() override;

    // Creates the window inside the line at `area` (line client coordinates), builds the rows,
    // sorts them by `criteria` and lays them out under the line's header columns. Returns the
    // destination's name; empty when the window could not be created or the program is closing.
    MStringEx<wchar_t> CreateEntriesWindow(CWnd& line, EntryColumns& columns, const SortCriteria& criteria,
                                           const RECT& area);

    // Orders the rows by the criteria; the destination's own rows always come first. Unless
    // `noPlacement`, also moves the shown rows into the new order and redraws.
    virtual void SortEntries(const SortCriteria& criteria, bool noPlacement);

    // The record of the first row whose name is exactly `text`, or null.
    MixerItem* FindItemByName(const wchar_t* text) const;
    // More than one row, or one with a fader or a switch.
    bool HasUsefulEntries() const;
    std::uint32_t RowCount() const { return rows.GetCount(); }
    const MStringEx<wchar_t>& DestinationName() const { return destinationName; }

    // Layout results in pixels: one row's height, the bottom of all shown rows, of the first two,
    // of the first one (scrolled to the top).
    int EntryHeight() const { return entryHeight; }
    int ContentHeight() const { return contentHeight; }
    int TwoEntriesHeight() const { return twoEntriesHeight; }
    int OneEntryHeight() const { return oneEntryHeight; }

    // Shows the rows of the levels that the Advanced and Extended options admit and stacks them.
    void ShowEntriesByLevel(bool advanced, bool extended);
    bool HasAdvancedEntries() const;
    bool HasExtendedEntries() const;
    // Places every row horizontally for the view.
    void PlaceStrips(VolarixMixer::AppearanceMode viewMode);
    // How many rows fit the client height wholly, and at least partly; false without rows.
    bool GetViewCapacity(int& whole, int& partly) const;
    // The client height and one row's height; false without rows.
    bool GetEntryHeight(int& clientHeight, int& rowHeight) const;
    int CountVisibleEntries() const;
    // The focus to the first shown row that can take it (never an unpicked selector item).
    void SetInitialFocus();
    // The main window's spin acceleration option, for every row's spin button.
    void ApplyBuddyAcceleration();
    // Ends drags and menus of the window and its rows before the main window fades or hides.
    void CancelModes();

    // MixerControl
    bool ToggleSwitch(MixerItem& item) override;
    bool SetFaderValues(MixerItem& item, const MList<unsigned long>& values) override;
    bool IsEntryActive(const MixerItem& item) override;
    void InvalidateDependentEntries(const MixerItem& item) override;
    bool IsBeforeInDriverOrder(const MixerItem& a, const MixerItem& b, bool direction) override;
    unsigned long GetUsageCount(const MixerItem& item) override;

protected:
    BOOL OnInitDialog() override;
    const MessageMap& GetMessageMap() const override;

private:
    using RowGroup = Pair<CAdjustMixer*, MList<CAdjustMixer*>>;
    // What reading a line for entries found: it could not be read, it has nothing to adjust, or
    // it gave records.
    enum class Collected { Failed, NoEntries, Entries };
    // Raised where a line change on a list-mode destination no longer fits the rows.
    struct RecreateLineException {};
    // Timer that retries a rebuild which had to wait for a row's menu or drag.
    static constexpr UINT_PTR kRebuildTimer = 1;

    // Building
    bool BuildEntries();
    bool BuildSourcesMode(const MIXERLINEW& destination);
    // The records of the destination's own line and of each of its sources, in driver order.
    bool CollectSources(const MIXERLINEW& destination, MList<MixerItem>& items);
    bool BuildListMode(const MIXERLINEW& destination, const std::vector<MIXERCONTROLW>& controls);
    Collected CollectLineItems(MixerItem* parent, unsigned long lineId, MList<MixerItem>& items, bool labels);
    // A switch's values; one whose channels disagree is turned off in the mixer and read as off.
    bool ReadSwitchValues(const Mixer::ControlShape& shape, std::vector<DWORD>& values);
    static void SetItemState(MixerItem& record, const Mixer::ListControl& selector, DWORD item);
    // A single-select list with no pick or several gets its first item picked.
    void PickFirstItemIfNeeded(Mixer::ListControl& selector);
    CAdjustMixer& AddRow(std::unique_ptr<MixerItem> record);
    void AddRows(MList<MixerItem>& items, MList<CAdjustMixer*>* alsoIn);
    void FormGroups();
    void CreateRowWindows();
    void DropRows();
    void OnDestroy();

    // Changes reported by the mixer
    LRESULT OnMixerControlChange(WPARAM mixer, LPARAM controlId);
    LRESULT OnMixerLineChange(WPARAM mixer, LPARAM lineId);
    bool RereadSelector();
    bool RereadFader(MixerItem& record);
    bool RereadSwitch(MixerItem& record);
    void RereadListDestination();
    void RereadSourcesDestination();
    // Every row takes the fresh record at its place, or the rows no longer fit.
    void TakeFreshRecords(MList<MixerItem>& fresh);
    bool RereadLine(unsigned long lineId);
    // The fresh records of the rows from `first` on that show the line.
    bool CollectRowsOfLine(const CAdjustMixer& first, unsigned long lineId, MList<MixerItem>& fresh);
    bool IsListItemRow(const CAdjustMixer& row) const;
    // Asks the line to rebuild the area, once, and not while a row tracks a menu or a drag.
    void RequestRebuild();
    bool IsBusy() const;
    void OnTimer(UINT_PTR timerId);

    // Writes for the rows
    bool ToggleListItem(DWORD itemIndex);
    bool ToggleSwitchControl(const MixerItem& item);
    // The record's position among the selector's items, or -1.
    long ListItemIndex(const MixerItem& item) const;
    bool IsDestinationRow(const CAdjustMixer* row) const;
    CAdjustMixer* RowOf(const MixerItem& item);
    // The rows whose activity depends on the entry's switch: every other row for a destination's
    // own row, else the other rows of its group.
    MList<CAdjustMixer*> CollectDependentEntries(const MixerItem& item);

    // Layout and scrolling
    // Lays every row out under the header's columns, up to the scroll bar's column. The rows keep
    // that width: the bar may come and go, and the Faders view shows only their middle.
    void LayoutRows();
    void ResetScrollBar();
    int ClampPosition(int position, int maximum, int page) const;
    void PlaceRowsFrom(int position);
    void ScrollTo(int position);
    void OnSize(UINT type, int width, int height);
    void OnVScroll(UINT code, UINT thumb, HWND scrollBar);
    BOOL OnEraseBkgnd(HDC dc);
    LRESULT OnEnsureEntryVisible(WPARAM highlightMs, LPARAM row);
    BOOL OnHelp(HELPINFO& help);

    Mixer::Device Device() const { return Mixer::Device(mixer.Get()); }
    bool IsListMode() const { return *listMode == 0; }

    MStringEx<wchar_t> destinationName;
    long* listMode;
    Mixer::Handle mixer;
    int entryHeight = 0;
    int contentHeight = 0;
    int twoEntriesHeight = 0;
    int oneEntryHeight = 0;
    const unsigned long* mixerId;
    const unsigned long* destinationIndex;
    HMENU openRowMenu{}; // the value menu one of the rows has open
    bool themedControls = false;
    Pair<unsigned long, unsigned long> lineIds{0,
                                               0}; // the destination's line id; list mode: the selector's id
    MList<CAdjustMixer> rows;                      // creation order; owns the rows
    MList<CAdjustMixer*> displayRows;              // display order
    UsageTable usage;                              // stays empty
    MList<CAdjustMixer*> listItemRows;             // list mode: one per selector item, in item order
    MList<CAdjustMixer*> destinationRows;          // list mode: the destination's own rows
    MList<RowGroup> groups;
    bool rebuildWaiting = false; // a rebuild waits for a row's menu or drag to end
    bool rebuildPosted = false;  // the line has been asked to rebuild this window
    EntryColumns layoutColumns;  // the header's columns in client coordinates, with the rows' results
    bool sizing = false;         // OnSize is running
};
