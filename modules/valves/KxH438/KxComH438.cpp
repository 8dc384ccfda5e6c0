// The pressure-compensated flow control valve's module: its COM object KxComH438, class factory,
// registration and exports.
#include "KxH438.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H438, KxH438, "{E4D02E01-6A9B-11D3-BA0A-0080C8D73D91}", "Hydraulics")
