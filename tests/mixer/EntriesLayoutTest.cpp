// How the entries area stacks, scrolls, orders and focuses its rows.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "mixer/AdjustMixer.h"
#include "mixer/Arrangement.h"
#include "mixer/DestinationLineEntries.h"
#include "resources/volarix/mixer/FaderRowIds.h"
#include "tests/mixer/TestHost.h"
#include "tools/simcard/SimCardControl.h"

namespace {

using Names = std::vector<std::wstring>;

// A destination with twelve sources, far more than the area shows.
std::wstring TwelveSources() {
    std::wstring text = L"device \"Card\"\n  destination master \"Speakers\" type=speakers\n";
    for (int i = 1; i <= 11; ++i)
        text += L"    source s" + std::to_wstring(i) + L" \"Source " + std::to_wstring(i) +
                L"\" type=line\n      volume = " + std::to_wstring(i * 5000) + L"\n";
    return text + L"    volume = 30000\n";
}

SCROLLINFO ScrollBar(HWND window) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(window, SB_VERT, &info);
    return info;
}

RECT RectInEntries(const TestLine& line, HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, const_cast<TestLine&>(line).Entries(), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

int ClientHeight(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client.bottom;
}

int WindowHeightOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect.bottom - rect.top;
}

// The down arrow of a window's vertical scroll bar, in its client coordinates.
POINT DownArrow(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return POINT{client.right + GetSystemMetrics(SM_CXVSCROLL) / 2,
                 client.bottom - GetSystemMetrics(SM_CYVSCROLL) / 2};
}

} // namespace

TEST_CASE("the rows scroll in pixels, a row or a page at a time, and stop at the last row") {
    SimCardControl card;
    card.LoadCard(TwelveSources());
    TestHost host;
    TestLine line(host, 0, 0, 100);
    CDestinationLineEntries& entries = line.Entries();
    const int rowHeight = entries.EntryHeight();
    REQUIRE(rowHeight > 0);
    REQUIRE(line.Rows().size() == 12);

    const int page = ClientHeight(entries);
    SCROLLINFO bar = ScrollBar(entries);
    CHECK(bar.nMin == 1);
    CHECK(bar.nMax == 12 * rowHeight);
    CHECK(static_cast<int>(bar.nPage) == page);
    CHECK(bar.nPos == 1);
    CHECK(entries.ContentHeight() == 12 * rowHeight);
    CHECK(entries.OneEntryHeight() == rowHeight);
    CHECK(entries.TwoEntriesHeight() == 2 * rowHeight);

    const HWND first = *line.Rows().front();
    ClickAt(entries, DownArrow(entries));
    CHECK(PumpUntil([&] { return ScrollBar(entries).nPos == 1 + rowHeight; }));
    CHECK(RectInEntries(line, first).top == -rowHeight);

    SendMessageW(entries, WM_VSCROLL, SB_PAGEDOWN, 0);
    CHECK(ScrollBar(entries).nPos == 1 + rowHeight + page);
    const int last = 12 * rowHeight - page + 1;
    SendMessageW(entries, WM_VSCROLL, SB_BOTTOM, 0);
    CHECK(ScrollBar(entries).nPos == last);
    SendMessageW(entries, WM_VSCROLL, SB_LINEDOWN, 0);
    CHECK(ScrollBar(entries).nPos == last);
    // At the last position the last row ends at the bottom of the client area.
    CHECK(RectInEntries(line, *line.Rows().back()).bottom == page);

    int whole = 0;
    int partly = 0;
    CHECK(entries.GetViewCapacity(whole, partly));
    CHECK(whole == page / rowHeight);
    CHECK(partly == whole + (page % rowHeight ? 1 : 0));
    int clientHeight = 0;
    int height = 0;
    CHECK(entries.GetEntryHeight(clientHeight, height));
    CHECK(clientHeight == page);
    CHECK(height == rowHeight);

    // Room for all rows: back to the top.
    line.SetEntriesHeight(13 * rowHeight + 8);
    CHECK(ScrollBar(entries).nPos == 1);
    CHECK(RectInEntries(line, first).top == 0);
}

TEST_CASE("a click on a row that is cut off scrolls it into view and tints it; a row in view stays") {
    SimCardControl card;
    card.LoadCard(TwelveSources());
    TestHost host;
    TestLine line(host, 0, 0, 100);
    CDestinationLineEntries& entries = line.Entries();
    const int rowHeight = entries.EntryHeight();
    // Five rows and a half in view.
    line.SetEntriesHeight(5 * rowHeight + rowHeight / 2 + (100 - ClientHeight(entries)));
    const int page = ClientHeight(entries);
    const std::vector<CAdjustMixer*> rows = line.Rows();

    const HWND firstName = rows.front()->GetDlgItem(IDC_ROW_NAME);
    ClickAt(firstName, CentreOf(firstName));
    CHECK(ScrollBar(entries).nPos == 1);

    CAdjustMixer* cut = rows[5];
    REQUIRE(RectInEntries(line, *cut).bottom > page);
    const HWND cutName = cut->GetDlgItem(IDC_ROW_NAME);
    const WindowPixels before = CapturePixels(*cut);
    ClickAt(cutName, POINT{2, 2});
    // Read before the tint's timer can run out.
    const WindowPixels tinted = ScreenPixels(*cut);
    CHECK(RectInEntries(line, *cut).bottom == page);
    CHECK(ScrollBar(entries).nPos > 1);
    // The tint shows at the row's left margin.
    CHECK(tinted.At(1, 1) != before.At(1, 1));
    CHECK(tinted.At(1, 1) != GetSysColor(COLOR_WINDOW));
}

