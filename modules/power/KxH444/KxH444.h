// The 2.54-cm (1-in) bore double-acting cylinder.
#pragma once

#include "modules/power/cylinder/KxCylinderModel.h"

class KxH444 final : public KxCylinderModel {
public:
    KxH444(KxEquipment* owner, int drawFlags) : KxCylinderModel(owner, drawFlags, kxCylinderH444) {}
};
