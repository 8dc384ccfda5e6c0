// The photoelectric switch's module: its COM object KxComH483, class factory, registration and
// exports.
#include "KxH483.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H483, KxH483, "{79061F61-5BBC-11D3-B1A7-000021665D87}", "RIDodoVuzezez")
