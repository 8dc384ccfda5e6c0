// The 2.54-cm (1-in) bore cylinder's module: its COM object KxComH444, class factory, registration and
// exports.
#include "KxH444.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H444, KxH444, "{895D0A20-77F3-11D2-9E2F-000021B84552}", "Hydraulics")
