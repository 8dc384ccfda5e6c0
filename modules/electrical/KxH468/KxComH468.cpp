// The relay's module: its COM object KxComH468, class factory, registration and exports.
#include "KxH468.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H468, KxH468, "{590DCFA1-5941-11D3-B1A7-000021665D87}", "RIDodoVuzezez")
