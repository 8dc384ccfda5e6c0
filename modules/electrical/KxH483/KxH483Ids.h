// Resource ids of the photoelectric switch module, shared by KxH483.rc and the code.
#pragma once

#define IDS_TITLE 3
#define IDS_NC_TERMINAL 4
#define IDS_COMMON_TERMINAL 5
#define IDS_NO_TERMINAL 6
#define IDS_PLUS_TERMINAL 7
#define IDS_MINUS_TERMINAL 8
#define IDS_LED 9

#define IDR_CONTEXT_MENU 101
#define IDR_EQUIPMENT_MENU 1003

// The housing's picture, the catalogue picture and the face of the jacks, at the ids the framework
// loads them by.
#define IDB_PANEL 129
#define IDB_CATALOGUE 132
#define IDB_JACK_FACE 7000

#define ID_PHOTOELECTRIC_SWITCH 40027
#define ID_DELETE 42001
#define ID_ROTATE 42002
#define ID_CLOSE_UP_VIEW 42003
