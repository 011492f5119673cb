#pragma once
// Resource ids of the server's notification-area icon, its menu and its start-with-Windows entry.

// Commands of the tray menu. Separators carry ID_TRAY_SEPARATOR, which is also the context help
// id of the menu; the Shut Down submenu's context help id is that of its only item.
#define ID_TRAY_LAUNCH 400
#define ID_TRAY_SYSTEM_SOUND 403
#define ID_TRAY_HELP 404
#define ID_TRAY_HOT_KEY 406
#define ID_TRAY_SEPARATOR 600

// 14 x 14 glyphs of the tray menu.
#define IDB_TRAY_LAUNCH 134
#define IDB_TRAY_EXIT_ALL 135
#define IDB_TRAY_HELP 138
#define IDB_TRAY_SHUT_DOWN 145
#define IDB_TRAY_SYSTEM_SOUND 146
#define IDB_TRAY_HOT_KEY 147
#define IDB_TRAY_PROCEED 148

// Texts of the tray menu.
#define IDS_TRAY_LAUNCH 135
#define IDS_TRAY_EXIT_ALL 136
#define IDS_TRAY_SYSTEM_SOUND 138
#define IDS_TRAY_HELP 139
#define IDS_TRAY_SHUT_DOWN 152
#define IDS_TRAY_PROCEED 156
#define IDS_TRAY_HOT_KEY 183

// Help: the window's title after the product name, the viewer's errors, the start topic, and the
// help file with and without a topic.
#define IDS_HELP_TITLE_SUFFIX 141
#define IDS_HELP_ERROR_ON_ERROR 142
#define IDS_HELP_UNKNOWN_ERROR 143
#define IDS_HELP_START_TOPIC 144
#define IDS_HELP_FILE_FORMAT 160
#define IDS_HELP_TOPIC_FORMAT 161

// The sound control-panel applet.
#define IDS_SYSTEM_SOUND_FAILED 153
#define IDS_SYSTEM_SOUND_PROGRAM 154
#define IDS_SYSTEM_SOUND_ARGUMENTS 155
#define IDS_SHELL_LIBRARY 158

// The icon's tooltip: the word that marks a mute switch, how it is framed, and the texts of the
// mute count.
#define IDS_MUTE_WORD 163
#define IDS_FRAMED_WORD_FORMAT 164
#define IDS_TOOLTIP_FORMAT 165
#define IDS_SOME_MUTED_FORMAT 166
#define IDS_ALL_MUTED_FORMAT 167
#define IDS_MUTE_ONE 168
#define IDS_MUTE_MANY 169
#define IDS_MUTE_THE 170
#define IDS_MUTE_ALL 171
#define IDS_TRAY_ICON_FAILED 172
