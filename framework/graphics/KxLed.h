// An LED indicator: a cylindrical body with a hemispherical dome on top, pulled slightly towards the
// viewer so that it shows in front of a panel surface in the same plane.
#pragma once

#include "framework/graphics/KxCyl.h"
#include "framework/graphics/KxGraphicObject.h"
#include "framework/graphics/KxSphere.h"

#include <memory>

class KxLed : public KxGraphicObject {
public:
    KxLed(KxGraphicObject* owner, int drawFlags);

    // Body and dome take the palette entry; the LED's own material is not drawn.
    int SetColor(int index) override;
    void DrawGeometry(int mode) override;

    // d is the diameter of body and dome; the two further values are not read.
    virtual void SetLedSizeXYZ(const double& d, const double& y, const double& z);
    virtual void SetLedSize(const KxPoint3D& size);

    // Kept for the module; the LED itself never reads it.
    void SetState(int state) { m_state = state; }
    int GetState() const { return m_state; }

    KxCyl& GetBody() { return *m_body; }
    KxSphere& GetDome() { return *m_dome; }

private:
    void BuildGeometry();

    std::unique_ptr<KxCyl> m_body;
    std::unique_ptr<KxSphere> m_dome;
    int m_state = 0;
};
