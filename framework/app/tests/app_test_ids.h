// Ids of the application-base test program's resources.
#pragma once

#define IDD_SETTINGS 100
#define IDD_SETTINGS_LARGE 101
#define IDD_TOOL 102
#define IDD_FRAMED 103
#define IDD_MISSING 199

#define IDC_PRESSURE 1001
#define IDC_VALUE 1002
#define IDC_UNIT 1003
#define IDC_APPLY 1004
#define IDC_SLIDER 1005
#define IDC_VARIABLE 1006
#define IDC_LOWERCASE 1007
#define IDC_HIDDEN 1008
#define IDC_RADIO_A1 1010
#define IDC_RADIO_A2 1011
#define IDC_RADIO_B1 1012
#define IDC_RADIO_B2 1013

#define IDS_TOOL_TITLE 2000
#define IDR_QUOR_TEMPLATE 131
#define IDR_EMS_TEMPLATE 132
#define IDR_MAINFRAME 128
// KxMenuTest expects the item with this id to be greyed and the one with ID_VIEW_BAR to be
// checked, so the menu under IDR_MAINFRAME has to keep those states.
#define ID_FILE_EXIT 57665
#define ID_VIEW_BAR 59393
