// The magnetic proximity switch's module: its COM object KxComH480, class factory, registration and
// exports.
#include "KxH480.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H480, KxH480, "{00460381-5BAB-11D3-B1A7-000021665D87}", "RIDodoVuzezez")
