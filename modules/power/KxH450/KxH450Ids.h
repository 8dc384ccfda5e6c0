// Resource ids of the hydraulic motor module, shared by KxH450.rc and the code.
#pragma once

#define IDS_MOTOR_PORT 4
#define IDS_FLY_WHEEL 5
#define IDS_TITLE 6

#define IDR_CONTEXT_MENU 101
#define IDR_EQUIPMENT_MENU 1001

#define IDB_FLYWHEEL_FACE 132
#define IDB_CATALOGUE 133
#define IDB_CUTAWAY 137
#define IDD_CUTAWAY 138

#define ID_HYDRAULIC_MOTOR 40012
#define ID_DELETE 42001
#define ID_ROTATE 42002
#define ID_CLOSE_UP_VIEW 42003
#define ID_CUTAWAY_VIEW 42101
