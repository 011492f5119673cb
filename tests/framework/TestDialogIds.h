#pragma once
// Templates and controls of the test dialogs.

#define IDD_ROUTING 100
#define IDD_NESTED 101
#define IDD_FIELDS 102
#define IDD_ACTIONS 103

#define IDC_ALPHA 1001
#define IDC_BETA 1002
#define IDC_GAMMA 1003
#define IDC_APPLY 1004
#define IDC_EDIT 1005
#define IDC_SPIN_BUDDY 1006
#define IDC_SPIN 1007
#define IDC_LABEL 1008

#define IDC_TOP_EDIT 1101
#define IDC_FIELD_FIRST 1102
#define IDC_FIELD_SECOND 1103
#define IDC_DELTA 1104
#define IDC_EPSILON 1105
