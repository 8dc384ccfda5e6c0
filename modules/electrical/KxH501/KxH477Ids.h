// Resource ids of the hydraulic pressure switch module, shared by KxH501.rc and the code.
#pragma once

#define IDS_TITLE 3
#define IDS_DIFFERENTIAL 4
#define IDS_ACTUATION 5
#define IDS_NC_TERMINAL 6
#define IDS_COMMON_TERMINAL 7
#define IDS_NO_TERMINAL 8
#define IDS_PRESSURE_PORT 9
#define IDS_KNOBS 10
#define IDS_CUTAWAY_TITLE 11

#define IDR_CONTEXT_MENU 101
#define IDR_EQUIPMENT_MENU 1003

#define IDD_CUTAWAY_VIEW 107

// The catalogue picture, the housing's top, the cut-away view's background and the face of the
// jacks, the last at the id the jacks load it by.
#define IDB_CATALOGUE 132
#define IDB_HOUSING 5000
#define IDB_CUTAWAY 5001
#define IDB_JACK_FACE 7000

#define ID_PRESSURE_SWITCH 40061
#define ID_DELETE 42001
#define ID_ROTATE 42002
#define ID_CLOSE_UP_VIEW 42003
#define ID_CUTAWAY_VIEW 42101
