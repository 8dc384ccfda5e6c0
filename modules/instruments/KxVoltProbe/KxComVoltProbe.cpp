// The voltage probe's module: its COM object KxComVoltProbe, class factory, registration and exports.
#include "KxVoltProbe.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(VoltProbe, KxVoltProbe, "{24F70041-D3CD-11D3-8072-00A04B0702A1}", "RIDodoVuzezez")
