// Resource ids of the flow control valve module, shared by KxH420.rc and the code.
#pragma once

#define IDS_KNOB_TITLE 3
#define IDS_TITLE 5
#define IDS_INLET_PORT 6
#define IDS_OUTLET_PORT 7
#define IDS_KNOB 8
#define IDS_KNOB_CAPTION 9
#define IDS_LABEL_INLET 10
#define IDS_LABEL_OUTLET 11
#define IDS_SETTING 32767
#define IDS_VARIABLE 57340
#define IDS_CALIBRATED 57342

#define IDR_CONTEXT_MENU 108
#define IDB_CATALOGUE 128
#define IDR_EQUIPMENT_MENU 1001

#define ID_FLOW_VALVE 40000
#define ID_DELETE 42001
#define ID_ROTATE 42002
#define ID_CLOSE_UP_VIEW 42003
#define ID_CUTAWAY_VIEW 42101

// The cut-away window: its template, its background and, where it has one, the knob's picture.
#define IDD_CUTAWAY 127
#define IDB_CUTAWAY 138
