// The main window of the running program on the simulated card: which devices it lists and shows,
// what it restores from the stored settings, how each view lays it out, and its empty form.
#include <doctest/doctest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "resources/volarix/main_window/MainWindowIds.h"
#include "tests/main_window/ProgramRun.h"
#include "tools/simcard/SimCardControl.h"

namespace {

constexpr DWORD kDefault = 0x180FE000;
constexpr DWORD kOnTop = 1u << 21;
constexpr DWORD kTaskbar = 1u << 27;
constexpr DWORD kTitleBar = 1u << 28;
constexpr int kPaneWidth = 395; // the device area of the template

// A device of two lines, each with a source, so that the window can be resized.
std::wstring Device(const std::wstring& name) {
    return L"device \"" + name +
           L"\"\n"
           L"  destination out \"Speakers\" type=speakers\n"
           L"    volume = 40000\n"
           L"    mute = off\n"
           L"    source wave \"Wave\" type=waveout\n"
           L"      volume = 30000\n"
           L"  destination rec \"Recording\" type=wavein\n"
           L"    volume = 30000\n"
           L"    source mic \"Microphone\" type=microphone channels=1\n"
           L"      volume = 20000\n";
}

// Every control whose showing depends on the view.
const int kViewControls[] = {
    IDC_ACTIVE_WINDOW,  IDC_CAPTION_MINIMIZE, IDC_CAPTION_FLIP_FLOP,  IDC_CAPTION_CLOSE,
    IDC_DEVICE_COMBO,   IDC_ADVANCED,         IDC_EXTENDED,           IDC_BELL,
    IDC_NAME_MAP,       IDC_LINE_LABEL,       IDC_LINE_COMBO,         IDC_MIXER_LABEL,
    IDC_VIEW_MODE,      IDC_ON_TOP,           IDC_TITLE_BAR,          IDC_TASKBAR,
    IDC_OPERATION_MODE, IDC_STOP_AUTO_EXIT,   IDC_AUTO_EXIT_INDICATOR};

std::vector<int> ShownViewControls(HWND window) {
    std::vector<int> shown;
    for (const int id : kViewControls)
        if (IsShown(GetDlgItem(window, id))) shown.push_back(id);
    return shown;
}

std::vector<int> Sorted(std::vector<int> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

TEST_CASE("the window lists each named device once, numbers twins, and skips those without a name") {
    const ProgramSettings settings;
    SimCardControl card;
    card.LoadCard(Device(L"Twin") + Device(L"   ") + Device(L"Twin") + Device(L"Solo") + Device(L" Twin ") +
                  Device(L"Unreadable"));
    card.FailCalls({SIMCARD_GETDEVCAPS, 5, SIMCARD_ANY, SIMCARD_ANY, SIMCARD_ALWAYS, MMSYSERR_ERROR});
    ProgramRun run;
    const HWND window = run.WaitForWindow();
    REQUIRE(window);

    CHECK(ComboItems(run.Control(IDC_DEVICE_COMBO)) ==
          std::vector<std::wstring>{L"Twin", L"Twin 1", L"Solo", L"Twin 2"});
    CHECK(ComboSelection(run.Control(IDC_DEVICE_COMBO)) == 0);
    CHECK(Panes(window).size() == 4);
    CHECK(ShownPane(window) == Panes(window).front());
    // The window is as tall as the pane needs, and the pane shows its first line.
    const HWND line = FindChildOfClass(ShownPane(window), L"#32770");
    REQUIRE(line);
    CHECK(IsWindowVisible(line));
    CHECK(PlaceInParent(line).bottom - PlaceInParent(line).top > 40);
    CHECK(ClientRect(window).bottom > PlaceInParent(line).bottom);
    CHECK(ComboItems(run.Control(IDC_LINE_COMBO)) == std::vector<std::wstring>{L"Speakers", L"Recording"});
    CHECK(TextOf(window) == L"Volarix");
    CHECK(run.Close());
}

TEST_CASE("a start shows the stored device with its line and options") {
    const ProgramSettings settings;
    settings.SetDword(L"VX", (kDefault | 1 | kOnTop) & ~kTaskbar);
    settings.SetDword(L"AD1F", 0x80000001); // Advanced, line 1
    SimCardControl card;
    card.LoadCard(Device(L"First") + Device(L"Second"));
    ProgramRun run;
    const HWND window = run.WaitForWindow();
    REQUIRE(window);

    CHECK(ComboSelection(run.Control(IDC_DEVICE_COMBO)) == 1);
    CHECK(ShownPane(window) == Panes(window).at(1));
    CHECK(ComboSelection(run.Control(IDC_LINE_COMBO)) == 1);
    CHECK(IsChecked(run.Control(IDC_ON_TOP)));
    CHECK(IsChecked(run.Control(IDC_TITLE_BAR)));
    CHECK_FALSE(IsChecked(run.Control(IDC_TASKBAR)));
    CHECK_FALSE(IsWindowEnabled(run.Control(IDC_CAPTION_MINIMIZE)));
    // The card's entries are all basic: the stored option stays, but cannot take effect.
    CHECK(IsChecked(run.Control(IDC_ADVANCED)));
    CHECK_FALSE(IsWindowEnabled(run.Control(IDC_ADVANCED)));
    CHECK_FALSE(IsWindowEnabled(run.Control(IDC_EXTENDED)));
    CHECK(TextOf(run.Control(IDC_VIEW_MODE)) == L"View: Standard");
    CHECK(run.Close());
}

TEST_CASE(
    "a stored device that has no pane, or settings of the wrong size, start on device 0 with the defaults") {
    const DWORD onTopOnDevice1 = kDefault | 1 | kOnTop;
    BYTE eight[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    std::memcpy(eight, &onTopOnDevice1, 4);
    const DWORD onTopOnDevice7 = kDefault | 7 | kOnTop;
    const DWORD line1 = 1;
    const struct {
        const char* what;
        DWORD type;
        const void* data;
        DWORD size;
    } cases[] = {
        {"a device index past the panes", REG_DWORD, &onTopOnDevice7, 4},
        {"eight bytes", REG_BINARY, eight, 8},
        {"a number of two bytes", REG_DWORD, &onTopOnDevice1, 2},
    };
    SimCardControl card;
    card.LoadCard(Device(L"First") + Device(L"Second"));
    for (const auto& c : cases) {
        CAPTURE(c.what);
        const ProgramSettings settings;
        settings.SetRaw(L"VX", c.type, c.data, c.size);
        settings.SetRaw(L"AD0F", REG_DWORD, &line1, 2);
        ProgramRun run;
        REQUIRE(run.WaitForWindow());
        CHECK(ComboSelection(run.Control(IDC_DEVICE_COMBO)) == 0);
        CHECK(ComboSelection(run.Control(IDC_LINE_COMBO)) == 0);
        CHECK_FALSE(IsChecked(run.Control(IDC_ON_TOP)));
        CHECK(IsChecked(run.Control(IDC_TITLE_BAR)));
        CHECK(IsChecked(run.Control(IDC_TASKBAR)));
        CHECK(run.Close());
    }
}

TEST_CASE("each view shows its own controls around the pane and takes its own width") {
    using V = std::vector<int>;
    const V captions{IDC_ACTIVE_WINDOW, IDC_CAPTION_MINIMIZE, IDC_CAPTION_FLIP_FLOP, IDC_CAPTION_CLOSE};
    const V standard{IDC_DEVICE_COMBO,       IDC_ADVANCED, IDC_EXTENDED,  IDC_BELL,    IDC_NAME_MAP,
                     IDC_VIEW_MODE,          IDC_ON_TOP,   IDC_TITLE_BAR, IDC_TASKBAR, IDC_OPERATION_MODE,
                     IDC_AUTO_EXIT_INDICATOR};
    const V lists{IDC_LINE_LABEL, IDC_LINE_COMBO, IDC_MIXER_LABEL};
    V withCaptions = standard;
    withCaptions.insert(withCaptions.end(), captions.begin(), captions.end());
    V mixers = lists;
    mixers.push_back(IDC_DEVICE_COMBO);

    const int m = 3; // the stored margin of the Minimal 1 views
    const int scrollBar = GetSystemMetrics(SM_CXVSCROLL);
    const struct {
        DWORD viewBits;
        bool titleBar;
        const wchar_t* viewName;
        V shown;
        int paneLeft;
        int paneWidth;
        int clientWidth;
    } cases[] = {
        {0, true, L"Standard", standard, 10, kPaneWidth, kPaneWidth + 20},
        {0, false, L"Standard", withCaptions, 10, kPaneWidth, kPaneWidth + 20},
        {1, true, L"Minimal 2", {}, 3, kPaneWidth, kPaneWidth + 6},
        {2, true, L"Minimal 1", {}, m, kPaneWidth, kPaneWidth + 2 * m - 1},
        {3, true, L"Minimal 1 \x2192 Lines", lists, m, kPaneWidth, kPaneWidth + 2 * m - 2 + 184},
        {4, true, L"Minimal 1 \x2192 Mixers", mixers, m, kPaneWidth, kPaneWidth + 2 * m - 2 + 422},
        {5, true, L"Minimal 1 \x2190 Faders", {}, m, scrollBar + 168, 168 + 2 * m + scrollBar},
        {6, true, L"Standard", standard, 10, kPaneWidth, kPaneWidth + 20},
        {7, true, L"Standard", standard, 10, kPaneWidth, kPaneWidth + 20},
    };
    SimCardControl card;
    card.LoadCard(Device(L"Only"));
    for (const auto& c : cases) {
        CAPTURE(c.viewBits);
        CAPTURE(c.titleBar);
        const ProgramSettings settings;
        DWORD value = (kDefault & ~kTitleBar & 0x1FFFFFFF) | (c.viewBits << 29) | (m << 23);
        if (c.titleBar) value |= kTitleBar;
        settings.SetDword(L"VX", value);
        ProgramRun run;
        const HWND window = run.WaitForWindow();
        REQUIRE(window);

        CHECK(Sorted(ShownViewControls(window)) == Sorted(c.shown));
        CHECK(((GetWindowLongW(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) == c.titleBar);
        const HWND pane = ShownPane(window);
        REQUIRE(pane);
        const RECT place = PlaceInParent(pane);
        CHECK(place.left == c.paneLeft);
        CHECK(place.right - place.left == c.paneWidth);
        CHECK(ClientRect(window).right == c.clientWidth);
        const std::wstring view(c.viewName);
        CHECK(TextOf(run.Control(IDC_VIEW_MODE)) == L"View: " + view);
        CHECK(TextOf(window) == (view == L"Standard" ? std::wstring(L"Volarix") : L"Volarix  -  Only"));

        if (c.viewBits == 3 || c.viewBits == 4) {
            // The lists stand in a row right of the pane, from the margin.
            const struct {
                int id;
                POINT at;
            } row[] = {{IDC_LINE_LABEL, {m + 409, m + 4}},
                       {IDC_LINE_COMBO, {m + 431, m}},
                       {IDC_MIXER_LABEL, {m + 596, m + 4}},
                       {IDC_DEVICE_COMBO, {m + 625, m}}};
            for (const auto& control : row) {
                CAPTURE(control.id);
                const RECT at = PlaceInParent(run.Control(control.id));
                CHECK(at.left == control.at.x);
                CHECK(at.top == control.at.y);
            }
            CHECK(PlaceInParent(run.Control(IDC_LINE_COMBO)).right == m + 431 + 150);
            CHECK(PlaceInParent(run.Control(IDC_DEVICE_COMBO)).right == m + 625 + 190);
        }
        CHECK(run.Close());
    }
}

TEST_CASE("in auto-exit mode the Stop auto-exit box stands where the operation button would") {
    const ProgramSettings settings;
    settings.SetDword(L"VX", kDefault | (3u << 11)); // Agile, which auto-exit overrides
    SimCardControl card;
    card.LoadCard(Device(L"Only"));
    ProgramRun run(L"\"*/E:Auto*\"");
    const HWND window = run.WaitForWindow();
    REQUIRE(window);
    const HWND stop = run.Control(IDC_STOP_AUTO_EXIT);
    CHECK(IsShown(stop));
    CHECK_FALSE(IsShown(run.Control(IDC_OPERATION_MODE)));
    const RECT box = PlaceInParent(stop);
    const RECT operation = PlaceInParent(run.Control(IDC_OPERATION_MODE));
    CHECK(box.left == operation.left);
    CHECK(box.right == operation.right);
    CHECK(box.top == PlaceInParent(run.Control(IDC_VIEW_MODE)).top);
    // The indicator is a strip of two pixels under its carrier.
    const RECT indicator = PlaceInParent(run.Control(IDC_AUTO_EXIT_INDICATOR));
    CHECK(indicator.left == box.left);
    CHECK(indicator.right == box.right);
    CHECK(indicator.top == box.bottom);
    CHECK(indicator.bottom - indicator.top == 2);
    CHECK(run.Close());
}

TEST_CASE("without a named device the window says so and offers nothing to change") {
    const struct {
        const char* what;
        bool noDevices;
        std::wstring commandLine;
    } cases[] = {
        {"no devices", true, L""},
        {"only unnamed devices", false, L""},
        {"no devices, in auto-exit mode", true, L"\"*/E:Auto*\""},
    };
    for (const auto& c : cases) {
        CAPTURE(c.what);
        const ProgramSettings settings;
        SimCardControl card;
        card.LoadCard(Device(L" ") + Device(L""));
        if (c.noDevices)
            card.FailCalls({SIMCARD_GETNUMDEVS, SIMCARD_ANY, SIMCARD_ANY, SIMCARD_ANY, SIMCARD_ALWAYS, 0});
        ProgramRun run(c.commandLine);
        const HWND window = run.WaitForWindow();
        REQUIRE(window);

        CHECK(TextOf(window) == L"Volarix - No Audio Devices were Found");
        CHECK(TextOf(run.Control(IDC_VIEW_MODE)) == L"View: Annulled");
        CHECK(ComboItems(run.Control(IDC_DEVICE_COMBO)).empty());
        CHECK(Panes(window).empty());
        for (const int id :
             {IDC_DEVICE_COMBO, IDC_ADVANCED, IDC_EXTENDED, IDC_BELL, IDC_NAME_MAP, IDC_VIEW_MODE, IDC_ON_TOP,
              IDC_TITLE_BAR, IDC_TASKBAR, IDC_OPERATION_MODE, IDC_STOP_AUTO_EXIT}) {
            CAPTURE(id);
            CHECK_FALSE(IsWindowEnabled(run.Control(id)));
        }
        for (const int id : {IDC_ACTIVE_WINDOW, IDC_CAPTION_MINIMIZE, IDC_CAPTION_FLIP_FLOP,
                             IDC_CAPTION_CLOSE, IDC_AUTO_EXIT_INDICATOR}) {
            CAPTURE(id);
            CHECK_FALSE(IsShown(run.Control(id)));
        }
        const bool autoExit = !c.commandLine.empty();
        CHECK(IsShown(run.Control(IDC_STOP_AUTO_EXIT)) == autoExit);
        CHECK(IsShown(run.Control(IDC_OPERATION_MODE)) == !autoExit);
        CHECK(IsChecked(run.Control(IDC_TITLE_BAR)));
        CHECK(IsChecked(run.Control(IDC_TASKBAR)));
        CHECK((GetWindowLongW(window, GWL_STYLE) & WS_MAXIMIZEBOX) == 0);
        // Nothing places the empty window but the template: it stands in the middle of the screen.
        RECT frame{}, work{};
        GetWindowRect(window, &frame);
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        CHECK(std::abs((frame.left - work.left) - (work.right - frame.right)) <= 1);
        CHECK(std::abs((frame.top - work.top) - (work.bottom - frame.bottom)) <= 1);

        const HWND grip = FindChildOfClass(window, L"ScrollBar");
        REQUIRE(grip);
        CHECK(IsShown(grip));
        const RECT client = ClientRect(window);
        const RECT at = PlaceInParent(grip);
        CHECK(at.right == client.right);
        CHECK(at.bottom == client.bottom);
        CHECK(at.right - at.left == 11);
        CHECK(run.Close());
    }
}

TEST_CASE("a device without lines ends the start with the reason") {
    const ProgramSettings settings;
    SimCardControl card;
    card.LoadCard(Device(L"Good") + L"device \"Hollow\"\n");
    ProgramRun run;
    HWND box{};
    CHECK(WaitUntil([&] {
        box = FindWindowW(L"#32770", L"Volarix 4.0.0");
        return box != nullptr;
    }));
    REQUIRE(box);
    std::wstring text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        text += TextOf(child);
    CHECK(text.find(L"Initialize Audio Device Window") != std::wstring::npos);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    CHECK(run.WaitForEnd());
}

TEST_CASE("at another display resolution a note comes before the window, until its class is switched off") {
    // The resolution that Wine gives the programs started from now on.
    class Resolution {
    public:
        explicit Resolution(DWORD dpi) {
            RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key_, nullptr);
            hadValue_ = RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&old_),
                                         &oldSize_) == ERROR_SUCCESS;
            RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
        }
        ~Resolution() {
            if (hadValue_)
                RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_),
                               oldSize_);
            else
                RegDeleteValueW(key_, L"LogPixels");
            RegCloseKey(key_);
        }
        Resolution(const Resolution&) = delete;
        Resolution& operator=(const Resolution&) = delete;

    private:
        HKEY key_{};
        DWORD old_ = 96;
        DWORD oldSize_ = sizeof old_;
        bool hadValue_ = false;
    };

