// Resource ids of the power unit module, shared by KxH414.rc and the code.
#pragma once

#define IDS_POWER_SWITCH 4
#define IDS_RETURN_PORT 5
#define IDS_PRESSURE_PORT 6
#define IDS_RELIEF_VALVE 7
#define IDS_LIFTING_ATTACHMENT 8
#define IDS_TITLE 9
#define IDS_KNOB_TITLE 10
#define IDS_KNOB_CAPTION 11
#define IDS_LABEL_T 12
#define IDS_LABEL_P 13

#define IDR_CONTEXT_MENU 131
#define IDR_EQUIPMENT_MENU 1001
#define IDR_FRONT_PANEL 150
// The catalogue picture, at the id every model's GetBitmap loads.
#define IDB_CATALOGUE 144
#define IDB_CUTAWAY 147
#define IDD_CUTAWAY 148

#define ID_POWER_UNIT 40001
#define ID_DELETE 42001
#define ID_ROTATE 42002
#define ID_CLOSE_UP_VIEW 42003
#define ID_CUTAWAY_VIEW 42101
