// The lever-operated directional valve's module: its COM object KxComH417, class factory,
// registration and exports.
#include "KxH417.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H417, KxH417, "{D46A7820-7570-11D2-9E2F-000021B84552}", "Hydraulics")
