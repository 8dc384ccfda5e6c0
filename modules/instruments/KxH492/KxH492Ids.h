// Resource ids of the four-port manifold module, shared by KxH492.rc and the code.
#pragma once

#define IDS_TITLE 3
#define IDS_MANIFOLD_PORT 4

#define IDR_CONTEXT_MENU 101
#define IDD_CUTVIEW 106
#define IDR_EQUIPMENT_MENU 133

#define IDB_CATALOGUE 134
#define IDB_CUTAWAY 135

#define ID_FOUR_PORT_MANIFOLD 40004
#define ID_DELETE 42001
#define ID_ROTATE 42002
#define ID_CLOSE_UP_VIEW 42003
#define ID_CUTAWAY_VIEW 42101
