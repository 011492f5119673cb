#pragma once
// Resource ids of a fader row: its window and controls, the value box's menu with its glyphs, and
// the texts that name an entry by its control type.

// The row: one entry of a line, from left to right.
#define IDD_FADER_ROW 129
#define IDC_ROW_NAME 1030    // the entry's name
#define IDC_ROW_SWITCH 1031  // mute, another switch, or the pick of a selector item
#define IDC_ROW_VALUE 1034   // the position 0 to 100 as a number
#define IDC_ROW_SPIN 1035    // steps the number
#define IDC_ROW_VOLUME 1036  // the position as a coloured bar
#define IDC_ROW_BALANCE 1037 // the balance between the first two channels

// The value box's menu.
#define ID_VALUE_UNDO 338
#define ID_VALUE_CUT 339
#define ID_VALUE_COPY 340
#define ID_VALUE_PASTE 341
#define ID_VALUE_DELETE 342
#define ID_VALUE_SELECT_ALL 343
#define ID_VALUE_MAIN_MENU 344

#define IDB_VALUE_UNDO 186
#define IDB_VALUE_CUT 187
#define IDB_VALUE_COPY 188
#define IDB_VALUE_PASTE 189
#define IDB_VALUE_DELETE 190
#define IDB_VALUE_SELECT_ALL 191
#define IDB_VALUE_MAIN_MENU 192

#define IDS_VALUE_UNDO 193
#define IDS_VALUE_CUT 194
#define IDS_VALUE_COPY 195
#define IDS_VALUE_PASTE 196
#define IDS_VALUE_DELETE 197
#define IDS_VALUE_SELECT_ALL 198
#define IDS_VALUE_MAIN_MENU 199

// Shown under the value box when a typed number is out of range; formatted with the range.
#define IDS_VALUE_RANGE_NOTE 106

// The names of the control types, for entries that have no name of their own.
#define IDS_CONTROL_BASS 103
#define IDS_CONTROL_EQUALIZER 104
#define IDS_CONTROL_FADER 112
#define IDS_CONTROL_TREBLE 113
#define IDS_CONTROL_VOLUME 114
#define IDS_CONTROL_BOOLEAN 115
#define IDS_CONTROL_BUTTON 116
#define IDS_CONTROL_LOUDNESS 117
#define IDS_CONTROL_MONO 118
#define IDS_CONTROL_MUTE 119 // also the title of a line's switch column
#define IDS_CONTROL_ON_OFF 120
#define IDS_CONTROL_STEREOENH 121
#define IDS_CONTROL_UNKNOWN 122
#define IDS_CONTROL_ALL 123 // follows the type: "Volume All"
