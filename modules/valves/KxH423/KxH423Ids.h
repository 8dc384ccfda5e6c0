// Resource ids of the pressure relief valve module, shared by KxH423.rc and the code.
#pragma once

#define IDS_KNOB_TITLE 3
#define IDS_TITLE 5
#define IDS_VENT_PORT 6
#define IDS_PRESSURE_PORT 7
#define IDS_TANK_PORT 8
#define IDS_SCREW 9
#define IDS_KNOB_CAPTION 10
#define IDS_LABEL_V 11
#define IDS_LABEL_P 12
#define IDS_LABEL_T 13
#define IDS_SETTING 32767
#define IDS_VARIABLE 57340
#define IDS_CALIBRATED 57342

#define IDR_CONTEXT_MENU 101
#define IDB_CATALOGUE 133
#define IDR_EQUIPMENT_MENU 1001

#define ID_RELIEF_VALVE 40008
#define ID_DELETE 42001
#define ID_ROTATE 42002
#define ID_CLOSE_UP_VIEW 42003
#define ID_CUTAWAY_VIEW 42101

// The cut-away window: its template, its background and, where it has one, the knob's picture.
#define IDD_CUTAWAY 131
#define IDB_CUTAWAY 139
