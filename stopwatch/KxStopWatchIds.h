// Resource ids of the stopwatch program, shared by its resource script and its code.
#pragma once

// Dialogs.
#define IDD_ABOUTBOX 100
#define IDD_STOPWATCH 102
#define IDD_PREF_LANGUAGE 168

// Strings.
#define IDS_ABOUTBOX 101
#define IDS_CAPTION 102
#define IDS_START 103
#define IDS_STOP 104
#define IDS_TITLE 105
#define IDS_VERSION 1011
#define IDS_TOOLTIP 1058
#define IDS_FILE_MENU 1059
#define IDS_OPTIONS 168

// Pictures and menus.
#define IDR_MAINFRAME 129
#define IDR_STOPWATCH_MENU 130
#define IDB_STOPWATCH 134
#define IDR_INSTRUMENTS_MENU 1001

// Controls; the buttons' texts are also the strings of their ids.
#define IDC_START_STOP 1000
#define IDC_LAP 1001
#define IDC_RESET 1002
#define IDC_DISPLAY 1004
#define IDC_ABOUT_ICON 1010
#define IDC_VERSION 1011
#define IDC_LANGUAGE_LIST 1041
#define IDC_LANGUAGE_LABEL 1054

// Commands.
#define ID_FILE_EXIT 32775
#define ID_VIEW_ALWAYS_ON_TOP 32776
#define ID_HELP_CONTENTS 32777
#define ID_HELP_INDEX 32778
#define ID_APP_ABOUT 32779
#define ID_TOOLS_OPTIONS 32788
#define ID_INSTRUMENT_STOPWATCH 42500
