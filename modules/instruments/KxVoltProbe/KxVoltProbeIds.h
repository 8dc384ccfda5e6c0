// Resource ids of the voltage probe module, shared by KxVoltProbe.rc and the code.
#pragma once

#define IDS_TITLE 3
#define IDS_TERMINAL_1 4
#define IDS_TERMINAL_2 5
#define IDS_SELECTOR_V 6
#define IDS_SELECTOR_C 7
#define IDS_LED 8

#define IDR_CONTEXT_MENU 101
#define IDR_EQUIPMENT_MENU 1003

// The catalogue picture, the selector's pointer line, the printed face of the body, and the face of
// the jacks at the id the framework loads it by.
#define IDB_CATALOGUE 134
#define IDB_SELECTOR_FACE 148
#define IDB_BODY 1003
#define IDB_JACK_FACE 7000

#define ID_VOLT_PROBE 40078
#define ID_DELETE 42001
#define ID_ROTATE 42002
#define ID_CLOSE_UP_VIEW 42003
