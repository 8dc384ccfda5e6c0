// Resource ids of the lever-operated directional valve module, shared by KxH417.rc and the code.
#pragma once

#define IDS_TITLE 3
#define IDS_PRESSURE_PORT 4
#define IDS_TANK_PORT 5
#define IDS_PORT_A 6
#define IDS_PORT_B 7
#define IDS_LEVER 8
#define IDS_LABEL_P 9
#define IDS_LABEL_T 10
#define IDS_LABEL_A 11
#define IDS_LABEL_B 12

#define IDR_CONTEXT_MENU 101
#define IDB_CUTAWAY 131
#define IDD_CUTAWAY 132
#define IDB_CATALOGUE 133
#define IDR_EQUIPMENT_MENU 1001

#define ID_DIRECTIONAL_VALVE 40007
#define ID_DELETE 42001
#define ID_ROTATE 42002
#define ID_CLOSE_UP_VIEW 42003
#define ID_CUTAWAY_VIEW 42101
