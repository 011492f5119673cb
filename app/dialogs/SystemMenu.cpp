#include "app/dialogs/SystemMenu.h"

#include <vector>

#include "library/String.h"
#include "resources/volarix/main_window/MainWindowIds.h"
#include "resources/volarix/main_window/MenuIds.h"

namespace {

bool IsSeparator(HMENU menu, int position) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    return GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info) && (info.fType & MFT_SEPARATOR);
}

// Items that a system adds to the menu may stand behind a separator of their own; once they are
// gone, a separator at an end of the menu or next to another one goes as well.
void RemoveStraySeparators(HMENU menu) {
    for (int position = GetMenuItemCount(menu) - 1; position >= 0; --position) {
        const bool atEnd = position == 0 || position == GetMenuItemCount(menu) - 1;
        if (IsSeparator(menu, position) && (atEnd || IsSeparator(menu, position - 1)))
            DeleteMenu(menu, static_cast<UINT>(position), MF_BYPOSITION);
    }
}

} // namespace

void SetItemBitmap(HMENU menu, UINT item, BOOL byPosition, HBITMAP bitmap) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_BITMAP;
    info.hbmpItem = bitmap;
    SetMenuItemInfoW(menu, item, byPosition, &info);
}

HBITMAP LoadMenuBitmap(UINT id, MList<MBitmap>& bitmaps) {
    const auto bitmap = static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    if (bitmap) bitmaps.Emplace(bitmap);
    return bitmap;
}

void SetMenuItemBitmaps(HMENU menu, MList<MBitmap>& bitmaps) {
    struct ItemPicture {
        UINT command;
        UINT bitmap;
    };
    static constexpr ItemPicture kPictures[] = {
        {SC_SIZE, IDB_SYSTEM_SIZE},   {SC_MOVE, IDB_SYSTEM_MOVE},          {SC_MINIMIZE, IDB_SYSTEM_MINIMIZE},
        {SC_CLOSE, IDB_SYSTEM_CLOSE}, {SC_MAXIMIZE, IDB_SYSTEM_FLIP_FLOP},
    };
    const MStringEx<wchar_t> flipFlop = MStringEx<wchar_t>::LoadResourceString(IDS_FLIP_FLOP_ITEM);
    std::vector<UINT> unwanted;
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info)) continue;
        if (info.fType & MFT_SEPARATOR) {
            MENUITEMINFOW separator{};
            separator.cbSize = sizeof separator;
            separator.fMask = MIIM_ID;
            separator.wID = ID_INERT;
            SetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &separator);
            continue;
        }
        const ItemPicture* picture = nullptr;
        for (const ItemPicture& candidate : kPictures)
            if (candidate.command == info.wID) picture = &candidate;
        if (!picture) {
            unwanted.push_back(info.wID);
            continue;
        }
        MENUITEMINFOW change{};
        change.cbSize = sizeof change;
        change.hbmpItem = LoadMenuBitmap(picture->bitmap, bitmaps);
        if (change.hbmpItem) change.fMask |= MIIM_BITMAP;
        if (info.wID == SC_MAXIMIZE) {
            change.fMask |= MIIM_STRING;
            change.dwTypeData = const_cast<wchar_t*>(flipFlop.Text());
        }
        if (change.fMask) SetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &change);
    }
    for (const UINT command : unwanted) DeleteMenu(menu, command, MF_BYCOMMAND);
    RemoveStraySeparators(menu);
}
