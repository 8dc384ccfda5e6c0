// The four-port manifold's module: its COM object KxComH492, class factory, registration and exports.
#include "KxH492.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H492, KxH492, "{4F989400-6A90-11D2-9E2F-000021B84552}", "Hydraulics")
