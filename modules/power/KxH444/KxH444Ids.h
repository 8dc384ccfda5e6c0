// Resource ids of the 2.54-cm (1-in) bore cylinder, as the cylinders' shared code uses them.
#pragma once

#define IDS_CAP_END_PORT 3
#define IDS_ROD_END_PORT 4
#define IDS_ROD 6
#define IDS_TITLE 5

#define IDR_CONTEXT_MENU 101
#define IDR_EQUIPMENT_MENU 1001
#define IDB_CATALOGUE 130
#define IDB_CUTAWAY 131
#define IDD_CUTAWAY 107

#define ID_CYLINDER 40010
#define ID_DELETE 42001
#define ID_ROTATE 42002
#define ID_CLOSE_UP_VIEW 42003
#define ID_CUTAWAY_VIEW 42101
