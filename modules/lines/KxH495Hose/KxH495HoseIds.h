// Resource ids of the hose module, shared by its resource script and its code.
#pragma once

#define IDS_OK 1
#define IDS_CANCEL 2
#define IDS_APPLY 1004
#define IDC_HOSE_SIZE 1005
#define IDC_HOSE_COLOR 1006
#define IDC_HOSE_GROUP 1007
#define IDC_HOSE_SIZE_LABEL 1008
#define IDC_HOSE_COLOR_LABEL 1009
#define IDS_PROPERTIES 1010
#define IDS_SIZE_ACTUAL 1011
#define IDS_SIZE_REDUCED 1012
#define IDS_HOSE_NAME 1013
#define IDS_HOSE_DESCRIPTION 1014
#define IDR_HOSE_MENU 133
#define IDD_HOSE_PROPERTIES 135
#define ID_HOSE_DELETE 42001
#define ID_HOSE_PROPERTIES 42103
