#pragma once
// What the main window's menus are made of: the rows of the view and operation groups, which the
// context menu and the popups under the two mode buttons share, the rules that give an item its
// mnemonic, the texts of the View Height entries, and a builder that appends owner-drawn items
// to one menu. Every menu is built anew each time it opens, from the window's state of that
// moment, and its items live in a list that outlives the menu:
//     MList<OwnerDrawMenuItem> items;
//     const MenuHandle menu(CreatePopupMenu());
//     MenuBuilder view(items, menu.get());
//     view.Command(ID_VIEW_STANDARD, text, IDB_MENU_CHOSEN, OwnerDrawMenuItem::Check, MF_CHECKED);
#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "library/Dictionary.h"
#include "library/List.h"
#include "library/OwnerDrawMenu.h"
#include "library/String.h"
#include "mixer/VolarixMixer.h"
#include "resources/volarix/main_window/ContextMenuIds.h"
#include "resources/volarix/main_window/MenuIds.h"

namespace Menus {

// Where a text that does not come from the string table gets its "&".
struct Mnemonic {
    enum Kind : unsigned char { None, At, Before };
    Kind kind = None;
    unsigned position = 0; // At: before the character at this position
    wchar_t character = 0; // Before: its first occurrence, case-sensitive
};
constexpr Mnemonic At(unsigned position) noexcept {
    return {Mnemonic::At, position, 0};
}
constexpr Mnemonic Before(wchar_t character) noexcept {
    return {Mnemonic::Before, 0, character};
}
[[nodiscard]] MStringEx<wchar_t> WithMnemonic(MStringEx<wchar_t> text, Mnemonic mnemonic);

// One mode of the view or the operation group, after a separator where the group breaks.
template <class Mode>
struct ModeItem {
    UINT command;
    Mode mode;
    Mnemonic mnemonic;
    bool separatorBefore;
};

inline constexpr ModeItem<VolarixMixer::AppearanceMode> kViewModes[] = {
    {ID_VIEW_STANDARD, VolarixMixer::Standard, At(0), false},
    {ID_VIEW_MINIMAL_2, VolarixMixer::Minimal2, At(8), true},
    {ID_VIEW_MINIMAL_1, VolarixMixer::Minimal1, At(8), true},
    {ID_VIEW_MINIMAL_1_LINES, VolarixMixer::Minimal1Lines, At(12), false},
    {ID_VIEW_MINIMAL_1_MIXERS, VolarixMixer::Minimal1Mixers, At(12), false},
    {ID_VIEW_MINIMAL_1_FADERS, VolarixMixer::Minimal1Faders, At(12), false},
};

inline constexpr ModeItem<VolarixMixer::OperationMode> kOperationModes[] = {
    {ID_MODE_FIXED, VolarixMixer::Fixed, Before(L'F'), false},
    {ID_MODE_FIXED_FADE, VolarixMixer::FixedFade, Before(L'i'), false},
    {ID_MODE_FIXED_HIDE, VolarixMixer::FixedHide, Before(L'x'), false},
    {ID_MODE_AGILE, VolarixMixer::Agile, Before(L'A'), true},
    {ID_MODE_AGILE_FADE, VolarixMixer::AgileFade, Before(L'g'), false},
    {ID_MODE_AGILE_HIDE, VolarixMixer::AgileHide, Before(L'l'), false},
};

// The characters already taken as mnemonics in one submenu, compared without regard to case by
// the system's case mapping, which folds accented letters too: "é" and "É" are one character.
class MnemonicSet {
public:
    // The text with "&" before its first character not yet taken, which is taken now; any
    // character counts, blanks and punctuation included. Unchanged when every one is taken.
    [[nodiscard]] MStringEx<wchar_t> Take(const MStringEx<wchar_t>& text);

private:
    std::wstring taken_; // in upper case
};

// The View Height submenu offers at most this many entry counts, so that every one of them has a
// printable mnemonic.
inline constexpr int kMaxViewHeightItems = 71;
// The mnemonic of entry count n (1 to 71) where the submenu holds ten or more: the digits, then
// "A" for 10 up to "~" for 71.
[[nodiscard]] constexpr wchar_t ViewHeightMnemonic(int n) noexcept {
    return n <= 9 ? static_cast<wchar_t>(L'0' + n) : static_cast<wchar_t>(L'A' + (n - 10));
}
// The text of entry count n in a submenu of `count` entries.
[[nodiscard]] MStringEx<wchar_t> ViewHeightText(int n, int count);

// Which picture and checks the entry count n shows, when `whole` rows fit wholly into the entries
// window and `partly` with the one cut off at the bottom.
struct ViewHeightMark {
    int glyph;
    bool checked;
};
[[nodiscard]] ViewHeightMark ViewHeightMarkOf(int n, int whole, int partly);

struct MenuRelease {
    void operator()(HMENU menu) const noexcept { DestroyMenu(menu); }
};
// A menu that is destroyed with its submenus when it goes; declared after the item list, so that
// it goes first.
using MenuHandle = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuRelease>;

// Appends owner-drawn items to one menu; the items go into a list that outlives the menu.
class MenuBuilder {
public:
    MenuBuilder(MList<OwnerDrawMenuItem>& items, HMENU menu) noexcept : items_(items), menu_(menu) {}

