#include <doctest/doctest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "library/Gdi.h"
#include "library/List.h"
#include "library/OwnerDrawMenu.h"
#include "tests/support/GdiObjectCount.h"
#include "tests/support/Input.h"

namespace {

enum Glyph : int { kCheckGlyph = 101, kSpeakerGlyph = 102, kStarGlyph = 103 };
enum Command : UINT { kOpen = 201, kOnTop = 202, kGreyed = 203, kLoud = 204, kQuiet = 205, kExit = 206 };

// '#' is ink, '.' lets the background show.
constexpr const char* kCheckArt[14] = {
    "..............", "............#.", "...........##.", "..........###.", ".........###..",
    ".#......###...", ".##....###....", ".###..###.....", "..######......", "...####.......",
    "....##........", "..............", "..............", "..............",
};
constexpr const char* kSpeakerArt[14] = {
    "..............", "......#.......", ".....##...#...", "....###....#..", "#######..#..#.",
    "#######...#.#.", "#######...#.#.", "#######...#.#.", "#######..#..#.", "....###....#..",
    ".....##...#...", "......#.......", "..............", "..............",
};
constexpr const char* kStarArt[14] = {
    "......##......", "......##......", ".....####.....", "#############.", ".###########..",
    "..#########...", "...#######....", "...#######....", "..####.####...", "..###...###...",
    ".##.......##..", ".#.........#..", "..............", "..............",
};

// A packed 1-bit bitmap resource: header, black and white palette, bottom-up rows of 4 bytes.
std::vector<BYTE> GlyphResource(const char* const (&art)[14]) {
    constexpr int kRowBytes = 4;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = header.biHeight = 14;
    header.biPlanes = 1;
    header.biBitCount = 1;
    header.biCompression = BI_RGB;
    header.biSizeImage = 14 * kRowBytes;
    header.biClrUsed = 2;
    const RGBQUAD palette[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    std::vector<BYTE> data(sizeof header + sizeof palette + header.biSizeImage);
    std::memcpy(data.data(), &header, sizeof header);
    std::memcpy(data.data() + sizeof header, palette, sizeof palette);
    BYTE* bits = data.data() + sizeof header + sizeof palette;
    for (int row = 0; row < 14; ++row)
        for (int x = 0; x < 14; ++x)
            if (art[13 - row][x] == '.') bits[row * kRowBytes + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    return data;
}

// A copy of this program holding the glyphs as bitmap resources, opened as data and made the
// module that the library takes its resources from.
class GlyphModule {
public:
    GlyphModule() {
        wchar_t self[MAX_PATH], folder[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        GetTempPathW(MAX_PATH, folder);
        path_ = std::wstring(folder) + L"vx-menu-glyphs-" + std::to_wstring(GetCurrentProcessId()) + L".exe";
        REQUIRE(CopyFileW(self, path_.c_str(), FALSE));
        const HANDLE update = BeginUpdateResourceW(path_.c_str(), FALSE);
        REQUIRE(update);
        for (auto [id, art] :
             {std::pair{kCheckGlyph, &kCheckArt}, {kSpeakerGlyph, &kSpeakerArt}, {kStarGlyph, &kStarArt}}) {
            std::vector<BYTE> data = GlyphResource(*art);
            REQUIRE(UpdateResourceW(update, MAKEINTRESOURCEW(2) /* RT_BITMAP */, MAKEINTRESOURCEW(id),
                                    MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), data.data(),
                                    static_cast<DWORD>(data.size())));
        }
        REQUIRE(EndUpdateResourceW(update, FALSE));
        module_ = LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        REQUIRE(module_);
        SetLibraryResourceModule(module_);
    }
    GlyphModule(const GlyphModule&) = delete;
    GlyphModule& operator=(const GlyphModule&) = delete;
    ~GlyphModule() {
        SetLibraryResourceModule(nullptr);
        FreeLibrary(module_);
        DeleteFileW(path_.c_str());
    }

private:
    std::wstring path_;
    HMODULE module_ = nullptr;
};

// The menus' owner: it forwards the owner-drawing messages to the items, answers WM_GETFONT and
// runs a script of steps from its timer while a menu is open.
struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
};

class Owner {
public:
    Owner() : font_(CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma")) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"VxMenuTestOwner";
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        RegisterClassW(&windowClass);
        window_ =
            CreateWindowExW(0, windowClass.lpszClassName, L"Menu owner", WS_POPUP | WS_VISIBLE | WS_BORDER,
                            20, 20, 120, 60, nullptr, nullptr, windowClass.hInstance, this);
    }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    ~Owner() { DestroyWindow(window_); }

    HWND Handle() const { return window_; }
    HFONT Font() const { return font_.Get(); }

    // Tracks the menu at x, y while the script runs; answers the chosen command (0 for none).
    UINT Track(HMENU menu, int x, int y, std::vector<Step> script) {
        script_ = std::move(script);
        next_ = 0;
        ticks_ = 0;
        failure_ = nullptr;
        SetForegroundWindow(window_);
        SetTimer(window_, 1, 30, nullptr);
        const UINT chosen = static_cast<UINT>(
            TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, x, y, 0, window_, nullptr));
        KillTimer(window_, 1);
        if (failure_) std::rethrow_exception(failure_);
        return next_ == script_.size() ? chosen : 0xFFFFFFFF;
    }

private:
    static constexpr int kTickLimit = 300; // a script that stalls this long gives up

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE)
            SetWindowLongPtrW(
                window, GWLP_USERDATA,
                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        try {
            switch (message) {
            case WM_MEASUREITEM:
                if (OwnerDrawMenuItem::Measure(window, *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)))
                    return TRUE;
                break;
            case WM_DRAWITEM:
                if (OwnerDrawMenuItem::Draw(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam))) return TRUE;
                break;
            case WM_MENUCHAR: {
                LRESULT result = 0;
                if (OwnerDrawMenuItem::OnMenuChar(LOWORD(wParam), HIWORD(wParam),
                                                  reinterpret_cast<HMENU>(lParam), result))
                    return result;
                break;
            }
            case WM_GETFONT:
                return reinterpret_cast<LRESULT>(self->font_.Get());
            case WM_TIMER:
                self->Tick();
                return 0;
            }
        } catch (...) {
            self->failure_ = std::current_exception();
            EndMenu();
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    void Tick() {
        if (next_ < script_.size() && script_[next_].ready()) {
            ticks_ = 0;
            script_[next_++].act();
        } else if (++ticks_ > kTickLimit) {
            EndMenu();
        }
    }

    HWND window_ = nullptr;
    MFont font_;
    std::vector<Step> script_;
    std::size_t next_ = 0;
    int ticks_ = 0;
    std::exception_ptr failure_;
};

