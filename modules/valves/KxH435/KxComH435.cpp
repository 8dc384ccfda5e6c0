// The sequence valve's module: its COM object KxComH435, class factory, registration and exports.
#include "KxH435.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H435, KxH435, "{F75A6BE1-6A81-11D3-BA0A-0080C8D73D91}", "Hydraulics")
