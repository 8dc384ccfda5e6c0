// Resource ids of the flowmeter module, shared by KxH456.rc and the code.
#pragma once

#define IDS_INLET_PORT 3
#define IDS_OUTLET_PORT 4
#define IDS_TITLE 5

#define IDR_CONTEXT_MENU 101
#define IDR_EQUIPMENT_MENU 1001

#define IDB_SCALE 134
#define IDB_CATALOGUE 135
#define IDB_SCALE_OVER 136

#define ID_FLOWMETER 40006
#define ID_DELETE 42001
#define ID_ROTATE 42002
#define ID_CLOSE_UP_VIEW 42003
#define ID_METER_VIEW 42102
