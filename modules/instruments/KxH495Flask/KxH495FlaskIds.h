// Resource ids of the measuring flask module, shared by KxH495Flask.rc and the code.
#pragma once

#define IDS_INLET_PORT 3
#define IDS_TITLE 4

#define IDR_CONTEXT_MENU 101
#define IDR_EQUIPMENT_MENU 133

#define IDB_CATALOGUE 130
#define IDB_GRADUATIONS 132

#define ID_PLASTIC_FLASK 40015
#define ID_DELETE 42001
#define ID_ROTATE 42002
#define ID_CLOSE_UP_VIEW 42003
#define ID_EMPTY_FLASK 42004
#define ID_METER_VIEW 42102