void Press(WORD key) {
    Input::PressKey(key);
}

int VisibleMenus() {
    int count = 0;
    for (HWND menu = nullptr; (menu = FindWindowExW(nullptr, menu, L"#32768", nullptr)) != nullptr;)
        if (IsWindowVisible(menu)) ++count;
    return count;
}

// Where the first open menu is on the screen.
RECT MenuRect() {
    RECT rect{};
    GetWindowRect(FindWindowExW(nullptr, nullptr, L"#32768", nullptr), &rect);
    return rect;
}

bool IsHighlighted(HMENU menu, UINT position) {
    return (GetMenuState(menu, position, MF_BYPOSITION) & MF_HILITE) != 0;
}

COLORREF Blend(COLORREF top, COLORREF under) {
    auto channel = [](COLORREF c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    int mixed[3];
    for (int i = 0; i < 3; ++i) mixed[i] = channel(top, 8 * i) * 180 / 255 + channel(under, 8 * i) * 75 / 255;
    return RGB(mixed[0], mixed[1], mixed[2]);
}

bool Near(COLORREF a, COLORREF b) {
    for (int shift : {0, 8, 16}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d < -1 || d > 1) return false;
    }
    return true;
}

// The screen, kept as 32-bit pixels; Save writes it as a bitmap file beside this program.
class ScreenShot {
public:
    ScreenShot() : width_(GetSystemMetrics(SM_CXSCREEN)), height_(GetSystemMetrics(SM_CYSCREEN)) {
        info_.bmiHeader = {sizeof(BITMAPINFOHEADER), width_, -height_, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        const HDC screen = GetDC(nullptr);
        const MBitmap section(CreateDIBSection(screen, &info_, DIB_RGB_COLORS, &bits, nullptr, 0));
        {
            const MDC<MBitmapShell, MFontShell> copy(screen, section.Get());
            BitBlt(copy.MemoryDC(), 0, 0, width_, height_, screen, 0, 0, SRCCOPY);
        }
        ReleaseDC(nullptr, screen);
        const auto* first = static_cast<const DWORD*>(bits);
        pixels_.assign(first, first + static_cast<std::size_t>(width_) * height_);
    }
    COLORREF At(int x, int y) const {
        const DWORD pixel = pixels_[static_cast<std::size_t>(y) * width_ + x];
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }
    int CountNear(const RECT& area, COLORREF colour) const {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) count += Near(At(x, y), colour);
        return count;
    }
    void Save(const wchar_t* name) const {
        wchar_t path[MAX_PATH];
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring file(path);
        file = file.substr(0, file.find_last_of(L'\\') + 1) + name;
        BITMAPFILEHEADER header{};
        const DWORD bytes = static_cast<DWORD>(pixels_.size() * 4);
        header.bfType = 0x4D42;
        header.bfOffBits = sizeof header + sizeof(BITMAPINFOHEADER);
        header.bfSize = header.bfOffBits + bytes;
        const MHandle out(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        WriteFile(out.Get(), &header, sizeof header, &written, nullptr);
        WriteFile(out.Get(), &info_.bmiHeader, sizeof(BITMAPINFOHEADER), &written, nullptr);
        std::vector<DWORD> opaque(pixels_);
        for (DWORD& pixel : opaque) pixel |= 0xFF000000;
        WriteFile(out.Get(), opaque.data(), bytes, &written, nullptr);
    }

private:
    int width_, height_;
    BITMAPINFO info_{};
    std::vector<DWORD> pixels_;
};

// One item drawn off-screen as the menu would ask for it.
class Canvas {
public:
    static constexpr int kWidth = 160, kHeight = 20;
    explicit Canvas(HFONT font)
        : screen_(GetDC(nullptr)), dc_(screen_, kWidth, kHeight), font_(dc_.MemoryDC(), font) {}
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas() { ReleaseDC(nullptr, screen_); }