TEST_CASE_FIXTURE(HostOnBuiltInCard, "a shrinking recording line keeps its picked input in view") {
    card.SetValues(0, card.Control(0, L"record", L"mux"), {0, 0, 0, 1});
    TestLine line(host, 0, 1);
    CDestinationLineEntries& entries = line.Entries();
    const int rowHeight = entries.EntryHeight();
    CAdjustMixer& picked = line.Row(L"Stereo Mix");
    REQUIRE(picked.Item().switchBlock.on);

    line.SetEntriesHeight(2 * rowHeight + 6);
    const RECT rect = RectInEntries(line, picked);
    CHECK(rect.top >= 0);
    CHECK(rect.bottom <= ClientHeight(entries));
    CHECK(ScrollBar(entries).nPos > 1);
}

TEST_CASE("a line without rows has nothing to measure, and its area shows the window colour") {
    SimCardControl card;
    card.LoadCard(LR"(
device "Card"
  destination master "Speakers" type=speakers
    peakmeter
  destination rec "Capture" type=wavein
    volume = 1000
)");
    TestHost host;
    {
        TestLine empty(host, 0, 0, 80);
        CDestinationLineEntries& entries = empty.Entries();
        int a = -7;
        int b = -7;
        CHECK_FALSE(entries.GetEntryHeight(a, b));
        CHECK_FALSE(entries.GetViewCapacity(a, b));
        CHECK(a == -7);
        CHECK(entries.CountVisibleEntries() == 0);
        CHECK(ScrollBar(entries).nMax == 1);
        CHECK_FALSE(entries.HasUsefulEntries());
    }
    // Below the last row the area is erased in the window colour.
    TestLine line(host, 0, 1, 80);
    CDestinationLineEntries& entries = line.Entries();
    CHECK(entries.CountVisibleEntries() == 1);
    POINT below{10, entries.ContentHeight() + 10};
    ClientToScreen(entries, &below);
    RECT window{};
    GetWindowRect(entries, &window);
    const WindowPixels shown = CapturePixels(entries);
    CHECK(shown.At(below.x - window.left, below.y - window.top) == GetSysColor(COLOR_WINDOW));
}

TEST_CASE("arranged rows change place and tab order; a recording line's own rows stay first") {
    SimCardControl card;
    card.LoadCard(LR"(
device "Card"
  destination master "Speakers" type=speakers
    volume = 1000
    source b "beta" type=line
      volume = 2000
    source a "Alpha" type=line
      volume = 3000
  destination rec "Capture" type=wavein
    volume = 1000
    mux "Input" items=x, y = x
    source x "Zulu" type=line
    source y "Echo" type=line
)");
    TestHost host;
    TestLine line(host, 0, 0);
    CHECK(line.RowNames() == Names{L"Speakers", L"beta", L"Alpha"});

    CHECK(ChooseCriterion(line.criteria, VolarixMixer::SortByName));
    line.Entries().SortEntries(line.criteria, false);
    CHECK(line.RowNames() == Names{L"Alpha", L"Speakers", L"beta"});
    std::vector<int> tops;
    for (const CAdjustMixer* row : line.Rows()) tops.push_back(RectInEntries(line, *row).top);
    CHECK(tops == std::vector<int>{0, line.Entries().EntryHeight(), 2 * line.Entries().EntryHeight()});

    // Quietest first, then loudest first.
    CHECK(ChooseCriterion(line.criteria, VolarixMixer::SortByFader));
    line.Entries().SortEntries(line.criteria, false);
    CHECK(line.RowNames() == Names{L"Speakers", L"beta", L"Alpha"});
    CHECK(ChooseCriterion(line.criteria, VolarixMixer::SortByFader));
    line.Entries().SortEntries(line.criteria, false);
    CHECK(line.RowNames() == Names{L"Alpha", L"beta", L"Speakers"});
    ShowWindow(line, SW_HIDE);

    TestLine recording(host, 0, 1);
    CHECK(ChooseCriterion(recording.criteria, VolarixMixer::SortByName));
    recording.Entries().SortEntries(recording.criteria, false);
    CHECK(recording.RowNames() == Names{L"Volume All", L"Echo", L"Zulu"});
}

