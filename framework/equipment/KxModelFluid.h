// The model layer of equipment in a fluid network: it knows whether a source reaches it.
#pragma once

#include "framework/equipment/KxModel.h"

class KxModelFluid : public KxModel {
public:
    explicit KxModelFluid(KxGraphicObject* owner);

    // After the children: domain bit 1 or 2 marks the equipment isolated until a source reaches it.
    void BeginRebuild(int domain) override;

    // 1 while no source reached the equipment since the rebuild began; else the state last
    // propagated into it (0 from a power unit).
    int GetFluidState() const { return m_fluidState; }

protected:
    // Touched only during the fluid worker's rebuild.
    int m_fluidState = kxIsolatedState;
};
