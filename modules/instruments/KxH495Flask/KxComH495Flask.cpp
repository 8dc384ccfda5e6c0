// The measuring flask's module: its COM object KxComH495Flask, class factory, registration and
// exports.
#include "KxH495Flask.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H495Flask, KxH495Flask, "{54329D40-AEE6-11D2-8D2E-004095045F01}", "Hydraulics")
