// Resource ids of the load device module, shared by KxH486.rc and the code.
#pragma once

#define IDS_TITLE 3
#define IDS_LOAD_DEVICE 10
#define IDS_CYLINDER_ONLY 11

#define IDR_CONTEXT_MENU 101
#define IDR_EQUIPMENT_MENU 1001

#define IDB_CATALOGUE 130
#define IDB_SCALE_MM 131
#define IDB_SCALE_IN 132

#define ID_LOAD_DEVICE 40014
#define ID_DELETE 42001
#define ID_ROTATE 42002
#define ID_CLOSE_UP_VIEW 42003
#define ID_METER_VIEW 42102
