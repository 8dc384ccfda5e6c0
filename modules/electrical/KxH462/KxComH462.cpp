// The pushbutton station's module: its COM object KxComH462, class factory, registration and exports.
#include "KxH462.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H462, KxH462, "{87641081-56F3-11D3-B1A7-000021665D87}", "RIDodoVuzezez")