    void Draw(OwnerDrawMenuItem& item, UINT state, UINT action = ODA_DRAWENTIRE) {
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_MENU;
        draw.itemAction = action;
        draw.itemState = state;
        draw.hDC = dc_.MemoryDC();
        draw.rcItem = {0, 0, kWidth, kHeight};
        draw.itemData = reinterpret_cast<ULONG_PTR>(&item);
        CHECK(OwnerDrawMenuItem::Draw(draw) == &item);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc_.MemoryDC(), x, y); }

private:
    HDC screen_;
    MDC<MBitmap, MFontShell> dc_;
    ScopedSelection font_;
};

// The glyph rows are centred: the box starts at (20 - 14) / 2 + 1 = 4.
constexpr int kGlyphTop = 4;
// A pixel of the star glyph that is ink, and one of the check glyph.
constexpr POINT kStarInk{5 + 6, kGlyphTop + 0};
constexpr POINT kCheckInk{5 + 1, kGlyphTop + 6};

} // namespace

TEST_CASE("menu colours move a little from the window colour toward the text") {
    const MenuColours colours = MenuColours::From(RGB(255, 255, 255), RGB(0, 0, 0), RGB(212, 208, 200));
    CHECK(colours.background == RGB(247, 247, 248));
    CHECK(colours.ink == RGB(0, 0, 0));
    CHECK(colours.column == RGB(213, 209, 201));
    const MenuColours dark = MenuColours::From(RGB(0, 0, 0), RGB(255, 255, 255), RGB(64, 64, 64));
    CHECK(dark.background == RGB(8, 8, 7));
    CHECK(dark.ink == RGB(255, 255, 255));
}

