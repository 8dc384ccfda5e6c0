// The hydraulic quick-connect port: a hexagon nut with a body on top. A click on it while it is free
// creates a new hose that the user then drags to another port.
#pragma once

#include "framework/graphics/KxCyl.h"
#include "framework/parts/KxTerminalHyd.h"

#include <memory>

class KxTerminalHydM : public KxTerminalHyd {
public:
    // Keeps the draw flags, creates the body and the nut and lays them out.
    KxTerminalHydM(KxGraphicObject* owner, int drawFlags);

    void DrawGeometry(int mode) override;
    void BuildGeometry() override;
    // Unlinked: creates a hose, makes the owning equipment its parent and answers "LINK_CREATED";
    // linked: answers the empty word. A hose that cannot be created leaves the word as it was.
    void OnButtonDown(int flags, const POINT& screen, const KxPoint3D& hit, const KxUIntArray& pickPath,
                      std::string& action, int windowKind) override;
    // Where the nut sits, in the world.
    KxPoint3D GetWorldLinkPosition() const override;
    bool IsOfType(int kind) const override { return kind == acceptsHose || KxTerminalHyd::IsOfType(kind); }
    int GetConnectorType() const override { return kxHydraulicPortType; }
    int GetTerminalType() const override { return kxHydraulicPortType; }

    const KxCyl& GetBody() const { return *m_body; }
    const KxCyl& GetNut() const { return *m_nut; }

private:
    std::unique_ptr<KxCyl> m_body;
    std::unique_ptr<KxCyl> m_nut;
};
