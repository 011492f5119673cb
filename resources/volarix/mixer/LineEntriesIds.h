#pragma once
// Resource ids of the entries area of a destination line: its window, the stored arrangement of
// its rows, and the reasons given when the area cannot be built.

// The scrolling area below a line's header that holds the line's fader rows.
#define IDD_LINE_ENTRIES 131

// The name of the registry value that keeps one line's arrangement, formatted with the mixer
// device id and the destination index.
#define IDS_ARRANGEMENT_VALUE 149

// Why the program has to close: the area, or one of its rows, could not be created.
#define IDS_ENTRIES_CREATE_FAILED 189
#define IDS_ENTRIES_INIT_FAILED 203

// The common-controls library, whose version decides whether visual styles draw the spin buttons.
#define IDS_COMMON_CONTROLS_LIBRARY 277
