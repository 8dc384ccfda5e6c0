/*
 * Resets equipment to isolated whenever a rebuild covering the fluid domain begins.
 */
#include "framework/equipment/KxModelFluid.h"

KxModelFluid::KxModelFluid(KxGraphicObject* owner) : KxModel(owner) {}

void KxModelFluid::BeginRebuild(int domain) {
    KxEquipment::BeginRebuild(domain);
    if (domain & kxFluidDomain) m_fluidState = kxIsolatedState;
}
