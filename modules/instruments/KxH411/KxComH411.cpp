// The work bench's module: its COM object KxComH411, class factory, registration and exports.
#include "KxH411.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H411, KxH411, "{B68B02C0-7D68-11D2-9E2F-000021B84552}", "Hydraulics")
