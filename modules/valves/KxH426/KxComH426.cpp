// The pressure reducing valve's module: its COM object KxComH426, class factory, registration and
// exports.
#include "KxH426.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H426, KxH426, "{AC8EE000-77BB-11D2-9E2F-000021B84552}", "Hydraulics")
