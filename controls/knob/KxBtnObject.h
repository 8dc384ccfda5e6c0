// The COM side of the knob control library: the control object (IKxBtn, owning a KxBtnCtrl widget),
// the property page object (IKxBtnPropPage) and their class factories.
#pragma once

#include "contracts/IKxBtn.h"

// The class factory of clsid, or null when the library has no such class.
IClassFactory* KxBtnClassFactory(REFCLSID clsid);
// True while no object, factory lock or widget of the library is alive.
bool KxBtnCanUnload();
