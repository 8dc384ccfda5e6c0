// The first model layer under every module's equipment: the catalogue picture.
#pragma once

#include "framework/equipment/KxEquipment.h"

class KxModel : public KxEquipment {
public:
    // Bitmap resource 144 of the module.
    static constexpr int kCatalogueBitmap = 144;

    explicit KxModel(KxGraphicObject* owner);

    // The module's catalogue picture, through its resource chain; empty when it has none.
    void GetBitmap(KxBitmap& bitmap) override;
};