TEST_CASE("items measure their texts in the owner's font") {
    const GlyphModule glyphs;
    const Owner owner;
    HMENU menu = CreatePopupMenu();
    MList<OwnerDrawMenuItem> items;
    auto measure = [&](OwnerDrawMenuItem& item) {
        MEASUREITEMSTRUCT measured{};
        measured.CtlType = ODT_MENU;
        measured.itemData = reinterpret_cast<ULONG_PTR>(&item);
        CHECK(OwnerDrawMenuItem::Measure(owner.Handle(), measured) == &item);
        return measured;
    };
    const HDC screen = GetDC(nullptr);
    const MDC<MBitmapShell, MFontShell> dc(screen, owner.Font());
    ReleaseDC(nullptr, screen);
    const LONG text = TextSize(dc.MemoryDC(), MStringEx<wchar_t>(L"&Open")).cx;
    const LONG shortcut = TextSize(dc.MemoryDC(), MStringEx<wchar_t>(L"Ctrl+O")).cx;
    CHECK(text == TextSize(dc.MemoryDC(), MStringEx<wchar_t>(L"Open")).cx);

    const MEASUREITEMSTRUCT plain = measure(
        items.Emplace()->Append(MF_STRING, menu, kOpen, kStarGlyph, OwnerDrawMenuItem::Normal, L"&Open"));
    CHECK(plain.itemWidth == static_cast<UINT>(text + 44));
    CHECK(plain.itemHeight == static_cast<UINT>(GetSystemMetrics(SM_CYMENU)));
    const MEASUREITEMSTRUCT withShortcut = measure(
        items.Emplace()->Append(MF_STRING, menu, kOpen, -1, OwnerDrawMenuItem::Normal, L"&Open", L"Ctrl+O"));
    CHECK(withShortcut.itemWidth == static_cast<UINT>(text + shortcut + 44));
    const MEASUREITEMSTRUCT submenu =
        measure(items.Emplace()->Append(MF_POPUP, menu, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), -1,
                                        OwnerDrawMenuItem::Normal, L"&Open"));
    CHECK(submenu.itemWidth == static_cast<UINT>(text + 54));
    const MEASUREITEMSTRUCT bold = measure(
        items.Emplace()->AppendTitle(menu, -1, L"&Open", nullptr, 800, OwnerDrawMenuItem::TitleAtTop));
    CHECK(bold.itemWidth > plain.itemWidth);
    const MEASUREITEMSTRUCT separator = measure(items.Emplace()->AppendSeparator(menu));
    CHECK(separator.itemHeight == 9);
    CHECK(separator.itemWidth == 1);

    MEASUREITEMSTRUCT control{};
    control.CtlType = ODT_BUTTON;
    control.itemData = reinterpret_cast<ULONG_PTR>(items.GetAt(0));
    CHECK(OwnerDrawMenuItem::Measure(owner.Handle(), control) == nullptr);
    CHECK(GetMenuItemCount(menu) == 5);
    DestroyMenu(menu);
}

TEST_CASE("appending keeps the item's texts, glyph, style, weight and flags") {
    const GlyphModule glyphs;
    HMENU menu = CreatePopupMenu();
    OwnerDrawMenuItem item, title, none;
    item.Append(MF_STRING | MF_CHECKED, menu, kOnTop, kCheckGlyph, OwnerDrawMenuItem::Check,
                L"&Always on Top", nullptr, 400);
    CHECK(item.Glyph() != nullptr);
    CHECK(item.Shortcut().IsEmpty());
    CHECK(item.Flags() == (MF_STRING | MF_CHECKED));
    title.AppendTitle(menu, -1, L"Title", L"", 550, OwnerDrawMenuItem::TitleAtBottom);
    CHECK(title.Flags() == (MF_GRAYED | MF_DISABLED));
    CHECK(GetMenuItemID(menu, 1) == OwnerDrawMenuItem::kInertCommand);
    CHECK((GetMenuState(menu, 1, MF_BYPOSITION) & MF_GRAYED) != 0);
    none.Append(MF_STRING, menu, kOpen, 999, OwnerDrawMenuItem::Normal, L"No such glyph");
    CHECK(none.Glyph() == nullptr);
    item.Release();
    CHECK(item.Glyph() == nullptr);
    CHECK(item.Text().IsEmpty());
    item.Release();
    DestroyMenu(menu);
}

