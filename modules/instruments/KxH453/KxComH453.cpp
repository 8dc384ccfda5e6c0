// The pressure gauge's module: its COM object KxComH453, class factory, registration and exports.
#include "KxH453.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H453, KxH453, "{66624B80-7496-11D2-9E2F-000021B84552}", "Hydraulics")