    [[nodiscard]] HMENU Menu() const noexcept { return menu_; }
    [[nodiscard]] MList<OwnerDrawMenuItem>& Items() const noexcept { return items_; }

    // `flags` holds MF_CHECKED, MF_GRAYED | MF_DISABLED as the item's state asks.
    void Command(UINT id, const MStringEx<wchar_t>& text, int glyph, OwnerDrawMenuItem::Style style,
                 UINT flags = 0, const wchar_t* shortcut = nullptr,
                 LONG weight = OwnerDrawMenuItem::kNormalWeight);
    void Submenu(HMENU submenu, const MStringEx<wchar_t>& text, int glyph, UINT flags = 0,
                 OwnerDrawMenuItem::Style style = OwnerDrawMenuItem::Normal);
    void Separator();
    void Title(const MStringEx<wchar_t>& text, int glyph, LONG weight, OwnerDrawMenuItem::Style style);

    // The view or operation modes, the current one checked.
    template <class Mode, size_t N>
    void Modes(const ModeItem<Mode> (&rows)[N], const Dictionary<Mode, MStringEx<wchar_t>>& names,
               Mode current);

private:
    MList<OwnerDrawMenuItem>& items_;
    HMENU menu_;
};

// One device of the Devices submenu: its name as shown and its lines' names, in its line order.
struct DeviceLines {
    MStringEx<wchar_t> name;
    std::vector<MStringEx<wchar_t>> lines;
};

// A submenu for each device with an item for each of its lines, the selected one checked. The
// line ids count on from ID_DEVICE_LINE_FIRST across the devices, in the order in which the main
// window finds them again when one is chosen; a device whose submenu cannot be made is left out
// but still counted, so that the lines after it keep their ids.
void AppendDeviceLines(MenuBuilder& builder, const std::vector<DeviceLines>& devices, int selectedDevice,
                       LRESULT selectedLine);

template <class Mode, size_t N>
void MenuBuilder::Modes(const ModeItem<Mode> (&rows)[N], const Dictionary<Mode, MStringEx<wchar_t>>& names,
                        Mode current) {
    for (const ModeItem<Mode>& row : rows) {
        if (row.separatorBefore) Separator();
        Command(row.command, WithMnemonic(names.Get(row.mode), row.mnemonic), IDB_MENU_CHOSEN,
                OwnerDrawMenuItem::Check, row.mode == current ? MF_CHECKED : 0);
    }
}

} // namespace Menus
