#pragma once
// The system menu of the main window and of its dialogs: which items stay, and the pictures they
// wear. The pictures are loaded from the program's resources into a list that the window keeps
// for the menu's life.
#include <windows.h>

#include "library/Gdi.h"
#include "library/List.h"

// Prepares a system menu: separators get the command ID_INERT, the size, move, minimize, close and
// Flip-Flop items their pictures, and every other item goes, so a dialog's Restore disappears.
// The loaded pictures are kept in `bitmaps` for the menu's life.
void SetMenuItemBitmaps(HMENU menu, MList<MBitmap>& bitmaps);

// The picture of a menu item, kept in `bitmaps`; null when it cannot be loaded.
HBITMAP LoadMenuBitmap(UINT id, MList<MBitmap>& bitmaps);
void SetItemBitmap(HMENU menu, UINT item, BOOL byPosition, HBITMAP bitmap);
