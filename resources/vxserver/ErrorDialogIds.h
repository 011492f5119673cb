#pragma once
// Resource ids of the error dialog, which shows one failure of the server at a time.

#define IDD_ERROR_MESSAGE 146

#define IDC_ERROR_OK 1024
#define IDC_ERROR_TEXT 1025

// The caption, formed with the product name.
#define IDS_ERROR_CAPTION 137