TEST_CASE("items paint their column, glyph, highlight and separator") {
    const GlyphModule glyphs;
    const Owner owner;
    Canvas canvas(owner.Font());
    const MenuColours colours = MenuColours::FromSystem();
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    HMENU menu = CreatePopupMenu();
    MList<OwnerDrawMenuItem> items;
    OwnerDrawMenuItem& star = items.Emplace()->Append(MF_STRING, menu, kOpen, kStarGlyph,
                                                      OwnerDrawMenuItem::Normal, L"&Open", L"Ctrl+O");
    OwnerDrawMenuItem& check = items.Emplace()->Append(MF_STRING, menu, kOnTop, kCheckGlyph,
                                                       OwnerDrawMenuItem::Check, L"&Always on Top");
    OwnerDrawMenuItem& hover = items.Emplace()->Append(MF_STRING, menu, kQuiet, kStarGlyph,
                                                       OwnerDrawMenuItem::WhenSelected, L"&Quiet");
    OwnerDrawMenuItem& separator = items.Emplace()->AppendSeparator(menu);

    SUBCASE("a plain item") {
        canvas.Draw(star, 0);
        CHECK(canvas.At(1, 1) == colours.column);
        CHECK(canvas.At(kStarInk.x, kStarInk.y) == colours.ink);
        CHECK(canvas.At(5, kGlyphTop + 13) == colours.column);
        CHECK(canvas.At(Canvas::kWidth - 2, 1) == colours.background);
    }
    SUBCASE("a check item shows its glyph only while checked") {
        canvas.Draw(check, 0);
        CHECK(canvas.At(kCheckInk.x, kCheckInk.y) == colours.column);
        canvas.Draw(check, ODS_CHECKED);
        CHECK(canvas.At(kCheckInk.x, kCheckInk.y) == colours.ink);
    }
    SUBCASE("a hover item shows its glyph only while selected") {
        canvas.Draw(hover, 0);
        CHECK(canvas.At(kStarInk.x, kStarInk.y) == colours.column);
        canvas.Draw(hover, ODS_SELECTED);
        CHECK(Near(canvas.At(kStarInk.x, kStarInk.y), Blend(GetSysColor(COLOR_BTNSHADOW), highlight)));
        canvas.Draw(hover, ODS_SELECTED, ODA_FOCUS);
        CHECK(canvas.At(kStarInk.x, kStarInk.y) == colours.column);
    }
    SUBCASE("the item under the mouse is tinted with the highlight inside a frame of it") {
        canvas.Draw(star, ODS_SELECTED);
        CHECK(canvas.At(0, 0) == highlight);
        CHECK(canvas.At(Canvas::kWidth - 1, Canvas::kHeight - 1) == highlight);
        CHECK(Near(canvas.At(Canvas::kWidth - 2, 1), Blend(colours.background, highlight)));
        CHECK(Near(canvas.At(2, 1), Blend(colours.column, highlight)));
        // the glyph again, one pixel up and left, crisp black over the tint
        CHECK(canvas.At(kStarInk.x - 1, kStarInk.y - 1) == RGB(0, 0, 0));
    }
    SUBCASE("a greyed item under the mouse gets a dotted outline and no tint") {
        canvas.Draw(star, ODS_SELECTED | ODS_GRAYED);
        int outlined = 0;
        for (int x = 0; x < Canvas::kWidth; ++x) outlined += canvas.At(x, 0) == highlight;
        CHECK(outlined > Canvas::kWidth / 4);
        CHECK(outlined < Canvas::kWidth);
        CHECK(canvas.At(Canvas::kWidth - 2, 1) == colours.background);
        CHECK(canvas.At(kStarInk.x, kStarInk.y) == GetSysColor(COLOR_BTNSHADOW));
    }
    SUBCASE("a separator is a grey and a light line from x 26") {
        canvas.Draw(separator, 0);
        CHECK(canvas.At(26, 3) == GetSysColor(COLOR_GRAYTEXT));
        CHECK(canvas.At(Canvas::kWidth - 1, 3) == GetSysColor(COLOR_GRAYTEXT));
        CHECK(canvas.At(26, 4) == GetSysColor(COLOR_BTNHIGHLIGHT));
        CHECK(canvas.At(25, 3) == colours.background);
        CHECK(canvas.At(10, 3) == colours.column);
        CHECK(canvas.At(30, 6) == colours.background);
    }
    DestroyMenu(menu);
}

