// The load device's module: its COM object KxComH486, class factory, registration and exports.
#include "KxH486.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H486, KxH486, "{02A32A60-78BF-11D2-9E2F-000021B84552}", "Hydraulics")
