// How the main window reads and rewrites its stored settings, and prepares its system menu.
#include <doctest/doctest.h>

#include <cstring>
#include <iterator>
#include <string>

#include "app/dialogs/SystemMenu.h"
#include "app/main_window/CVolarixDlg.h"
#include "app/main_window/Settings.h"
#include "resources/volarix/main_window/MainWindowIds.h"
#include "tests/support/ScratchKey.h"

namespace {

constexpr const wchar_t* kKey = L"Software\\Korvanworks\\Volarix Main Window Tests";
constexpr DWORD kOnTop = 1u << 21;

// The settings key of these tests, empty at the start and gone at the end, and a device list
// with three devices of which none is selected.
class Fixture : public ScratchKey {
public:
    Fixture() : ScratchKey(kKey) {
        combo = CreateWindowExW(0, L"ComboBox", nullptr, WS_POPUP | CBS_DROPDOWNLIST, 0, 0, 100, 100, nullptr,
                                nullptr, nullptr, nullptr);
        for (const wchar_t* name : {L"A", L"B", L"C"})
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        settings.UseDeviceCombo(combo);
    }
    ~Fixture() { DestroyWindow(combo); }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    void Select(int device) const { SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(device), 0); }
    HWND combo{};
    SettingsAccess settings{kKey};
};

void SetOnTop(Settings& s) {
    s.SetOnTop(true);
}

} // namespace

