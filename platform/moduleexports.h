// The four entry points every in-process server library exports. A module includes this header and
// defines them; with hidden visibility they are its only exported symbols.
#pragma once

#include "platform/com.h"

extern "C" {
PF_API HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
PF_API HRESULT DllCanUnloadNow();
PF_API HRESULT DllRegisterServer();
PF_API HRESULT DllUnregisterServer();
}
