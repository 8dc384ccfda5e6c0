// The five-port manifold's module: its COM object KxComH489, class factory, registration and exports.
#include "KxH489.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H489, KxH489, "{9A0EC420-78AD-11D2-9E2F-000021B84552}", "Hydraulics")
