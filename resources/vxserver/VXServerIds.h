#pragma once
// Resource ids of VXServer: its icons, its hidden dialog, its commands and its texts.

// The program's icon, and the speaker of the hidden dialog and the notification area: no watched
// mute switch on, some of them on, all of them on.
#define IDI_VXSERVER 128
#define IDI_SPEAKER 129
#define IDI_SPEAKER_SOME_MUTED 130
#define IDI_SPEAKER_ALL_MUTED 131

// The hidden dialog whose modal loop is the server's life.
#define IDD_VXSERVER_DIALOG 102

// Commands of the server's dialog.
#define ID_TRAY_EXIT_ALL 401
#define ID_TRAY_PROCEED 402

// The keys of the version resource that the server reads back.
#define IDS_PRODUCT_NAME_KEY 145
#define IDS_COMPANY_NAME_KEY 146
#define IDS_PRODUCT_VERSION_KEY 147
#define IDS_ORIGINAL_FILENAME_KEY 148

// The main program's file, formed with the program's folder and the product name.
#define IDS_MAIN_PROGRAM_FILE_FORMAT 159
// The server's title, formed with its file name without extension.
#define IDS_SERVER_TITLE 188

// Messages of the start-up and of launching the main program.
#define IDS_LAUNCH_FAILED 140
#define IDS_COMPATIBILITY_NOT_ESTABLISHED 175
#define IDS_MAJOR_ERROR 182
#define IDS_ALREADY_RUNNING 185
#define IDS_SYNC_OBJECT_FAILED 195
