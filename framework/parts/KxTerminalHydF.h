// The female quick-connect port: a coupling body with a hexagon sleeve on it. It sits at both ends of
// every hose and at the foot of the manifolds, and slips over a male port, which it covers to the
// depth of its two parts.
#pragma once

#include "framework/graphics/KxCyl.h"
#include "framework/parts/KxTerminalHyd.h"

#include <memory>

class KxTerminalHydF : public KxTerminalHyd {
public:
    // The kind only female ports answer, besides the hydraulic ones.
    static constexpr int femalePort = 3;

    // Keeps the draw flags, creates the body and the sleeve and lays them out.
    KxTerminalHydF(KxGraphicObject* owner, int drawFlags);

    void DrawGeometry(int mode) override;
    void BuildGeometry() override;
    // Where the sleeve begins, in the world.
    KxPoint3D GetWorldLinkPosition() const override;
    // The body and the sleeve together.
    double GetInsertionDepth() const override;
    bool IsOfType(int kind) const override { return kind == femalePort || KxTerminalHyd::IsOfType(kind); }
    int GetConnectorType() const override { return kxHydraulicPortType; }
    int GetTerminalType() const override { return kxHydraulicPortType; }

    const KxCyl& GetBody() const { return *m_body; }
    const KxCyl& GetSleeve() const { return *m_sleeve; }

private:
    std::unique_ptr<KxCyl> m_body;
    std::unique_ptr<KxCyl> m_sleeve;
};
