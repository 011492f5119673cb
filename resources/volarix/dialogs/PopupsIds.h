#pragma once
// Resource ids of the main window's secondary windows: the hover popup and the notes.

// The hover popup: one line of text in the tooltip colours.
#define IDD_INFO_POPUP 132
#define IDC_INFO_TEXT 1040

// The note: an icon, the justified text, the "do not show again" box with its hint, help and OK.
#define IDD_NOTE 134
#define IDC_NOTE_ICON 1050
#define IDC_NOTE_TEXT 1051
#define IDC_NOTE_DONT_SHOW 1052
#define IDC_NOTE_HINT 1053
#define IDC_NOTE_OK 1054
#define IDC_NOTE_HELP 1074
#define IDI_NOTE_HELP 204

// The caption words and the box's text.
#define IDS_NOTE_CAPTION_NOTE 110
#define IDS_NOTE_CAPTION_ERROR 172
#define IDS_NOTE_DONT_SHOW 242

// Texts of the notes that the main window's start does not queue; those are with its own ids.
#define IDS_NOTE_RESTORE_ALL_SETTINGS 176
#define IDS_NOTE_STORAGE_FAILED 139
#define IDS_NOTE_WINDOWS_VOLUME 263
#define IDS_NOTE_SOUNDS_APPLET_FAILED 276