    constexpr int kNoteText = 1051;
    constexpr int kNoteDontShow = 1052;
    constexpr int kNoteOk = 1054;
    SimCardControl card;
    card.LoadCard(Device(L"Only"));
    const Resolution resolution(120);
    SUBCASE("while its class is enabled") {
        const ProgramSettings settings;
        ProgramRun run;
        HWND note{};
        CHECK(WaitUntil([&] {
            note = ShownWindowWith(run.ProcessId(), kNoteText);
            return note != nullptr;
        }));
        REQUIRE(note);
        CHECK(IsShown(GetDlgItem(note, kNoteDontShow)));
        PostMessageW(GetDlgItem(note, kNoteOk), BM_CLICK, 0, 0);
        CHECK(WaitUntil([&] { return !IsWindow(note); }));
        const HWND window = run.WaitForWindow();
        CHECK(window);
        CHECK(IsWindowEnabled(window));
        CHECK(run.Close());
    }
    SUBCASE("not once it is switched off") {
        const ProgramSettings settings;
        settings.SetDword(L"VX", kDefault & ~0x00080000u);
        ProgramRun run;
        CHECK(run.WaitForWindow());
        CHECK(ShownWindowWith(run.ProcessId(), kNoteText) == nullptr);
        CHECK(run.Close());
    }
}
