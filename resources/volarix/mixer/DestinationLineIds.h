#pragma once
// Resource ids of a destination line: its window, header controls, arrange popup and texts.

// The line window: a header row over the entries area.
#define IDD_DESTINATION_LINE 130
#define IDC_LINE_MARKER 1020    // the selected-line marker
#define IDC_LINE_NAME 1021      // the destination's name
#define IDC_SWITCH_HEADER 1022  // over the switch column
#define IDC_NUMBER_HEADER 1023  // over the value boxes
#define IDC_BALANCE_HEADER 1024 // over the balance buttons
#define IDC_ARRANGE_BUTTON 1025 // opens the arrange popup
#define IDC_ENTRIES_AREA 1026   // hidden; marks the entries area for help

// Arrange commands, shared with the main window's context menu.
#define ID_ARRANGE_BY_NAME 314
#define ID_ARRANGE_BY_SWITCH 315
#define ID_ARRANGE_BY_FADER 316
#define ID_ARRANGE_BY_BALANCE 317
#define ID_ARRANGE_BY_DRIVER_ORDER 319

// Glyphs of the arrange popup.
#define IDB_ARRANGE_TITLE 173
#define IDB_ARRANGE_DESCENDING 174 // the criterion's flag is set
#define IDB_ARRANGE_ASCENDING 175  // the criterion's flag is clear

#define IDS_SWITCH_HEADER_PICK 102
#define IDS_ARRANGE_TITLE 142
#define IDS_ARRANGE_BY_NAME 143
#define IDS_ARRANGE_BY_SWITCH 144
#define IDS_ARRANGE_BY_FADER 145
#define IDS_ARRANGE_BY_BALANCE 146
#define IDS_ARRANGE_BY_DRIVER_ORDER 148
