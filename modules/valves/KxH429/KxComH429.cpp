// The 4-way, 3-position, double-solenoid directional valve's module: its COM object KxComH429, class factory,
// registration and exports.
#include "KxH429.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H429, KxH429, "{79226A61-66C7-11D3-BA0A-0080C8D73D91}", "Hydraulics")