TEST_CASE("a writer with nothing stored starts from the default, with the selected device where it asks") {
    const Fixture fixture;
    struct Case {
        SettingsAccess::WhenAbsent whenAbsent;
        int selection;
        bool written;
        DWORD stored;
    };
    const Case cases[] = {
        {SettingsAccess::WhenAbsent::DefaultWithSelection, 2, true, Settings::kDefault | 2 | kOnTop},
        {SettingsAccess::WhenAbsent::DefaultWithSelection, -1, true, Settings::kDefault | kOnTop},
        {SettingsAccess::WhenAbsent::Default, 2, true, Settings::kDefault | kOnTop},
        {SettingsAccess::WhenAbsent::WriteNothing, 2, false, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(static_cast<int>(c.whenAbsent));
        CAPTURE(c.selection);
        RegDeleteValueW(fixture.Get(), Settings::kValueName);
        fixture.Select(c.selection);
        CHECK(fixture.settings.Update(SetOnTop, c.whenAbsent) == c.written);
        CHECK(fixture.Has(Settings::kValueName) == c.written);
        if (c.written) CHECK(fixture.Dword(Settings::kValueName) == c.stored);
    }
}

TEST_CASE("a writer changes only its own field of what is stored") {
    const Fixture fixture;
    fixture.Select(2);
    const DWORD stored = 0x0A0C5401; // device 1 and a mix of options, On top off
    for (const auto whenAbsent :
         {SettingsAccess::WhenAbsent::DefaultWithSelection, SettingsAccess::WhenAbsent::Default,
          SettingsAccess::WhenAbsent::WriteNothing}) {
        fixture.SetDword(Settings::kValueName, stored);
        CHECK(fixture.settings.Update(SetOnTop, whenAbsent));
        CHECK(fixture.Dword(Settings::kValueName) == (stored | kOnTop));
    }
}

TEST_CASE("the writers that need a device write nothing while none is selected") {
    const Fixture fixture;
    CHECK_FALSE(fixture.settings.UpdateForSelection(SetOnTop));
    CHECK_FALSE(fixture.Has(Settings::kValueName));
    fixture.Select(1);
    CHECK(fixture.settings.UpdateForSelection(SetOnTop));
    CHECK(fixture.Dword(Settings::kValueName) == (Settings::kDefault | 1 | kOnTop));
}

TEST_CASE("choosing a device stores it and reads its flags; only a key that does not open stops it") {
    const Fixture fixture;
    const DeviceFlags flags(DeviceFlags::kAdvanced | 1);
    fixture.SetDword(L"AD2F", flags.Value());
    CHECK(fixture.settings.StoreSelectedDevice(2) == flags);
    CHECK(fixture.Dword(Settings::kValueName) == (Settings::kDefault | 2)); // from the default

    fixture.SetDword(Settings::kValueName, Settings::kDefault | kOnTop | 1);
    CHECK(fixture.settings.StoreSelectedDevice(2) == flags);
    CHECK(fixture.Dword(Settings::kValueName) == (Settings::kDefault | kOnTop | 2));

    // "VX" cannot be written here, and the device's flags still come.
    const RegistryKey readOnly = RegistryKey::Open(HKEY_CURRENT_USER, kKey, KEY_QUERY_VALUE);
    REQUIRE(readOnly);
    CHECK(SettingsAccess::StoreSelectedDevice(readOnly, 2) == flags);
    CHECK_FALSE(SettingsAccess::StoreSelectedDevice(RegistryKey(), 2));
}

TEST_CASE("a value that is not a 4-byte number reads as none") {
    const Fixture fixture;
    // Device 1, On top and the user's names, as the first four bytes of each value.
    const DWORD options = Settings::kDefault | 1 | kOnTop | (1u << 20);
    BYTE eight[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    std::memcpy(eight, &options, sizeof options);
    const struct {
        const char* what;
        DWORD type;
        const void* data;
        DWORD size;
    } cases[] = {
        {"eight bytes", REG_BINARY, eight, 8},
        {"a number of two bytes", REG_DWORD, &options, 2},
        {"four bytes of another type", REG_BINARY, &options, 4},
    };
    for (const auto& c : cases) {
        CAPTURE(c.what);
        fixture.SetRaw(Settings::kValueName, c.type, c.data, c.size);
        fixture.SetRaw(L"AD1F", c.type, c.data, c.size);
        CHECK(fixture.settings.Read().Value() == Settings::kDefault);
        const StartSettings start = fixture.settings.ReadStartSettings(3);
        CHECK(start.settings.Value() == Settings::kDefault);
        CHECK(start.device == 0);
        CHECK(fixture.settings.ReadDeviceFlags(1) == DeviceFlags());
        CHECK_FALSE(fixture.settings.ReadStartOptions().useUserNames);
    }
}

TEST_CASE("a start restores the stored device only when it has a pane, else device 0 with its own flags") {
    const Fixture fixture;
    const DWORD stored = (Settings::kDefault | kOnTop | 0x300) & ~0xFFu; // bits 8 and 9 carry nothing
    fixture.SetDword(Settings::kValueName, stored | 2);
    fixture.SetDword(L"AD2F", DeviceFlags::kAdvanced | 1);
    const DeviceFlags firstDevice(DeviceFlags::kAdvanced | DeviceFlags::kExtended | 3);
    fixture.SetDword(L"AD0F", firstDevice.Value());

    const StartSettings start = fixture.settings.ReadStartSettings(3);
    CHECK(start.device == 2);
    CHECK(start.settings.Value() == ((stored & ~0x300u) | 2));
    CHECK(start.flags.Advanced());
    CHECK(start.flags.Line() == 1);

    const StartSettings fewer = fixture.settings.ReadStartSettings(2);
    CHECK(fewer.device == 0);
    CHECK(fewer.settings.Value() == Settings::kDefault);
    CHECK(fewer.flags == firstDevice);

    RegDeleteValueW(fixture.Get(), Settings::kValueName);
    const StartSettings none = fixture.settings.ReadStartSettings(3);
    CHECK(none.device == 0);
    CHECK(none.settings.Value() == Settings::kDefault);
    CHECK(none.flags == firstDevice);
}

TEST_CASE("the device flags hold Extended only under Advanced, and the line in their low byte") {
    CHECK(DeviceFlags::FromBoxes(false, false).Value() == 0);
    CHECK(DeviceFlags::FromBoxes(false, true).Value() == 0);
    CHECK(DeviceFlags::FromBoxes(true, false).Value() == DeviceFlags::kAdvanced);
    CHECK(DeviceFlags::FromBoxes(true, true).Value() == (DeviceFlags::kAdvanced | DeviceFlags::kExtended));
    CHECK(DeviceFlags::FromBoxes(true, true).WithLine(0x1FF).Value() == 0xC00000FF);
    CHECK(DeviceFlags(0x3FFFFF00).WithLine(3).Value() == 3);

    const Fixture fixture;
    CHECK(fixture.settings.WriteDeviceFlags(1, DeviceFlags::FromBoxes(true, false).WithLine(2)));
    CHECK(fixture.Dword(L"AD1F") == (DeviceFlags::kAdvanced | 2));
    CHECK(fixture.settings.ReadDeviceFlags(1).Line() == 2);
    CHECK(fixture.settings.ReadDeviceFlags(0) == DeviceFlags());
}

TEST_CASE("the minimal margin is read with the stored options, and is the default's without them") {
    const Fixture fixture;
    CHECK(fixture.settings.GetMinimalMargin() == 0);
    fixture.SetDword(Settings::kValueName, Settings::kDefault | (5u << 23));
    CHECK(fixture.settings.GetMinimalMargin() == 5);
}

TEST_CASE(
    "a prepared system menu keeps only the window commands, with pictures, and Flip-Flop for Maximize") {
    const HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, SC_RESTORE, L"&Restore");
    AppendMenuW(menu, MF_STRING, SC_MOVE, L"&Move");
    AppendMenuW(menu, MF_STRING, SC_SIZE, L"&Size");
    AppendMenuW(menu, MF_STRING, SC_MINIMIZE, L"Mi&nimize");
    AppendMenuW(menu, MF_STRING, SC_MAXIMIZE, L"Ma&ximize");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, SC_CLOSE, L"&Close");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, 0xF1F0, L"A command of the system's own");
    MList<MBitmap> bitmaps;
    SetMenuItemBitmaps(menu, bitmaps);

    const UINT kept[] = {SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 414, SC_CLOSE};
    REQUIRE(GetMenuItemCount(menu) == static_cast<int>(std::size(kept)));
    for (UINT position = 0; position < std::size(kept); ++position) {
        CAPTURE(position);
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_BITMAP | MIIM_FTYPE;
        REQUIRE(GetMenuItemInfoW(menu, position, TRUE, &info));
        CHECK(info.wID == kept[position]);
        CHECK((info.hbmpItem != nullptr) == ((info.fType & MFT_SEPARATOR) == 0));
    }
    wchar_t text[32] = {};
    GetMenuStringW(menu, SC_MAXIMIZE, text, 32, MF_BYCOMMAND);
    CHECK(std::wstring(text) == L"&Flip-Flop");
    CHECK(bitmaps.GetCount() == 5);
    DestroyMenu(menu);
}

TEST_CASE("the size grip is a triangle of one, two and three raised dots in its corner") {
    constexpr int kSide = SizeGrip::kSide;
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, kSide, kSide);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    PaintSizeGrip(dc, RECT{0, 0, kSide, kSide});

    // Rows of the picture: '.' face, 'S' shadow, 'H' highlight.
    const char* const expected[kSide] = {
        "........SS.", "........SSH", ".........HH", "...........", "....SS..SS.", "....SSH.SSH",
        ".....HH..HH", "...........", "SS..SS..SS.", "SSH.SSH.SSH", ".HH..HH..HH",
    };
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    for (int y = 0; y < kSide; ++y) {
        std::string row;
        for (int x = 0; x < kSide; ++x) {
            const COLORREF pixel = GetPixel(dc, x, y);
            row += pixel == shadow ? 'S' : pixel == highlight ? 'H' : pixel == face ? '.' : '?';
        }
        CAPTURE(y);
        CHECK(row == expected[y]);
    }
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}
