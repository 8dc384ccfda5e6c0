/*
 * Supplies the equipment's catalogue picture by loading a fixed bitmap resource.
 */
#include "framework/equipment/KxModel.h"

KxModel::KxModel(KxGraphicObject* owner) : KxEquipment(owner) {}

void KxModel::GetBitmap(KxBitmap& bitmap) {
    bitmap.LoadBitmap(kCatalogueBitmap);
}
