#pragma once
// Resource ids of the release dialog, which tells of a newer release.

#define IDD_NEW_RELEASE 147

// The picture, the changes, the title line and the two buttons.
#define IDC_RELEASE_PICTURE 138
#define IDC_RELEASE_CHANGES 139
#define IDC_RELEASE_TITLE 140
#define IDC_GET_IT_NOW 141
#define IDC_NEXT_TIME 142

// The picture beside the changes, a PNG drawn by release/draw_release.py.
#define IDB_RELEASE_PICTURE 149

// The title line, formed with the product name and the new version, and the verb that opens the
// download page.
#define IDS_RELEASE_TITLE_FORMAT 176
#define IDS_OPEN_VERB 177
