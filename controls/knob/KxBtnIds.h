// Resource ids of the knob control library, shared by KxBTN.rc and the code.
#pragma once

#define IDS_KXBTN 1
#define IDS_KXBTN_PPG 2

#define IDD_PROPPAGE_KXBTN 200
#define IDS_KXBTN_PPG_CAPTION 200

// Fine-step buttons: normal and pressed images.
#define IDB_FINE_LEFT 213
#define IDB_FINE_RIGHT 214
#define IDB_FINE_LEFT_DOWN 215
#define IDB_FINE_RIGHT_DOWN 216

// Property page fields.
#define IDC_DRAGTYPE 202
#define IDC_THICKMARKVISIBLE 206
#define IDC_MINANGLE 208
#define IDC_MAXANGLE 210
#define IDC_THICKMARKDEGRE 212
#define IDC_FINESTEP 215
#define IDC_FINEVISIBLE 217
#define IDC_TXTFINELEFT 220
#define IDC_TXTFINERIGHT 221
#define IDC_FINESTEPFLOAT 223
#define IDC_PRECISION 225
#define IDC_RAYON 226
#define IDC_POSITION 228
#define IDC_DRAWBACKGROUND 233
#define IDC_DRAWATTOP 234
#define IDC_MINTHICK 235
#define IDC_MAXTHICK 236
#define IDC_INVERT 241

// Property page validation messages.
#define IDS_PPG_INTEGER_RANGE 300
#define IDS_PPG_NUMBER 301
#define IDS_PPG_ANGLE_RANGE 302
#define IDS_PPG_TICK_SPACING 303
