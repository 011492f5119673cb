// The rules by which the context menu gives its items their mnemonics, and the texts and marks of
// the View Height entries.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "app/main_window/MenuTables.h"
#include "tests/support/ImportPatch.h"

using namespace Menus;

namespace {

std::wstring Str(const MStringEx<wchar_t>& text) {
    return text.Text();
}

// The system's CreatePopupMenu, and a stand-in for it that cannot make the second menu asked for.
using CreatePopupMenuFunction = HMENU(WINAPI*)();
CreatePopupMenuFunction realCreatePopupMenu = nullptr;
int popupMenusAskedFor = 0;

HMENU WINAPI SecondPopupMenuFails() {
    return ++popupMenusAskedFor == 2 ? nullptr : realCreatePopupMenu();
}

std::vector<UINT> ItemIds(HMENU menu) {
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) ids.push_back(GetMenuItemID(menu, i));
    return ids;
}

} // namespace

TEST_CASE("each name in a submenu takes the first of its characters that no item above it has taken") {
    const struct {
        const wchar_t* name;
        const wchar_t* shown;
    } kDevices[] = {
        {L"Speakers", L"&Speakers"},
        {L"SPDIF Out", L"S&PDIF Out"},
        {L"ss", L"ss"},        // both taken, whatever their case
        {L"Pe ak", L"P&e ak"}, // P taken by the second
        {L"pes!", L"pes&!"},   // punctuation counts
        {L"e s", L"e& s"},     // and blanks
        {L"ée", L"&ée"},       // é is not e,
        {L"Éd", L"É&d"},       // but É is é, beyond ASCII as the system maps case
    };
    MnemonicSet taken;
    for (const auto& device : kDevices)
        CHECK(Str(taken.Take(MStringEx<wchar_t>(device.name))) == device.shown);
    // Another submenu starts afresh.
    CHECK(Str(MnemonicSet().Take(MStringEx<wchar_t>(L"ss"))) == L"&ss");
}

TEST_CASE("the mode names get their mnemonics at a place or before a letter, as the groups give them") {
    CHECK(Str(WithMnemonic(MStringEx<wchar_t>(L"Minimal 2"), At(8))) == L"Minimal &2");
    CHECK(Str(WithMnemonic(MStringEx<wchar_t>(L"Agile-Hide"), Before(L'l'))) == L"Agi&le-Hide");
    CHECK(Str(WithMnemonic(MStringEx<wchar_t>(L"Fixed-Fade"), Before(L'i'))) == L"F&ixed-Fade");
    // A name without the letter, or too short for the place, is shown without one.
    CHECK(Str(WithMnemonic(MStringEx<wchar_t>(L"Hide"), Before(L'x'))) == L"Hide");
    CHECK(Str(WithMnemonic(MStringEx<wchar_t>(L"Top"), At(8))) == L"Top");
    CHECK(Str(WithMnemonic(MStringEx<wchar_t>(L"Top"), Mnemonic{})) == L"Top");
}

TEST_CASE("the View Height entries count the rows with a mnemonic each, up to 71") {
    const struct {
        int n;
        int count;
        const wchar_t* text;
    } kEntries[] = {
        {1, 5, L"&1 entry"},
        {5, 5, L"&5 entries"},
        {1, 12, L"&1   - 01 entry"},
        {9, 12, L"&9   - 09 entries"},
        {10, 12, L"&A   - 10 entries"},
        {12, 12, L"&C   - 12 entries"},
        {35, 71, L"&Z   - 35 entries"},
        {42, 71, L"&a   - 42 entries"},
        {71, 71, L"&~   - 71 entries"},
    };
    for (const auto& entry : kEntries) {
        CAPTURE(entry.n);
        CHECK(Str(ViewHeightText(entry.n, entry.count)) == entry.text);
    }
}

TEST_CASE("the View Height entries mark the rows that fit wholly and the one cut off") {
    // Five and a half rows fit: the fifth has the picture of whole rows, the sixth the other.
    CHECK(ViewHeightMarkOf(5, 5, 6).glyph == IDB_MENU_HEIGHT_WHOLE);
    CHECK(ViewHeightMarkOf(5, 5, 6).checked);
    CHECK(ViewHeightMarkOf(6, 5, 6).glyph == IDB_MENU_HEIGHT_PARTLY);
    CHECK(ViewHeightMarkOf(6, 5, 6).checked);
    CHECK_FALSE(ViewHeightMarkOf(4, 5, 6).checked);
    // Exactly five: only the fifth, as the chosen one of a group.
    CHECK(ViewHeightMarkOf(5, 5, 5).glyph == IDB_MENU_CHOSEN);
    CHECK(ViewHeightMarkOf(5, 5, 5).checked);
    CHECK_FALSE(ViewHeightMarkOf(6, 5, 5).checked);
}

TEST_CASE("the Devices submenu numbers the lines across the devices, also past one it cannot show") {
    const auto lines = [](std::initializer_list<const wchar_t*> names) {
        std::vector<MStringEx<wchar_t>> texts;
        for (const wchar_t* name : names) texts.emplace_back(name);
        return texts;
    };
    const std::vector<DeviceLines> devices = {
        {MStringEx<wchar_t>(L"Speakers"), lines({L"Master", L"Capture"})},
        {MStringEx<wchar_t>(L"USB"), lines({L"Headset", L"Microphone"})},
        {MStringEx<wchar_t>(L"SPDIF"), lines({L"Out", L"In"})},
    };
    MList<OwnerDrawMenuItem> items;
    const MenuHandle menu(CreatePopupMenu());
    REQUIRE(menu);
    {
        const ImportPatch patch("user32.dll", "CreatePopupMenu",
                                reinterpret_cast<void*>(&SecondPopupMenuFails));
        REQUIRE(patch);
        realCreatePopupMenu = reinterpret_cast<CreatePopupMenuFunction>(patch.Original());
        MenuBuilder builder(items, menu.get());
        AppendDeviceLines(builder, devices, 2, 1);
    }
    // The second device's submenu could not be made; the third's lines keep the ids that
    // choosing them is read by.
    REQUIRE(GetMenuItemCount(menu.get()) == 2);
    CHECK(ItemIds(GetSubMenu(menu.get(), 0)) ==
          std::vector<UINT>{ID_DEVICE_LINE_FIRST, ID_DEVICE_LINE_FIRST + 1});
    const HMENU third = GetSubMenu(menu.get(), 1);
    CHECK(ItemIds(third) == std::vector<UINT>{ID_DEVICE_LINE_FIRST + 4, ID_DEVICE_LINE_FIRST + 5});
    const auto checked = [](HMENU in, int position) {
        return (GetMenuState(in, position, MF_BYPOSITION) & MF_CHECKED) != 0;
    };
    CHECK(checked(menu.get(), 1));
    CHECK(checked(third, 1));
    CHECK_FALSE(checked(third, 0));
}
