#pragma once
// One fader row on its own, in the tests' host window, with a stand-in for its entries window:
// the owner takes what the row writes as the mixer would (the values read back are the values
// written, a switch flips) and refreshes the row as the mixer's notification does, so that each
// test sees the row's arithmetic and input as the user meets them.
#include <windows.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include <doctest/doctest.h>

#include <string>

#include "framework/Wnd.h"
#include "mixer/AdjustMixer.h"
#include "mixer/MixerControl.h"
#include "mixer/MixerItem.h"
#include "mixer/MixerMessages.h"
#include "resources/volarix/mixer/FaderRowIds.h"
#include "tests/mixer/TestHost.h"

namespace faderrow {

using Values = std::vector<unsigned long>;

// A record as the entries window builds it.
struct Entry {
    const wchar_t* name = L"Wave";
    Values values{32768, 32768};
    unsigned long minimum = 0;
    unsigned long maximum = 65535;
    bool faderEnabled = true;
    bool hasMute = true;
    bool muted = false;
    bool pick = false; // an item of a multiplexer: its switch picks it

    std::unique_ptr<MixerItem> Make() const;
};

class RowOwner final : public CWnd, public MixerControl {
public:
    // Every write the rows made, oldest first.
    std::vector<Values> writes;
    int toggles = 0;
    int dependentRedraws = 0;
    bool active = true;                 // what IsEntryActive answers
    bool refreshAfterWrite = true;      // refresh the row as the mixer's notification would
    std::vector<WPARAM> ensureRequests; // highlight times of UM_ENSURE_ENTRY_VISIBLE
    bool highlight = false;             // tint the row that asked, as a scrolled row is

    bool ToggleSwitch(MixerItem& item) override;
    bool SetFaderValues(MixerItem& item, const MList<unsigned long>& values) override;
    bool IsEntryActive(const MixerItem&) override { return active; }
    void InvalidateDependentEntries(const MixerItem&) override { ++dependentRedraws; }
    bool IsBeforeInDriverOrder(const MixerItem&, const MixerItem&, bool direction) override {
        return direction;
    }
    unsigned long GetUsageCount(const MixerItem&) override { return 0; }

    Values LastWrite() const { return writes.empty() ? Values{} : writes.back(); }

protected:
    const MessageMap& GetMessageMap() const override;

private:
    LRESULT OnEnsureEntryVisible(WPARAM highlightMs, LPARAM row);
};

// The row, laid out under header columns like those of a line in the main window.
class RowFixture {
public:
    static constexpr int kWidth = 400;
    static constexpr int kLabelLeft = 6;
    static constexpr int kSwitchLeft = 120;
    static constexpr int kSwitchWidth = 26;
    static constexpr int kNumberLeft = 150;

    explicit RowFixture(const Entry& entry = Entry{}, bool themed = true);
    ~RowFixture();
    RowFixture(const RowFixture&) = delete;
    RowFixture& operator=(const RowFixture&) = delete;

    TestHost host;
    RowOwner owner;
    HMENU menuSlot{}; // the entries window's note of an open value menu
    std::unique_ptr<CAdjustMixer> row;
    int height = 0;
    int numberWidth = 0, balanceLeft = 0, balanceWidth = 0;

    HWND Control(int id) const { return GetDlgItem(row->GetSafeHwnd(), id); }
    HWND Edit() const { return Control(IDC_ROW_VALUE); }
    HWND Bar() const { return Control(IDC_ROW_VOLUME); }
    HWND Balance() const { return Control(IDC_ROW_BALANCE); }
    HWND Switch() const { return Control(IDC_ROW_SWITCH); }
    HWND Name() const { return Control(IDC_ROW_NAME); }
    std::wstring EditText() const;
    // Focuses the value box with its text selected, as Tab does.
    void SelectValue();
    // Redraws the row and its children now.
    void Redraw();
    const MixerItem& Item() const { return row->Item(); }
    // The values the row's record holds.
    Values ItemValues() const;
};

// A top-level popup menu window of this thread that is showing, or 0.
HWND ShowingMenu();

// Mouse buttons pressed and released at client points of a window, each event carrying its own
// position. A press that follows a separate move can land where an earlier move left the
// pointer: the desktop window echoes the pointer's moves back, some of them late.
void ClickOn(HWND window, POINT client);
void RightClickOn(HWND window, POINT client);
void PressOn(HWND window, POINT client);
void DragTo(HWND window, POINT client); // with the left button held
void ReleaseOn(HWND window, POINT client);

} // namespace faderrow

namespace doctest {
// Wide texts in failure messages.
template <>
struct StringMaker<std::wstring> {
    static String convert(const std::wstring& text) {
        std::string narrow;
        for (const wchar_t c : text) narrow += c < 128 ? static_cast<char>(c) : '?';
        return ("L\"" + narrow + "\"").c_str();
    }
};
} // namespace doctest
