// The base of work surfaces: equipment that carries other components on its top. It adds only its
// catalogue picture; the placement rules are the surface's own.
#pragma once

#include "framework/equipment/KxEquipment.h"

class KxWorkspace : public KxEquipment {
public:
    // owner is null for a top-level component.
    explicit KxWorkspace(KxEquipment* owner);

    void GetBitmap(KxBitmap& bitmap) override;
};
