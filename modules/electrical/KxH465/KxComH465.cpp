// The limit switch assembly's module: its COM object KxComH465, class factory, registration and
// exports.
#include "KxH465.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H465, KxH465, "{F9BAA761-5717-11D3-9E30-000021B84552}", "RIDodoVuzezez")