TEST_CASE("drawing and measuring over and over leaves no GDI object behind") {
    const GlyphModule glyphs;
    const Owner owner;
    Canvas canvas(owner.Font());
    HMENU menu = CreatePopupMenu();
    MList<OwnerDrawMenuItem> items;
    items.Emplace()->AppendTitle(menu, kSpeakerGlyph, L"Title", L"", 550, OwnerDrawMenuItem::TitleAtTop);
    items.Emplace()->Append(MF_STRING, menu, kOpen, kStarGlyph, OwnerDrawMenuItem::Normal, L"&Open",
                            L"Ctrl+O", 700);
    items.Emplace()->Append(MF_STRING, menu, kOnTop, kCheckGlyph, OwnerDrawMenuItem::Check,
                            L"&Always on Top");
    items.Emplace()->AppendSeparator(menu);
    items.Emplace()->Append(MF_POPUP, menu, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), kSpeakerGlyph,
                            OwnerDrawMenuItem::WhenSelected, L"&Sounds");
    const int before = CountGdiObjects();
    for (int round = 0; round < 10; ++round)
        for (OwnerDrawMenuItem& item : items) {
            for (UINT state :
                 {0u, UINT{ODS_SELECTED}, UINT{ODS_CHECKED | ODS_SELECTED}, UINT{ODS_GRAYED | ODS_SELECTED}})
                canvas.Draw(item, state);
            MEASUREITEMSTRUCT measured{};
            measured.CtlType = ODT_MENU;
            measured.itemData = reinterpret_cast<ULONG_PTR>(&item);
            OwnerDrawMenuItem::Measure(owner.Handle(), measured);
        }
    CHECK(CountGdiObjects() == before);
    DestroyMenu(menu);
}

TEST_CASE("mnemonics choose the item whose text marks the typed letter") {
    HMENU menu = CreatePopupMenu();
    MList<OwnerDrawMenuItem> items;
    items.Emplace()->AppendTitle(menu, -1, L"Title", nullptr, 550, OwnerDrawMenuItem::TitleAtTop);
    items.Emplace()->AppendSeparator(menu);
    items.Emplace()->Append(MF_STRING, menu, kOpen, -1, OwnerDrawMenuItem::Normal, L"&File");
    items.Emplace()->Append(MF_STRING | MF_GRAYED, menu, kGreyed, -1, OwnerDrawMenuItem::Normal, L"&Greyed");
    items.Emplace()->Append(MF_STRING, menu, kExit, -1, OwnerDrawMenuItem::Normal, L"Fish && Ch&ips");
    AppendMenuW(menu, MF_STRING, kQuiet, L"&Quiet");
    const struct {
        wchar_t typed;
        UINT flags;
        bool handled;
        LRESULT result;
    } kCases[] = {
        {L'f', MF_POPUP, true, 0x20002},    {L'F', MF_POPUP, true, 0x20002},
        {L'g', MF_POPUP, true, MNC_IGNORE}, {L'&', MF_POPUP, true, 0x20004},
        {L'i', MF_POPUP, false, 0},         {L'q', MF_POPUP, false, 0},
        {L'x', MF_POPUP, false, 0},         {L'f', 0, false, 0},
    };
    for (const auto& [typed, flags, handled, expected] : kCases) {
        CAPTURE(typed);
        LRESULT result = 0x7777;
        CHECK(OwnerDrawMenuItem::OnMenuChar(typed, flags, menu, result) == handled);
        CHECK(result == (handled ? expected : 0x7777));
    }
    DestroyMenu(menu);
}

