#pragma once
// Resource ids of the dialog in which the user chooses the hot key and its launch options.

#define IDD_SET_HOT_KEYS 150

#define IDC_HOT_KEY_CTRL 1026
#define IDC_HOT_KEY_ALT 1027
#define IDC_HOT_KEY_SHIFT 1028
#define IDC_HOT_KEY_LIST 1030
#define IDC_HOT_KEY_AUTO_EXIT 1031
#define IDC_HOT_KEY_AT_CURSOR 1032
#define IDC_HOT_KEY_CANCEL 1034
#define IDC_HOT_KEY_LABEL 1035
#define IDC_HOT_KEY_OK 1036
#define IDC_HOT_KEY_SECONDS 1037
#define IDC_HOT_KEY_SECONDS_SPIN 1038
#define IDC_HOT_KEY_SECONDS_LABEL 1039

// The caption, formed with the product name; the questions and the failure of the registration.
#define IDS_HOT_KEY_TITLE 186
#define IDS_HOT_KEY_SHIFT_ALONE 187
#define IDS_HOT_KEY_ONE_MODIFIER 189
#define IDS_HOT_KEY_NOT_SET 184

// Names in the key list that need more than plain letters.
#define IDS_KEY_LEFT 190
#define IDS_KEY_UP 191
#define IDS_KEY_RIGHT 192
#define IDS_KEY_DOWN 193
#define IDS_KEY_NUMPAD 194
