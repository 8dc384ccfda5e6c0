// The flowmeter's module: its COM object KxComH456, class factory, registration and exports.
#include "KxH456.h"

#include "framework/module/KxComModule.h"

KX_EQUIPMENT_MODULE(H456, KxH456, "{133D4AA0-74CC-11D2-9E2F-000021B84552}", "Hydraulics")
