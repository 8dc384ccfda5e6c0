// The pilot-lamp station's module: its COM object KxComH474, class factory, registration and exports.
#include "KxH474.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H474, KxH474, "{41E56EE1-5AD7-11D3-B1A7-000021665D87}", "RIDodoVuzezez")
