// Resource ids of the tachometer module, shared by KxTachometer.rc and the code.
#pragma once

#define IDS_TITLE 3

#define IDR_CONTEXT_MENU 101
#define IDR_EQUIPMENT_MENU 1001

// The display's background, which is also the readout's texture, and the glyphs drawn on it.
#define IDB_BACKGROUND 131
#define IDB_DIGIT_9 132
#define IDB_DIGIT_1 133
#define IDB_CATALOGUE 134
#define IDB_DIGIT_2 135
#define IDB_DIGIT_3 136
#define IDB_DIGIT_4 137
#define IDB_DIGIT_5 138
#define IDB_DIGIT_6 139
#define IDB_DIGIT_7 140
#define IDB_DIGIT_8 141
#define IDB_DIGIT_0 142
#define IDB_UNIT 145
#define IDB_POINT 146
#define IDB_POSITIVE 150
#define IDB_NEGATIVE 151
#define IDB_OVERFLOW 152

#define ID_TACHOMETER 40059
#define ID_DELETE 42001
#define ID_CLOSE_UP_VIEW 42003
#define ID_METER_VIEW 42102
