// Resource ids of the limit switch assembly module, shared by KxH465.rc and the code.
#pragma once

#define IDS_TITLE 3
#define IDS_NC_TERMINAL 4
#define IDS_COMMON_TERMINAL 5
#define IDS_NO_TERMINAL 6
#define IDS_ROLLER_ACTUATOR 7
#define IDS_NOT_MOUNTED 8

#define IDR_CONTEXT_MENU 101
#define IDR_EQUIPMENT_MENU 1003

// The right and left units' plates, the catalogue picture and the face of the jacks, at the ids the
// framework loads them by.
#define IDB_PANEL 129
#define IDB_LEFT_PANEL 130
#define IDB_CATALOGUE 132
#define IDB_JACK_FACE 7000

#define ID_LIMIT_SWITCH 40022
#define ID_DELETE 42001
#define ID_ROTATE 42002
#define ID_CLOSE_UP_VIEW 42003
