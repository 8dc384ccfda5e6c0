// The time-delay relay/counter's module: its COM object KxComH471, class factory, registration and
// exports.
#include "KxH471.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H471, KxH471, "{DCB4D8E1-5A1C-11D3-9E30-000021B84552}", "RIDodoVuzezez")
