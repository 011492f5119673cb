#pragma once
// Resource ids of the About box and of the dialog that names the sound devices.

// The About box: the picture, the icon, the name, version and copyright, two lines of running
// text with a link in each, and OK.
#define IDD_ABOUT 100
#define IDB_ABOUT_PICTURE 150
#define IDC_ABOUT_PRODUCT 1060
#define IDC_ABOUT_VERSION 1061
#define IDC_ABOUT_COPYRIGHT 1062
#define IDC_ABOUT_USES 1063
#define IDC_ABOUT_LIBRARY_LINK 1064
#define IDC_ABOUT_USES_END 1065
#define IDC_ABOUT_THANKS 1066
#define IDC_ABOUT_VISIT 1071
#define IDC_ABOUT_MORE_SOFTWARE_LINK 1072
#define IDC_ABOUT_MORE_SOFTWARE 1073
#define IDC_ABOUT_PICTURE 1081
#define IDC_ABOUT_OK 1082
// A button out of sight that holds the focus, so that no link shows a focus frame at first.
#define IDC_ABOUT_FOCUS_HOLDER 1215

// The maker's pages: the home page behind the picture and behind the more-software link, and the
// page of the memory library.
#define IDS_HOME_PAGE 179
#define IDS_MORE_SOFTWARE_PAGE 181
#define IDS_LIBRARY_PAGE 233
#define IDS_OPEN_VERB 235
#define IDS_LEGAL_COPYRIGHT_KEY 214
#define IDS_VERSION_FORMAT 215

// The device name map: the devices with their own and their given names, and whether the main
// window shows the given ones.
#define IDD_DEVICE_NAME_MAP 203
#define IDC_NAME_MAP_LIST 1092
#define IDC_NAME_MAP_USE_NAMES 1096
#define IDC_NAME_MAP_OK 1098
#define IDS_OEM_NAME_COLUMN 268
#define IDS_USER_NAME_COLUMN 269
#define IDS_NAME_PLACEHOLDER 270
