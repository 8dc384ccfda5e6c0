// The DC power supply's module: its COM object KxComH459, class factory, registration and exports.
#include "KxH459.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H459, KxH459, "{3A48D365-5650-11D3-9E30-000021B84552}", "RIDodoVuzezez")
