// Resource ids of the time-delay relay/counter module, shared by KxH471.rc and the code.
#pragma once

#define IDS_TITLE 3
#define IDS_NC_TERMINAL 4
#define IDS_COMMON_TERMINAL 5
#define IDS_NO_TERMINAL 6
#define IDS_PLUS_TERMINAL 7
#define IDS_MINUS_TERMINAL 8
#define IDS_RESET_TERMINAL 9
#define IDS_CONTROL_TERMINAL 10

#define IDR_CONTEXT_MENU 101
#define IDR_EQUIPMENT_MENU 1003

// The housing's picture, the catalogue picture and the face of the jacks, at the ids the framework
// loads them by.
#define IDB_PANEL 129
#define IDB_CATALOGUE 132
#define IDB_JACK_FACE 7000

// The display's blank face and its sprites: the digits 0 to 9, the decimal point, the output words,
// the contact symbols and the mark of a value the digits cannot show.
#define IDB_DISPLAY_FACE 131
#define IDB_DIGIT_1 133
#define IDB_DIGIT_2 135
#define IDB_DIGIT_3 136
#define IDB_DIGIT_4 137
#define IDB_DIGIT_5 138
#define IDB_DIGIT_6 139
#define IDB_DIGIT_7 140
#define IDB_DIGIT_8 141
#define IDB_DIGIT_0 142
#define IDB_POINT 146
#define IDB_DIGIT_9 149
#define IDB_COMMON_NC 150
#define IDB_COMMON_NO 151
#define IDB_WORD_ON 152
#define IDB_WORD_OFF 153
#define IDB_OVERFLOW 154

#define IDD_SETTINGS 147
#define IDC_FUNCTION 1019
#define IDC_FUNCTION_SPIN 1020
#define IDC_HUNDREDS 1021
#define IDC_HUNDREDS_SPIN 1022
#define IDC_TENS 1023
#define IDC_TENS_SPIN 1024
#define IDC_UNITS 1025
#define IDC_UNITS_SPIN 1026
#define IDC_RANGE 1027
#define IDC_RANGE_SPIN 1028
#define IDC_SETTINGS_FRAME 1029
#define IDC_FUNCTION_LABEL 1030
#define IDC_PRESET_LABEL 1031
#define IDC_RANGE_LABEL 1032

#define ID_TIMER 40024
#define ID_DELETE 42001
#define ID_ROTATE 42002
#define ID_CLOSE_UP_VIEW 42003
#define ID_METER_VIEW 42102
