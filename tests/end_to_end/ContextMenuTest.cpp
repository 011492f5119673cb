// The shipped main window's context menu and its two mode popups, opened and walked as a user does:
// a right click or the keyboard opens the menu, mnemonics walk its submenus and choose an item,
// and the pictures drawn beside the items, read off the screen, show which choice is current.
#include <doctest/doctest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "mixer/VolarixMixer.h"
#include "resources/volarix/dialogs/PopupsIds.h"
#include "resources/volarix/main_window/MainWindowIds.h"
#include "resources/volarix/main_window/MenuIds.h"
#include "resources/volarix/mixer/FaderRowIds.h"
#include "tests/end_to_end/ClientPicture.h"
#include "tests/end_to_end/MainProgramRun.h"
#include "tests/end_to_end/WindowWatch.h"
#include "tests/support/Input.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Processes.h"

namespace {

// The volume bar of the first row that shows, in every view.
HWND FirstVolumeBar(HWND window) {
    return ShownDescendant(window, IDC_ROW_VOLUME);
}

// Over that bar a right click asks for the window's menu.
POINT MenuPoint(HWND window) {
    const RECT bar = WindowRectOf(FirstVolumeBar(window));
    return {(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2};
}

void RightClickAt(POINT screen) {
    Input::Click(screen, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
}

void PressShiftF10() {
    Input::PressTogether({VK_SHIFT, VK_F10});
}

BOOL CALLBACK CollectMenu(HWND window, LPARAM context) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (std::wstring(name) == L"#32768" && IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    return TRUE;
}

// The open menu windows, the last opened first.
std::vector<HWND> OpenMenus() {
    std::vector<HWND> menus;
    EnumWindows(&CollectMenu, reinterpret_cast<LPARAM>(&menus));
    return menus;
}

// Once exactly `count` menus are open, the one among them that is not in `before`; null when
// they do not open. The order of the windows does not tell: a menu can show before it is put on
// top of the others.
HWND WaitForMenus(size_t count, const std::vector<HWND>& before = {}) {
    HWND opened = nullptr;
    WaitUntil(
        [&] {
            const std::vector<HWND> menus = OpenMenus();
            if (menus.size() != count) return false;
            const auto fresh = std::find_if(menus.begin(), menus.end(), [&](HWND menu) {
                return std::find(before.begin(), before.end(), menu) == before.end();
            });
            opened = fresh == menus.end() ? nullptr : *fresh;
            return opened != nullptr;
        },
        10000);
    return opened;
}

// Presses the mnemonic of a submenu's entry in the newest open menu; the submenu once it opens.
HWND OpenSubmenu(WORD mnemonic) {
    const std::vector<HWND> before = OpenMenus();
    PressKey(mnemonic);
    return WaitForMenus(before.size() + 1, before);
}

bool WaitForNoMenu() {
    return WaitUntil([] { return OpenMenus().empty(); }, 10000);
}

// Rows of a menu from the top: an item, or a separator.
constexpr int kItem = 0, kSeparator = 1;

int HeightOf(int row) {
    return row == kItem ? GetSystemMetrics(SM_CYMENU) : 9;
}

bool IsInk(COLORREF colour) {
    return GetRValue(colour) + GetGValue(colour) + GetBValue(colour) < 200;
}

// A menu's rows, as it lays them out: centred between its margins.
struct RowSpan {
    int kind;
    int top;
    int height;
};

std::vector<RowSpan> RowSpans(const ClientPicture& picture, const std::vector<int>& rows) {
    int total = 0;
    for (const int row : rows) total += HeightOf(row);
    int top = (picture.Height() - total) / 2;
    std::vector<RowSpan> spans;
    for (const int row : rows) {
        spans.push_back({row, top, HeightOf(row)});
        top += HeightOf(row);
    }
    return spans;
}

// Whether the inner part of a row, between `left` and `right`, holds a pixel that `matches`.
template <class Match>
bool RowHolds(const ClientPicture& picture, const RowSpan& span, int left, int right, Match matches) {
    const int top = std::max(span.top + 2, 0),
              bottom = std::min(span.top + span.height - 2, picture.Height());
    left = std::max(left, 0);
    right = std::min(right, picture.Width());
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (matches(picture.At(x, y))) return true;
    return false;
}

// The picture column, in from the client area's left edge, and where an item's text begins.
constexpr int kPictureLeft = 3, kPictureRight = 22, kTextLeft = 31;

bool IsText(COLORREF colour) {
    return GetRValue(colour) + GetGValue(colour) + GetBValue(colour) < 600;
}

// Every item shows its text: a menu window shows before its items are painted.
bool ShowsEveryItem(const ClientPicture& picture, const std::vector<int>& rows) {
    for (const RowSpan& span : RowSpans(picture, rows))
        if (span.kind == kItem && !RowHolds(picture, span, kTextLeft, picture.Width() - 3, IsText))
            return false;
    return true;
}

// The menu as the screen shows it once it has painted: its program has dealt with what opened
// it, every item shows, and two pictures one poll apart agree. Wine paints a window in the
// window's own process and puts the picture on the screen a little later, so a menu can be open
// and show nothing yet, or the screen beneath it.
ClientPicture PaintedMenu(HWND menu, const std::vector<int>& rows) {
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(menu, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer);
    std::optional<ClientPicture> last;
    const bool painted = WaitUntil(
        [&] {
            ClientPicture now(menu);
            const bool settled = last && !now.IsEmpty() && now == *last && ShowsEveryItem(now, rows);
            last = std::move(now);
            return settled;
        },
        10000);
    REQUIRE_MESSAGE(painted, "the menu did not finish painting");
    return *last;
}

// The items whose picture column shows a picture: those checked, in a group whose pictures show
// only on the checked item.
std::vector<int> MarkedItems(HWND menu, const std::vector<int>& rows) {
    const ClientPicture picture = PaintedMenu(menu, rows);
    std::vector<int> marked;
    int index = 0;
    for (const RowSpan& span : RowSpans(picture, rows)) {
        if (RowHolds(picture, span, kPictureLeft, kPictureRight, IsInk)) marked.push_back(index);
        ++index;
    }
    return marked;
}

// Standard, Minimal 2, Minimal 1 and its three variants, in two breaks.
const std::vector<int> kViewSubmenu = {kItem, kSeparator, kItem, kSeparator, kItem, kItem, kItem, kItem};

std::wstring TextOf(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

LRESULT SelectionOf(HWND combo) {
    return SendMessageW(combo, CB_GETCURSEL, 0, 0);
}

bool IsBoxChecked(HWND box) {
    return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

HWND FocusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    return name;
}

constexpr Settings InView(VolarixMixer::AppearanceMode view) {
    return With(kQuietSettings, [view](Settings& s) { s.SetViewMode(view); });
}

} // namespace

TEST_CASE("a right click opens the menu, whose mnemonics choose a view that the View submenu then marks") {
    const StartedProgram started;
    REQUIRE(started.window);
    RightClickAt(MenuPoint(started.window));
    REQUIRE(WaitForMenus(1));
    const HWND view = OpenSubmenu('V');
    REQUIRE(view);
    CHECK(MarkedItems(view, kViewSubmenu) == std::vector<int>{0});
    PressKey('1');
    REQUIRE(WaitForNoMenu());
    CHECK(WaitUntil([&] { return TextOf(started.run.Control(IDC_VIEW_MODE)) == L"View: Minimal 1"; }));

    RightClickAt(MenuPoint(started.window));
    REQUIRE(WaitForMenus(1));
    const HWND again = OpenSubmenu('V');
    REQUIRE(again);
    CHECK(MarkedItems(again, kViewSubmenu) == std::vector<int>{4});
    PressKey(VK_ESCAPE);
    PressKey(VK_ESCAPE);
    CHECK(WaitForNoMenu());
}

TEST_CASE("the Devices submenu numbers the lines across the devices and shows the one chosen") {
    const StartedProgram started(InView(VolarixMixer::Minimal2));
    REQUIRE(started.window);
    RightClickAt(MenuPoint(started.window));
    REQUIRE(WaitForMenus(1));
    const HWND devices = OpenSubmenu('D');
    REQUIRE(devices);
    CHECK(MarkedItems(devices, {kItem, kItem}) == std::vector<int>{0});
    // The second device's second line: "USB Audio Headset", "Microphone".
    REQUIRE(OpenSubmenu('U'));
    PressKey('M');
    REQUIRE(WaitForNoMenu());
    CHECK(WaitUntil([&] { return SelectionOf(started.run.Control(IDC_DEVICE_COMBO)) == 1; }));
    CHECK(WaitUntil([&] { return SelectionOf(started.run.Control(IDC_LINE_COMBO)) == 1; }));
    // A line id past the last line, as from a menu built before a device went, does nothing.
    SendMessageW(started.window, WM_COMMAND, ID_DEVICE_LINE_LAST, 0);
    CHECK(SelectionOf(started.run.Control(IDC_DEVICE_COMBO)) == 1);
    CHECK(SelectionOf(started.run.Control(IDC_LINE_COMBO)) == 1);

    RightClickAt(MenuPoint(started.window));
    REQUIRE(WaitForMenus(1));
    const HWND again = OpenSubmenu('D');
    REQUIRE(again);
    CHECK(MarkedItems(again, {kItem, kItem}) == std::vector<int>{1});
    const HWND lines = OpenSubmenu('U');
    REQUIRE(lines);
    CHECK(MarkedItems(lines, {kItem, kItem}) == std::vector<int>{1});
    PressKey(VK_ESCAPE);
    PressKey(VK_ESCAPE);
    PressKey(VK_ESCAPE);
    CHECK(WaitForNoMenu());
}

TEST_CASE("while the menu is open, a view that hides the device or the line names them above the window") {
    const struct {
        Settings settings;
        const wchar_t* named; // null: the view shows both itself
    } kViews[] = {
        {InView(VolarixMixer::Minimal1), L"Master Volume"}, // the title bar names the device
        {With(InView(VolarixMixer::Minimal1), [](Settings& s) { s.SetTitleBar(false); }),
         L"Onboard HD Audio::Master Volume"},
        {kQuietSettings, nullptr},
    };
    for (const auto& view : kViews) {
        CAPTURE(view.settings.Value());
        const StartedProgram started(view.settings);
        REQUIRE(started.window);
        DWORD process = 0;
        GetWindowThreadProcessId(started.window, &process);
        RightClickAt(MenuPoint(started.window));
        REQUIRE(WaitForMenus(1));
        const HWND popup = ShownWindowWith(process, IDC_INFO_TEXT);
        if (view.named) {
            REQUIRE(popup);
            CHECK(TextOf(GetDlgItem(popup, IDC_INFO_TEXT)) == view.named);
            CHECK(WindowRectOf(popup).bottom <= WindowRectOf(started.window).top);
        } else {
            CHECK_FALSE(popup);
        }
        PressKey(VK_ESCAPE);
        CHECK(WaitForNoMenu());
        CHECK(WaitUntil([&] { return !ShownWindowWith(process, IDC_INFO_TEXT); }));
    }
}

TEST_CASE("from the keyboard the menu opens three quarters down the middle of the focused value box") {
    const StartedProgram started;
    REQUIRE(started.window);
    HWND focus{};
    REQUIRE(WaitUntil([&] { return ClassOf(focus = FocusOf(started.window)) == L"Edit"; }));
    const RECT box = WindowRectOf(focus);
    // The box's own menu, whose "Main Menu" asks for the window's.
    PressShiftF10();
    REQUIRE(WaitForMenus(1));
    PressKey('M');
    const POINT expected{box.left + (box.right - box.left) / 2, box.top + (box.bottom - box.top) * 3 / 4};
    CHECK(WaitUntil([&] {
        const std::vector<HWND> menus = OpenMenus();
        if (menus.size() != 1) return false;
        const RECT menu = WindowRectOf(menus.front());
        return menu.left == expected.x && menu.top == expected.y;
    }));
    PressKey(VK_ESCAPE);
    CHECK(WaitForNoMenu());
}

TEST_CASE("the mode popups open upward over their buttons and send the mode chosen") {
    const StartedProgram started;
    REQUIRE(started.window);
    const RECT operationButton = WindowRectOf(started.run.Control(IDC_OPERATION_MODE));
    ClickButton(started.window, IDC_OPERATION_MODE);
    const HWND modes = WaitForMenus(1);
    REQUIRE(modes);
    const RECT modePopup = WindowRectOf(modes);
    CHECK(modePopup.bottom == operationButton.bottom);
    CHECK(modePopup.left < operationButton.left);
    CHECK(modePopup.right > operationButton.left);
    PressKey('X'); // Fixed-Hide
    REQUIRE(WaitForNoMenu());
    CHECK(WaitUntil(
        [] { return Settings(ReadStoredDword(L"VX")).OperationMode() == VolarixMixer::FixedHide; }));

    const RECT viewButton = WindowRectOf(started.run.Control(IDC_VIEW_MODE));
    ClickButton(started.window, IDC_VIEW_MODE);
    const HWND views = WaitForMenus(1);
    REQUIRE(views);
    const RECT viewPopup = WindowRectOf(views);
    CHECK(viewPopup.bottom == viewButton.bottom);
    CHECK(viewPopup.left < viewButton.left);
    CHECK(viewPopup.right > viewButton.right);
    PressKey('2');
    REQUIRE(WaitForNoMenu());
    CHECK(WaitUntil([&] { return TextOf(started.run.Control(IDC_VIEW_MODE)) == L"View: Minimal 2"; }));
}

TEST_CASE("with auto-exit the menu offers Stop auto-exit in place of the operation modes") {
    const StartedProgram started(kQuietSettings, L" \"*/E:Auto*\"\"*/D:9*\"");
    REQUIRE(started.window);
    RightClickAt(MenuPoint(started.window));
    REQUIRE(WaitForMenus(1));
    const HWND autoExit = OpenSubmenu('A');
    REQUIRE(autoExit);
    CHECK(MarkedItems(autoExit, {kItem}).empty());
    PressKey('S');
    REQUIRE(WaitForNoMenu());
    CHECK(WaitUntil([&] { return IsBoxChecked(started.run.Control(IDC_STOP_AUTO_EXIT)); }));
}

TEST_CASE("Exit in the menu ends the program, chosen by its mnemonic or by the mouse") {
    for (const bool byMouse : {false, true}) {
        CAPTURE(byMouse);
        const StartedProgram started;
        REQUIRE(started.window);
        RightClickAt(MenuPoint(started.window));
        const HWND menu = WaitForMenus(1);
        REQUIRE(menu);
        if (byMouse) {
            // The last item, in from the menu's bottom margin.
            RECT client{};
            GetClientRect(menu, &client);
            POINT exit{client.right / 2, client.bottom - 3 - GetSystemMetrics(SM_CYMENU) / 2};
            ClientToScreen(menu, &exit);
            MoveMouseTo(exit);
            PauseAsAUserDoes();
            ClickAt(exit);
        } else {
            PressKey('X');
        }
        CHECK(started.run.WaitForEnd());
    }
}

TEST_CASE("a popup asked for while the menu is open is refused, and opens once the menu has closed") {
    const StartedProgram started;
    REQUIRE(started.window);
    const HWND viewButton = started.run.Control(IDC_VIEW_MODE);
    const auto clickViewButton = [&] {
        PostMessageW(started.window, WM_COMMAND, MAKEWPARAM(IDC_VIEW_MODE, BN_CLICKED),
                     reinterpret_cast<LPARAM>(viewButton));
    };
    RightClickAt(MenuPoint(started.window));
    REQUIRE(WaitForMenus(1));
    clickViewButton();
    DWORD_PTR answer = 0;
    CHECK(SendMessageTimeoutW(started.window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer));
    CHECK(OpenMenus().size() == 1);
    PressKey(VK_ESCAPE);
    REQUIRE(WaitForNoMenu());
    clickViewButton();
    const HWND views = WaitForMenus(1);
    REQUIRE(views);
    CHECK(WindowRectOf(views).bottom == WindowRectOf(viewButton).bottom);
    PressKey(VK_ESCAPE);
    CHECK(WaitForNoMenu());
}

TEST_CASE("without devices a right click opens no menu; with devices but no pane the View submenu has "
          "nothing to offer") {
    {
        const StoredSettings settings;
        MainProgramRun run;
        run.Card().RemoveEveryDevice();
        run.Start();
        const HWND window = run.WaitForWindow();
        REQUIRE(window);
        RightClickAt(BackgroundPoint(window));
        CHECK_FALSE(WaitUntil([] { return !OpenMenus().empty(); }, 1000));
    }
    const StoredSettings settings(kQuietSettings);
    MainProgramRun run;
    run.Card().RemoveEveryDevice();
    run.Card().AddDevice(L"device \"   \"\n"
                         L"  destination out \"Speakers\" type=speakers\n"
                         L"    volume = 40000\n");
    run.Start();
    const HWND window = run.WaitForWindow();
    REQUIRE(window);
    RightClickAt(BackgroundPoint(window));
    REQUIRE(WaitForMenus(1));
    const HWND view = OpenSubmenu('V');
    REQUIRE(view);
    RECT client{};
    GetClientRect(view, &client);
    CHECK(client.bottom < 2 * GetSystemMetrics(SM_CYMENU)); // the one greyed placeholder
    PressKey('A');
    CHECK_FALSE(WaitUntil([] { return OpenMenus().size() != 2; }, 1000));
    PressKey(VK_ESCAPE);
    PressKey(VK_ESCAPE);
    CHECK(WaitForNoMenu());
}

TEST_CASE("View Height makes the line's area as high as the number of rows chosen in its submenu") {
    const StartedProgram started(InView(VolarixMixer::Minimal1));
    REQUIRE(started.window);
    const HWND bar = FirstVolumeBar(started.window);
    REQUIRE(bar);
    const HWND row = GetParent(bar);
    const HWND entries = GetParent(row);
    const int rowHeight = SizeOf(WindowRectOf(row)).cy;
    const auto entriesHeight = [&] {
        RECT client{};
        GetClientRect(entries, &client);
        return client.bottom;
    };
    // Customize, View Height, then the count by its digit.
    for (const int rows : {2, 1}) {
        CAPTURE(rows);
        RightClickAt(MenuPoint(started.window));
        REQUIRE(WaitForMenus(1));
        REQUIRE(OpenSubmenu('C'));
        REQUIRE(OpenSubmenu('H'));
        PressKey(static_cast<WORD>('0' + rows));
        REQUIRE(WaitForNoMenu());
        CHECK(WaitUntil([&] { return entriesHeight() == rows * rowHeight; }));
    }
}
