// Resource ids of the pilot-lamp station module, shared by KxH474.rc and the code.
#pragma once

#define IDS_TITLE 3
#define IDS_UPPER_TERMINAL 4
#define IDS_LOWER_TERMINAL 5

#define IDR_CONTEXT_MENU 101
#define IDR_EQUIPMENT_MENU 1003

// The front panel's picture, the catalogue picture and the face of the jacks, at the ids the
// framework loads them by.
#define IDB_PANEL 129
#define IDB_CATALOGUE 132
#define IDB_JACK_FACE 7000

#define ID_PILOT_LAMP_STATION 40025
#define ID_DELETE 42001
#define ID_ROTATE 42002
#define ID_CLOSE_UP_VIEW 42003
