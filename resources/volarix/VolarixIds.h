#pragma once
// Resource ids of the main program's application object: its icon, its hidden parent dialog and
// the texts of its start-up and its end.

#define IDI_MAIN 128
#define IDD_HIDDEN_PARENT 207

// The keys of the version resource that the program reads back.
#define IDS_PRODUCT_NAME_KEY 212
#define IDS_PRODUCT_VERSION_KEY 213

// The file of the resident server, formed with the program's folder and its name.
#define IDS_SERVER_FILE_FORMAT 226
#define IDS_SERVER_NAME 227
#define IDS_HELP_FILE_FORMAT 257

// Why the program had to end early.
#define IDS_QUIT_REASON_UNKNOWN 220
#define IDS_QUIT_REASON_CREATE_DEVICE_WINDOW 221
#define IDS_QUIT_REASON_INIT_DEVICE_WINDOW 229

// Messages of the start-up and of the program's end.
#define IDS_SERVER_LAUNCH_FAILED 190
#define IDS_SYNC_OBJECT_FAILED 202
#define IDS_SEVERE_PROBLEM 223
#define IDS_GENERAL_EXCEPTION 224
#define IDS_COMPATIBILITY_FAILED 236
#define IDS_RESTART_FAILED 238
#define IDS_NOT_IN_COMPATIBILITY_MODE 258
