// Resource ids of the five-port manifold module, shared by KxH489.rc and the code.
#pragma once

#define IDS_TITLE 3
#define IDS_MANIFOLD_PORT 4

#define IDR_CONTEXT_MENU 101
#define IDD_CUTVIEW 106
#define IDR_EQUIPMENT_MENU 1001

#define IDB_CATALOGUE 130
#define IDB_CUTAWAY 131

#define ID_FIVE_PORT_MANIFOLD 40013
#define ID_DELETE 42001
#define ID_ROTATE 42002
#define ID_CLOSE_UP_VIEW 42003
#define ID_CUTAWAY_VIEW 42101
