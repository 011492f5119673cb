#pragma once
// The pane of one sound device in the main window. It holds one line window per destination of
// the device that has entries, stacked from top to bottom, keeps which line is selected, fills
// the main window's line list, passes the main window's options on to its lines, and keeps the
// name the user gave the device in the registry. The main window shows one device at a time.
//
// Lines, names and selection are in AudioDevice.cpp; views, sizes and layout in
// AudioDeviceLayout.cpp.
#include <windows.h>

#include <span>
#include <vector>

#include "framework/Dialog.h"
#include "library/List.h"
#include "library/String.h"
#include "mixer/DestinationLine.h"
#include "mixer/VolarixMixer.h"

namespace DeviceLayout {

// Every shown line has this gap above it, in pixels.
inline constexpr int kLineGap = 7;

// The client height a device needs for a view, at most and at least: every line with its header
// in the Standard view; the selected line with its header in Minimal 2, without it in the
// Minimal 1 views. Each line counts its gap.
int ContentHeight(VolarixMixer::AppearanceMode view, std::span<const LineHeights> lines, size_t selected);
int MinimumContentHeight(VolarixMixer::AppearanceMode view, std::span<const LineHeights> lines,
                         size_t selected);

// The heights of the lines in the Standard view: what the gaps leave of `clientHeight` goes to
// the lines in proportion to their full heights, but no line gets less than its minimum.
std::vector<int> ShareHeights(std::span<const LineHeights> lines, int clientHeight);

struct LineSpan {
    int top;
    int bottom;
};
// The lines' places from the top, each below its gap; lines that reach the bottom are cut there.
std::vector<LineSpan> StackLines(std::span<const LineHeights> lines, int clientHeight);

} // namespace DeviceLayout

// Gives the names that occur more than once the suffixes "-1", "-2", ... in the order in which
// they occur; the others stay as they are.
void NumberTwins(std::vector<MStringEx<wchar_t>>& names);

class CAudioDevice : public CDialog {
public:
    // The longest name a user can give a device, in characters.
    static constexpr size_t kMaxUserNameLength = 200;

    // `deviceName` is the name the main window lists the device by; reads the name the user gave
    // the device, if any.
    CAudioDevice(MStringEx<wchar_t> deviceName, unsigned long mixerId);
    ~CAudioDevice() override;

    // Creates the pane hidden in the main window.
    BOOL Create(CWnd& mainWindow);
    // One line per destination that has entries; false when the device has none, or when a
    // failure has asked the program to end.
    bool CreateLines();

    // Stores the name the user gave the device, without blanks around it; an empty name stands
    // for the device's own. True when the stored name is exactly the text given.
    bool SetUserName(const wchar_t* text);
    const MStringEx<wchar_t>& OemName() const { return oemName; }
    // Empty when the user has not named the device.
    const MStringEx<wchar_t>& UserName() const { return userName; }

    void FillLineCombo(HWND combo);
    // Selects the line, or the last one for an index past it; returns the index selected.
    unsigned long SelectLine(unsigned long index);
    unsigned long SelectedLine() const { return selectedLine; }
    MList<CDestinationLine>& Lines() { return lines; }
    MStringEx<wchar_t> GetCurrentLineName() const;
    void RedrawCurrentLineHeader();

    void ShowAdvancedEntries(bool advanced, bool extended);
    void ShowExtendedEntries(bool extended);
    bool HasAdvancedEntries() const;
    bool HasExtendedEntries() const;
    // Some line has more than one row, so that resizing the window shows more or fewer.
    bool HasMultiEntryLine() const;
    int CountCurrentLineVisibleEntries() const;
    bool GetCurrentLineViewCapacity(int& whole, int& partly) const;
    void ApplyBuddyAcceleration();
    // Ends drags and menus before the main window fades or hides.
    void CancelModes();

    // Views and layout: shows exactly the lines of the main window's view mode, with headers to
    // match, and places them in a client area `clientHeight` high.
    void ShowLinesForView();
    int GetContentHeight() const;
    int GetMinimumContentHeight() const;
    void Layout(int clientHeight);
    // The pane, its lines and their entries change visibility together.
    void ShowAll(int showCommand);

protected:
    BOOL OnInitDialog() override;
    const MessageMap& GetMessageMap() const override;

private:
    MStringEx<wchar_t> UserNameValueName() const;
    void ReadUserName();
    void NumberTwinNames();
    std::vector<LineHeights> HeightsOfLines() const;
    CDestinationLine* CurrentLine() const;
    LRESULT OnSelectLine(WPARAM line, LPARAM);
    void OnSize(UINT type, int width, int height);
    BOOL OnEraseBkgnd(HDC dc);
    void OnLButtonDown(UINT flags, POINT at);

    MStringEx<wchar_t> oemName;
    MStringEx<wchar_t> userName;
    unsigned long mixerId;
    MList<CDestinationLine> lines; // in destination order
    unsigned long selectedLine = 0;
};
