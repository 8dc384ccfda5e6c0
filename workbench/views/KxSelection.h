// What a pick found under the mouse: the names of the nearest hit record (the document index of the
// top-level component, then the names it pushed for its parts), the world point there, the
// component and the depth of the hit. The windows fill it; it is never stored.
#pragma once

#include "framework/com/KxCOMObject.h"
#include "framework/core/KxPoint3D.h"
#include "framework/core/KxUIntArray.h"
#include "platform/archive.h"

class KxSelection : public pf::Object {
public:
    static const pf::RuntimeClass classKxSelection;

    KxSelection() = default;
    KxSelection(const KxSelection&) = default;
    KxSelection& operator=(const KxSelection&) = default;

    const pf::RuntimeClass* GetRuntimeClass() const override { return &classKxSelection; }

    KxUIntArray path;
    KxPoint3D hitPoint;
    // A weak copy of the document's proxy.
    KxCOMObject component;
    // 0.0 near to 1.0 far.
    double depth = 0.0;
};
