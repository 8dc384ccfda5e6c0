// The 3.81-cm (1.5-in) bore cylinder's module: its COM object KxComH447, class factory, registration and
// exports.
#include "KxH447.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H447, KxH447, "{06E5A920-788A-11D2-9E2F-000021B84552}", "Hydraulics")
