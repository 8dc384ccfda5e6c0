// The 3.81-cm (1.5-in) bore double-acting cylinder.
#pragma once

#include "modules/power/cylinder/KxCylinderModel.h"

class KxH447 final : public KxCylinderModel {
public:
    KxH447(KxEquipment* owner, int drawFlags) : KxCylinderModel(owner, drawFlags, kxCylinderH447) {}
};
