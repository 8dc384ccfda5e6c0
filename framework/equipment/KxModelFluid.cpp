#include "framework/equipment/KxModelFluid.h"

KxModelFluid::KxModelFluid(KxGraphicObject* owner) : KxModel(owner) {}

void KxModelFluid::BeginRebuild(int domain) {
    KxEquipment::BeginRebuild(domain);
    if (domain & 3) m_fluidState = 1;
}
