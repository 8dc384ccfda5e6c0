// Resource ids of the pressure gauge module, shared by KxH453.rc and the code.
#pragma once

#define IDS_GAUGE_PORT 3
#define IDS_TITLE 4

#define IDR_CONTEXT_MENU 101
#define IDR_EQUIPMENT_MENU 1001

#define IDB_DIAL 133
#define IDB_CATALOGUE 134

#define ID_PRESSURE_GAUGE 40005
#define ID_DELETE 42001
#define ID_ROTATE 42002
#define ID_CLOSE_UP_VIEW 42003
#define ID_METER_VIEW 42102
