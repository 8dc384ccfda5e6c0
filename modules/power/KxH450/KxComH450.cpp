// The hydraulic motor's module: its COM object KxComH450, class factory, registration and exports.
#include "KxH450.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H450, KxH450, "{83574200-78A0-11D2-9E2F-000021B84552}", "Hydraulics")
