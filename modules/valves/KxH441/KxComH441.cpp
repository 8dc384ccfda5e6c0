// The check valve's module: its COM object KxComH441, class factory, registration and exports.
#include "KxH441.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H441, KxH441, "{5E48EB81-6AAD-11D3-BA0A-0080C8D73D91}", "Hydraulics")
