// Resource ids of the pressure-compensated flow control valve module, shared by KxH438.rc and the
// code.
#pragma once

#define IDS_KNOB_CAPTION 3
#define IDS_KNOB_TITLE 4
#define IDS_INLET_PORT 5
#define IDS_OUTLET_PORT 6
#define IDS_KNOB 7
#define IDS_TITLE 8
#define IDS_LABEL_INLET 9
#define IDS_LABEL_OUTLET 10
#define IDS_SETTING 32767
#define IDS_VARIABLE 57340
#define IDS_CALIBRATED 57342

#define IDR_CONTEXT_MENU 101
#define IDB_CATALOGUE 132
#define IDR_EQUIPMENT_MENU 1003

#define ID_COMPENSATED_VALVE 40038
#define ID_DELETE 42001
#define ID_ROTATE 42002
#define ID_CLOSE_UP_VIEW 42003
#define ID_CUTAWAY_VIEW 42101

// The cut-away window: its template, its background and, where it has one, the knob's picture.
#define IDD_CUTAWAY 107
#define IDB_CUTAWAY 9001
#define IDB_KNOB 9002
