// The power unit's module: its COM object KxComH414, class factory, registration and exports.
#include "KxH414.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H414, KxH414, "{D5677BE0-7D6A-11D2-9E2F-000021B84552}", "Hydraulics")
