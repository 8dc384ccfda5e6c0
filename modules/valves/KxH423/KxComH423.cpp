// The pressure relief valve's module: its COM object KxComH423, class factory, registration and
// exports.
#include "KxH423.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H423, KxH423, "{9D11BAE0-77B0-11D2-9E2F-000021B84552}", "Hydraulics")
