// The short fitting drawn under a hydraulic port: an open tube. The owning module places it, under
// each port at the port's angle.
#pragma once

#include "framework/graphics/KxCyl.h"

class KxP8297 : public KxGraphicObject {
public:
    static constexpr int tubeColor = 2;
    static constexpr double tubeDiameter = 11.0;
    static constexpr double tubeLength = 22.5;

    // drawFlags go to the tube as well.
    KxP8297(KxGraphicObject* owner, int drawFlags);

    void DrawGeometry(int mode) override;

    const KxCyl& GetTube() const { return m_tube; }

private:
    KxCyl m_tube;
};
