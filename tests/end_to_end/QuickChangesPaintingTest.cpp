// A quick run of changes from the user and from other programs, read off the screen afterwards:
// the parts of the main window that the run does not change show the same picture as before it,
// none of them left black or empty.
#include <doctest/doctest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "resources/volarix/mixer/DestinationLineIds.h"
#include "resources/volarix/mixer/FaderRowIds.h"
#include "tests/end_to_end/ClientPicture.h"
#include "tests/end_to_end/MainProgramRun.h"
#include "tests/end_to_end/WindowWatch.h"
#include "tests/support/Input.h"
#include "tests/support/Processes.h"

namespace {

// The header titles of a line and the row of controls along the bottom of the window, which keep
// their look through the run below: view-mode button, On top, Title bar, Taskbar, operation mode.
constexpr int kStillHeaderControls[] = {IDC_SWITCH_HEADER, IDC_NUMBER_HEADER, IDC_BALANCE_HEADER};
constexpr int kBottomRow[] = {1008, 1009, 1010, 1011, 1012};

// Rows are found afresh each time: a rebuild replaces them.
HWND RowNamed(HWND line, const wchar_t* name) {
    for (const HWND child : DescendantsOf(line)) {
        if (!GetDlgItem(child, IDC_ROW_NAME) || !GetDlgItem(child, IDC_ROW_VOLUME)) continue;
        wchar_t shown[128] = {};
        GetDlgItemTextW(child, IDC_ROW_NAME, shown, 128);
        if (std::wstring(shown) == name) return child;
    }
    return nullptr;
}

// The shown device's lines, from the top.
std::vector<HWND> ShownLinesOf(HWND window) {
    std::vector<HWND> lines = DescendantsOf(window);
    std::erase_if(lines, [](HWND child) {
        return !GetDlgItem(child, IDC_LINE_NAME) || !GetDlgItem(child, IDC_BALANCE_HEADER) ||
               !IsWindowVisible(child);
    });
    return lines;
}

// The part of a row that its entries area shows, on the screen.
RECT ShownPart(HWND row) {
    RECT area{};
    GetClientRect(GetParent(row), &area);
    MapWindowPoints(GetParent(row), HWND_DESKTOP, reinterpret_cast<POINT*>(&area), 2);
    const RECT place = WindowRectOf(row);
    RECT shown{};
    IntersectRect(&shown, &area, &place);
    return shown;
}

HWND RowControl(HWND line, const wchar_t* row, int control) {
    return GetDlgItem(RowNamed(line, row), control);
}

// Clicks into a row's value box, clears it and types the text.
void TypeValue(HWND line, const wchar_t* row, const wchar_t* text) {
    ClickAt(CentreOf(RowControl(line, row, IDC_ROW_VALUE)));
    Input::PressKey(VK_END);
    for (int i = 0; i < 3; ++i) Input::PressKey(VK_BACK);
    Input::Type(text);
}

std::vector<HWND> StillControls(HWND window) {
    std::vector<HWND> controls;
    for (const HWND line : ShownLinesOf(window))
        for (const int id : kStillHeaderControls) controls.push_back(GetDlgItem(line, id));
    for (const int id : kBottomRow) controls.push_back(GetDlgItem(window, id));
    return controls;
}

// A control that has not been painted yet shows the black of its new surface; a painted one
// is black only in its text and edges.
bool LooksPainted(const ClientPicture& picture) {
    int black = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) black += picture.At(x, y) == RGB(0, 0, 0);
    return !picture.IsEmpty() && black * 2 < picture.Width() * picture.Height();
}

std::vector<ClientPicture> PicturesOf(const std::vector<HWND>& controls) {
    std::vector<ClientPicture> pictures;
    for (const HWND control : controls) pictures.emplace_back(control);
    return pictures;
}

} // namespace

TEST_CASE("after a quick run of changes from the user and the driver, the window's headers and controls "
          "show their own pixels again") {
    const StoredSettings settings;
    MainProgramRun run;
    run.Start();
    const HWND window = run.WaitForWindow();
    REQUIRE(window);
    const std::vector<HWND> lines = ShownLinesOf(window);
    REQUIRE(lines.size() == 2);
    const HWND playback = lines[0];
    const HWND recording = lines[1];
    const InstalledCard& card = run.Card();
    const DWORD master = card.FindControl(0, L"master", L"volume");
    const DWORD selector = card.FindControl(0, L"record", L"mux");
    const DWORD stereoMix = card.FindLine(0, L"mix");
    const std::vector<HWND> still = StillControls(window);
    // A busy machine brings a new window to the screen in pieces, and a piece can stay as it is
    // for longer than one look takes: the window is at rest once every control shows its painting
    // and two looks agree.
    std::vector<ClientPicture> atRest;
    REQUIRE(WaitUntil([&] {
        const std::vector<ClientPicture> pictures = PicturesOf(still);
        const bool painted = std::all_of(pictures.begin(), pictures.end(), &LooksPainted);
        return std::exchange(atRest, pictures) == pictures && painted;
    }));

    // All of this within about two seconds, as a quick user and the driver give it.
    card.SetValues(0, master, {20000});
    TypeValue(playback, L"SW Synth", L"20");
    PauseAsAUserDoes();
    // The driver renames an input while a value is typed: the recording line rebuilds its rows
    // behind the snapshot, and the typed value, above 100, shows the range note.
    ClickAt(CentreOf(RowControl(playback, L"Wave", IDC_ROW_VALUE)));
    PauseAsAUserDoes();
    card.RenameLine(0, stereoMix, L"What U Hear");
    Input::PressKey(VK_END);
    Input::Type(L"50");
    PauseAsAUserDoes();
    ClickAt(CentreOf(RowControl(playback, L"Master Volume", IDC_ROW_VOLUME)));
    ClickAt(CentreOf(RowControl(playback, L"Master Volume", IDC_ROW_BALANCE)));
    PauseAsAUserDoes();
    const RECT halfShown = ShownPart(RowNamed(playback, L"CD Player"));
    REQUIRE(halfShown.bottom < WindowRectOf(RowNamed(playback, L"CD Player")).bottom);
    const POINT name{WindowRectOf(RowControl(playback, L"CD Player", IDC_ROW_NAME)).left + 10,
                     CentreOf(halfShown).y};
    ClickAt(name);
    TurnWheelAt(name);
    PauseAsAUserDoes();
    ClickAt(CentreOf(RowControl(playback, L"SW Synth", IDC_ROW_SWITCH)));
    PauseAsAUserDoes();
    REQUIRE(WaitUntil([&] { return RowNamed(recording, L"What U Hear") != nullptr; }, 5000));
    const RECT outOfView = ShownPart(RowNamed(recording, L"What U Hear"));
    REQUIRE(IsRectEmpty(&outOfView));
    SendMessageW(RowControl(recording, L"What U Hear", IDC_ROW_SWITCH), BM_CLICK, 0, 0);
    card.SetValues(0, selector, {0});

    // A part left black stays black; one that is painted again shows what it showed before.
    CHECK(WaitUntil([&] { return PicturesOf(still) == atRest; }, 10000));
}
