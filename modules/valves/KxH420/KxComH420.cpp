// The flow control valve's module: its COM object KxComH420, class factory, registration and
// exports.
#include "KxH420.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H420, KxH420, "{83DB8FC0-82BD-11D2-9E2F-000021B84552}", "Hydraulics")