TEST_CASE("an owner-drawn menu is opened, looked at and driven by its mnemonics") {
    const GlyphModule glyphs;
    Owner owner;
    HMENU menu = CreatePopupMenu(), sounds = CreatePopupMenu();
    MList<OwnerDrawMenuItem> items;
    items.Emplace()->Append(MF_STRING | MF_CHECKED, sounds, kLoud, kCheckGlyph, OwnerDrawMenuItem::Check,
                            L"&Loud");
    items.Emplace()->Append(MF_STRING, sounds, kQuiet, kSpeakerGlyph, OwnerDrawMenuItem::Normal, L"&Quiet",
                            L"F2");
    items.Emplace()->AppendTitle(menu, kSpeakerGlyph, L"Volume Control", nullptr, 550,
                                 OwnerDrawMenuItem::TitleAtTop);
    items.Emplace()->Append(MF_STRING, menu, kOpen, kStarGlyph, OwnerDrawMenuItem::Normal, L"&Open",
                            L"Ctrl+O");
    items.Emplace()->Append(MF_STRING | MF_CHECKED, menu, kOnTop, kCheckGlyph, OwnerDrawMenuItem::Check,
                            L"&Always on Top");
    items.Emplace()->Append(MF_STRING | MF_GRAYED, menu, kGreyed, kStarGlyph, OwnerDrawMenuItem::Normal,
                            L"&Greyed Option");
    items.Emplace()->AppendSeparator(menu);
    items.Emplace()->Append(MF_POPUP, menu, reinterpret_cast<UINT_PTR>(sounds), kSpeakerGlyph,
                            OwnerDrawMenuItem::WhenSelected, L"&Sounds");
    items.Emplace()->Append(MF_STRING, menu, kExit, -1, OwnerDrawMenuItem::Normal, L"E&xit", L"Alt+F4");
    constexpr UINT kOpenPosition = 1;
    const auto escape = [&] {
        return owner.Track(menu, 200, 120, {{[] { return VisibleMenus() == 1; }, [] { Press(VK_ESCAPE); }}});
    };

    SUBCASE("down to an item, the greyed mnemonic ignored, into the submenu and its item chosen") {
        const MenuColours colours = MenuColours::FromSystem();
        int tinted = 0;
        const UINT chosen =
            owner.Track(menu, 200, 120,
                        {
                            {[] { return VisibleMenus() == 1; }, [] { Press(VK_DOWN); }},
                            {[] { return true; },
                             [&] {
                                 if (!IsHighlighted(menu, kOpenPosition)) Press(VK_DOWN);
                             }},
                            {[&] { return IsHighlighted(menu, kOpenPosition); },
                             [&] {
                                 const ScreenShot shot;
                                 shot.Save(L"owner-drawn-menu.bmp");
                                 tinted = shot.CountNear(
                                     MenuRect(), Blend(colours.background, GetSysColor(COLOR_HIGHLIGHT)));
                                 Press('G');
                             }},
                            {[&] { return VisibleMenus() == 1; }, [] { Press('S'); }},
                            {[] { return VisibleMenus() == 2; },
                             [] {
                                 ScreenShot().Save(L"owner-drawn-submenu.bmp");
                                 Press('L');
                             }},
                        });
        CHECK(chosen == kLoud);
        CHECK(tinted > 500); // the highlighted row, a hundred pixels wide and more
    }
    SUBCASE("a lower-case mnemonic chooses at once") {
        CHECK(owner.Track(menu, 200, 120, {{[] { return VisibleMenus() == 1; }, [] { Press('O'); }}}) ==
              kOpen);
    }
    SUBCASE("escape chooses nothing, and opening the menu again and again leaves no GDI object behind") {
        CHECK(escape() == 0);
        const int before = CountGdiObjects(); // the first menu of a process costs the system a few
        for (int round = 0; round < 3; ++round) {
            const UINT chosen = owner.Track(menu, 200, 120,
                                            {{[] { return VisibleMenus() == 1; }, [] { Press(VK_DOWN); }},
                                             {[] { return true; }, [] { Press(VK_DOWN); }},
                                             {[] { return true; }, [] { Press(VK_ESCAPE); }}});
            CHECK(chosen == 0);
        }
        CHECK(CountGdiObjects() == before);
    }
    DestroyMenu(menu);
}
