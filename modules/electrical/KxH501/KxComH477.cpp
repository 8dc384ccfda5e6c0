// The hydraulic pressure switch's module: its COM object KxComH477, class factory, registration and
// exports.
#include "KxH477.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H477, KxH477, "{B70A3281-6AB5-11D3-BA0A-0080C8D73D91}", "Hydraulics")
