#pragma once
// Command ids of the main window: what its context menu, its mode popups, its boxes and its
// buttons send it as WM_COMMAND. Some of them are shared with the system menu, the options and
// the destination lines, and are defined with those.
#include "MainWindowIds.h"                              // ID_SYSTEM_ABOUT 32, ID_SYSTEM_HELP 48
#include "WindowOptionsIds.h"                           // ID_SOUNDS_APPLET 352
#include "resources/volarix/mixer/DestinationLineIds.h" // ID_ARRANGE_BY_* 314 to 317 and 319

// Settings.
#define ID_RESTORE_ALL_SETTINGS 301
#define ID_ENABLE_NOTIFICATION_DIALOGS 302
#define ID_TRAY_ICON 303
#define ID_SYSTEM_VOLUME_ICON 304
#define ID_START_WITH_WINDOWS 353

// The window.
#define ID_MINIMIZE 305
#define ID_FLIP_FLOP 306
#define ID_MOVE_WINDOW 307
#define ID_SIZE_WINDOW 308
#define ID_HELP_BENEATH_CLICK 309
#define ID_EXIT 310

// Views.
#define ID_VIEW_STANDARD 311
#define ID_VIEW_MINIMAL_2 312
#define ID_VIEW_MINIMAL_1 313
#define ID_VIEW_MINIMAL_1_LINES 349
#define ID_VIEW_MINIMAL_1_MIXERS 350
#define ID_VIEW_MINIMAL_1_FADERS 351

// Operation modes, in the order of their codes.
#define ID_MODE_AGILE 320
#define ID_MODE_AGILE_FADE 321
#define ID_MODE_AGILE_HIDE 322
#define ID_MODE_FIXED 323
#define ID_MODE_FIXED_FADE 324
#define ID_MODE_FIXED_HIDE 325

// Options of the window.
#define ID_TOGGLE_TITLE_BAR 326
#define ID_TOGGLE_TASKBAR 327
#define ID_TOGGLE_ON_TOP 355
#define ID_SPIN_ACCELERATION_SYSTEM 328
#define ID_SPIN_ACCELERATION_NONE 329
// The Minimal 1 margins, 0 to 7 points per side.
#define ID_MARGIN_FIRST 330
#define ID_MARGIN_LAST 337

// A disabled placeholder where a submenu has nothing to offer.
#define ID_ANNULLED 346
// The entry count highlighted in the View Height submenu.
#define ID_VIEW_HEIGHT 347
#define ID_BEEP 354
#define ID_STOP_AUTO_EXIT 356

// Separators and title lines of the owner-drawn menus: no command.
#define ID_INERT 414

// The destination lines of the devices, each device a block of ids.
#define ID_DEVICE_LINE_FIRST 500
#define ID_DEVICE_LINE_LAST 999