TEST_CASE_FIXTURE(HostOnBuiltInCard,
                  "the first focus goes to the first row that can take it, never to an input not picked") {
    card.SetValues(0, card.Control(0, L"record", L"mux"), {0, 1, 0, 0});
    TestLine line(host, 0, 1);
    host.Activate();
    line.Entries().SetInitialFocus();
    // Microphone is not picked; the boost switch of its line comes next.
    CHECK(GetFocus() == line.Row(L"Mic Boost").GetDlgItem(IDC_ROW_SWITCH));
    ShowWindow(line, SW_HIDE);

    TestLine playback(host, 0, 0);
    playback.Entries().SetInitialFocus();
    CHECK(GetFocus() == playback.Row(L"Master Volume").GetDlgItem(IDC_ROW_VALUE));
}

TEST_CASE_FIXTURE(HostOnBuiltInCard,
                  "showing the rows by level stacks them again and brings the picked input into view") {
    card.SetValues(0, card.Control(0, L"record", L"mux"), {0, 0, 0, 1});
    TestLine line(host, 0, 1);
    CDestinationLineEntries& entries = line.Entries();
    const int rowHeight = entries.EntryHeight();
    line.SetEntriesHeight(2 * rowHeight + 6);
    SendMessageW(entries, WM_VSCROLL, SB_TOP, 0);
    REQUIRE(RectInEntries(line, line.Row(L"Stereo Mix")).top >= ClientHeight(entries));

    entries.ShowEntriesByLevel(false, false);
    CHECK(entries.CountVisibleEntries() == 5);
    CHECK(entries.ContentHeight() == 5 * rowHeight);
    CHECK(PumpUntil(
        [&] { return RectInEntries(line, line.Row(L"Stereo Mix")).bottom <= ClientHeight(entries); }));
    CHECK(RectInEntries(line, line.Row(L"Stereo Mix")).top >= 0);
    CHECK_FALSE(entries.HasAdvancedEntries());
    CHECK_FALSE(entries.HasExtendedEntries());
}

TEST_CASE_FIXTURE(HostOnBuiltInCard, "the view places the rows, and a drag ends when the main window asks") {
    TestLine line(host, 0, 0);
    CDestinationLineEntries& entries = line.Entries();
    CAdjustMixer& wave = line.Row(L"Wave");

    entries.PlaceStrips(VolarixMixer::Minimal1Faders);
    CHECK(RectInEntries(line, wave).left == -161);
    CHECK_FALSE(IsWindowVisible(wave.GetDlgItem(IDC_ROW_BALANCE)));
    entries.PlaceStrips(VolarixMixer::Standard);
    CHECK(RectInEntries(line, wave).left == 0);
    CHECK(IsWindowVisible(wave.GetDlgItem(IDC_ROW_BALANCE)));

    // A drag that the main window cuts short before it fades.
    const HWND bar = wave.GetDlgItem(IDC_ROW_VOLUME);
    PressLeftAt(bar, CentreOf(bar));
    REQUIRE(GetCapture() == bar);
    entries.CancelModes();
    CHECK(GetCapture() == nullptr);
    ReleaseLeftAt(bar, CentreOf(bar));
}

TEST_CASE("the rows leave the scroll bar its column, whether it shows or not") {
    SimCardControl card;
    card.LoadCard(TwelveSources());
    TestHost host;
    TestLine line(host, 0, 0, 100);
    CDestinationLineEntries& entries = line.Entries();
    const int rowHeight = entries.EntryHeight();
    const auto rightEdges = [&] {
        std::vector<int> edges;
        for (const CAdjustMixer* row : line.Rows()) {
            RECT balance{};
            GetWindowRect(row->GetDlgItem(IDC_ROW_BALANCE), &balance);
            MapWindowPoints(nullptr, entries, reinterpret_cast<POINT*>(&balance), 2);
            edges.push_back(balance.right);
        }
        return edges;
    };
    RECT client{};
    GetClientRect(entries, &client);
    CHECK(rightEdges() == std::vector<int>(12, client.right));

    // Room for every row: the scroll bar goes, and the rows keep their place under the header.
    line.SetEntriesHeight(13 * rowHeight + 8);
    REQUIRE((GetWindowLongW(entries, GWL_STYLE) & WS_VSCROLL) == 0);
    GetClientRect(entries, &client);
    CHECK(rightEdges() == std::vector<int>(12, client.right - GetSystemMetrics(SM_CXVSCROLL)));
    CHECK(entries.EntryHeight() == rowHeight);
    CHECK(WindowHeightOf(*line.Rows().front()) == rowHeight);
    CHECK(WindowHeightOf(line.Rows().front()->GetDlgItem(IDC_ROW_NAME)) == rowHeight - 1);

    // Built with room for every row from the start, the rows end at the same place.
    const int laidOut = rightEdges().front();
    TestLine roomy(host, 0, 0, 13 * rowHeight + 8);
    RECT balance{};
    GetWindowRect(roomy.Rows().front()->GetDlgItem(IDC_ROW_BALANCE), &balance);
    MapWindowPoints(nullptr, roomy.Entries(), reinterpret_cast<POINT*>(&balance), 2);
    CHECK(balance.right == laidOut);
}
