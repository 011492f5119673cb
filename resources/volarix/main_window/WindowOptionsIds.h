#pragma once
// Resource ids of the main window's placement, its system sounds and its device options.

// The names of the stored placement values.
#define IDS_PLACEMENT_VALUE 127
#define IDS_LAST_WINDOW_VALUE 225

// The Bell button's caption and its sounds.
#define IDS_SYSTEM_SOUND_LABEL 204
#define IDS_SOUND_DEFAULT 205
#define IDS_SOUND_ASTERISK 206
#define IDS_SOUND_EXCLAMATION 207
#define IDS_SOUND_HAND 208
#define IDS_SOUND_QUESTION 209
#define IDS_SOUND_SIMPLE_BEEP 210

// The system's sounds applet: the program in the system folder and its arguments.
#define IDS_SOUNDS_APPLET_PROGRAM 274
#define IDS_SOUNDS_APPLET_ARGUMENTS 275

// Commands of the context menu handled with these options.
#define ID_SOUNDS_APPLET 352
