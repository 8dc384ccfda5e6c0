// Resource ids of the wire module, shared by its resource script and its code.
#pragma once

#define IDS_COLOR 1002
#define IDS_WIRE_DESCRIPTION 1009
#define IDS_OK 1010
#define IDS_CANCEL 1011
#define IDS_PROPERTIES 1012
#define IDS_APPLY 1014
#define IDS_WIRE_TITLE 1016
#define IDS_COLOR_LABEL 1018
#define IDD_WIRE_PROPERTIES 1000
#define IDC_WIRE_COLOR 1001
#define IDC_WIRE_OK 1010
#define IDC_WIRE_CANCEL 1011
#define IDC_WIRE_GROUP 1016
#define IDC_WIRE_COLOR_LABEL 1018
#define IDR_WIRE_MENU 101
#define ID_WIRE_DELETE 42001
#define ID_WIRE_PROPERTIES 42103
#define IDB_JACK_FACE 7000
