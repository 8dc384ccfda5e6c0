// The 4-way, 2-position, single-solenoid directional valve's module: its COM object KxComH432, class factory,
// registration and exports.
#include "KxH432.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H432, KxH432, "{3D1FC681-69EB-11D3-BA0A-0080C8D73D91}", "Hydraulics")
