// Resource ids of the work bench module, shared by KxH411.rc and the code.
#pragma once

#define IDS_TITLE 3
#define IDS_NO_ROOM 4
#define IDS_NO_ROOM_TO_TURN 5
#define IDS_NO_ROD_PATH 6
#define IDS_NO_ROD_PATH_TO_TURN 7

#define IDR_CONTEXT_MENU 101
#define IDR_EQUIPMENT_MENU 1003

#define IDB_CATALOGUE 132
#define IDB_TOP 134

#define ID_WORK_BENCH 40002
#define ID_DELETE 42001
#define ID_ROTATE 42002
#define ID_CLOSE_UP_VIEW 42003
