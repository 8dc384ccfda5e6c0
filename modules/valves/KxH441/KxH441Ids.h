// Resource ids of the check valve module, shared by KxH441.rc and the code.
#pragma once

#define IDS_OUTLET_PORT 3
#define IDS_INLET_PORT 4
#define IDS_TITLE 5
#define IDS_LABEL_INLET 6
#define IDS_LABEL_OUTLET 7

#define IDR_CONTEXT_MENU 101
#define IDB_CATALOGUE 132
#define IDR_EQUIPMENT_MENU 1003

#define ID_CHECK_VALVE 40039
#define ID_DELETE 42001
#define ID_ROTATE 42002
#define ID_CLOSE_UP_VIEW 42003
#define ID_CUTAWAY_VIEW 42101

// The cut-away window: its template, its background and, where it has one, the knob's picture.
#define IDD_CUTAWAY 106
#define IDB_CUTAWAY 10000
