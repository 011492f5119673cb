#pragma once
// Resource ids of what the main window's commands use beyond the menus' own texts: the settings
// of the system's notification area and the start-with-Windows entry. The notes' texts are with
// the notes (PopupsIds.h).

// The system's volume icon in the notification area: bit 2 of a value of the tray applet, which
// is started again to take it up, or, without the system's volume control, the taskbar's
// properties through the shell's automation object.
#define IDS_SYSTRAY_KEY 137
#define IDS_SYSTRAY_SERVICES_VALUE 138
#define IDS_SYSTRAY_PROGRAM 140
#define IDS_TRAY_PROPERTIES_METHOD 264
#define IDS_SHELL_AUTOMATION_OBJECT 265

// The start-with-Windows entry's data: the server beside the main program, in quotation marks.
#define IDS_RUN_ENTRY_FORMAT 280
