#pragma once
// Resource ids of the main window's context menu and of the popups under its view-mode and
// operation-mode buttons: the texts of their items and their pictures. The commands are in
// MenuIds.h; the system menu's texts and pictures, which the menu shares, in MainWindowIds.h.

// Texts of the main popup.
#define IDS_MENU_MOVE 160
#define IDS_MENU_SIZE 191
#define IDS_MENU_MINIMIZE 132
#define IDS_MENU_BEEP 246
#define IDS_MENU_VIEW 155
#define IDS_MENU_STYLE 156
#define IDS_MENU_AUTO_EXIT 201
#define IDS_MENU_OPERATION 164
#define IDS_MENU_DEVICES 109
#define IDS_MENU_CUSTOMIZE 131
#define IDS_MENU_SYSTEM_SOUND 273
#define IDS_MENU_EXIT 133
#define IDS_MENU_EXIT_SHORTCUT 192

// Texts of the Customize submenu and its submenus.
#define IDS_MENU_BUDDY_ACCELERATION 161
#define IDS_MENU_BUDDY_NONE 162
#define IDS_MENU_BUDDY_SYSTEM 163
#define IDS_MENU_VIEW_HEIGHT 184
#define IDS_MENU_ENTRY 178          // up to nine entries: "&%d entry"
#define IDS_MENU_ENTRIES 188        // "&%d entries"
#define IDS_MENU_ENTRY_NUMBERED 217 // ten and more, after the mnemonic: "- %.2d entry"
#define IDS_MENU_ENTRIES_NUMBERED 147
#define IDS_MENU_MARGINS 158
#define IDS_MENU_MARGIN_ITEM 159
#define IDS_MENU_TRAY_ICON 136
#define IDS_MENU_WINDOWS_VOLUME 135
#define IDS_MENU_WINDOWS_VOLUME_PROPERTIES 262 // without the system's volume control
#define IDS_MENU_AUTO_START 240
#define IDS_MENU_START_SERVER 232
#define IDS_MENU_RESTORE_DEFAULTS 129
#define IDS_MENU_RESTORE_ALL 157
#define IDS_MENU_ENABLE_NOTES 175

// Texts of the Help submenu.
#define IDS_MENU_BENEATH_CLICK 186

// The title lines of the two popups.
#define IDS_MENU_VIEW_MODE_TITLE 151
#define IDS_MENU_OPERATION_TITLE 170

// Pictures, 14 x 14 and monochrome.
#define IDB_MENU_SYSTEM_SOUND 149
#define IDB_MENU_AUTO_EXIT 151
#define IDB_MENU_DEVICES 152
#define IDB_MENU_BEEP 160
#define IDB_MENU_CUSTOMIZE 168
#define IDB_MENU_OPERATION 169
#define IDB_MENU_STYLE 170
#define IDB_MENU_VIEW 171
#define IDB_MENU_CHECK 172 // an option that is on
#define IDB_MENU_BUDDY 176
#define IDB_MENU_MARGINS 177
#define IDB_MENU_TRAY_ICON 178
#define IDB_MENU_RESTORE_DEFAULTS 179
#define IDB_MENU_RESTORE_ALL 180
#define IDB_MENU_ENABLE_NOTES 181
#define IDB_MENU_BENEATH_CLICK 184
#define IDB_MENU_CHOSEN 185 // the chosen one of a group
#define IDB_MENU_VIEW_HEIGHT 195
#define IDB_MENU_HEIGHT_WHOLE 196  // the rows that fit wholly
#define IDB_MENU_HEIGHT_PARTLY 197 // and with the row cut off at the bottom
#define IDB_MENU_AUTO_START 206
