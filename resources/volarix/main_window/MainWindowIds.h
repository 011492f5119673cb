#pragma once
// Resource ids of the main window: its template, controls, texts and system-menu pictures.

#define IDD_VOLARIX_DIALOG 102

// Controls of the template. The size grip, made at run time, takes the Name Map button's id.
#define IDC_CAPTION_MINIMIZE 1000
#define IDC_CAPTION_FLIP_FLOP 1001
#define IDC_CAPTION_CLOSE 1002
#define IDC_DEVICE_COMBO 1003
#define IDC_ADVANCED 1004
#define IDC_EXTENDED 1005
#define IDC_BELL 1006
#define IDC_DEVICE_AREA 1007
#define IDC_VIEW_MODE 1008
#define IDC_ON_TOP 1009
#define IDC_TITLE_BAR 1010
#define IDC_TASKBAR 1011
#define IDC_OPERATION_MODE 1012
#define IDC_NAME_MAP 1013
#define IDC_ACTIVE_WINDOW 1083
#define IDC_LINE_COMBO 1089
#define IDC_MIXER_LABEL 1090
#define IDC_LINE_LABEL 1091
#define IDC_STOP_AUTO_EXIT 1216
#define IDC_AUTO_EXIT_INDICATOR 1217

// The system menu's own commands, and the popup that holds them.
#define ID_SYSTEM_ABOUT 32
#define ID_SYSTEM_HELP 48

// Pictures of the system menu's items.
#define IDB_SYSTEM_FLIP_FLOP 162
#define IDB_SYSTEM_MINIMIZE 163
#define IDB_SYSTEM_SIZE 164
#define IDB_SYSTEM_MOVE 165
#define IDB_SYSTEM_HELP_MENU 166
#define IDB_SYSTEM_CLOSE 167
#define IDB_SYSTEM_ABOUT 182
#define IDB_SYSTEM_HELP 183

// Texts.
#define IDS_ABOUT_ITEM 101
#define IDS_VIEW_BUTTON 107
#define IDS_NO_AUDIO_DEVICES 108
#define IDS_DEVICE_FLAGS_VALUE 126
#define IDS_HELP_ITEM 128
#define IDS_HELP_MENU 130
#define IDS_FLIP_FLOP_ITEM 134
#define IDS_MODE_LABEL 171
#define IDS_VIEW_ANNULLED 177
#define IDS_DISPLAY_RESOLUTION_NOTE 200
#define IDS_VOLUME_APPLET_FILE 261
#define IDS_OEM_NAME_PREFIX 272

// Names of the six views.
#define IDS_VIEW_STANDARD 152
#define IDS_VIEW_MINIMAL_2 153
#define IDS_VIEW_MINIMAL_1 154
#define IDS_VIEW_MINIMAL_1_LINES 259
#define IDS_VIEW_MINIMAL_1_MIXERS 260
#define IDS_VIEW_MINIMAL_1_FADERS 267

// Names of the six operation modes.
#define IDS_MODE_AGILE 165
#define IDS_MODE_AGILE_FADE 166
#define IDS_MODE_AGILE_HIDE 167
#define IDS_MODE_FIXED 168
#define IDS_MODE_FIXED_FADE 182
#define IDS_MODE_FIXED_HIDE 187

// The discretionary notes that a start can queue; their texts stand with the notes.
#define IDS_NOTE_NO_TITLE_BAR 124
#define IDS_NOTE_ADVANCED_ENTRIES 125
#define IDS_NOTE_AGILE_MODE 105
#define IDS_NOTE_MINIMAL_VIEW 173
#define IDS_NOTE_NO_TOP_NO_TASKBAR 174
