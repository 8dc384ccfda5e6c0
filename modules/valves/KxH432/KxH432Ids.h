// Resource ids of the 4-way, 2-position, single-solenoid directional valve module, shared by KxH432.rc and
// the code.
#pragma once

#define IDS_PLUS_TERMINAL 3
#define IDS_MINUS_TERMINAL 4
#define IDS_TANK_PORT 5
#define IDS_PRESSURE_PORT 6
#define IDS_PORT_A 7
#define IDS_PORT_B 8
#define IDS_TITLE 9
#define IDS_LABEL_P 10
#define IDS_LABEL_T 11
#define IDS_LABEL_A 12
#define IDS_LABEL_B 13

#define IDR_CONTEXT_MENU 101
#define IDB_CATALOGUE 132
#define IDD_CUTAWAY 107
#define IDB_CUTAWAY 7001
#define IDR_EQUIPMENT_MENU 1003
#define IDB_LABEL 7002
#define IDB_JACK_FACE 7000

#define ID_SOLENOID_VALVE 40036
#define ID_DELETE 42001
#define ID_ROTATE 42002
#define ID_CLOSE_UP_VIEW 42003
#define ID_CUTAWAY_VIEW 42101
