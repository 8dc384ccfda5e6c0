// The female banana jack: a short cylinder with a textured face, on every electrical device, on the
// solenoid valves, and on the back of each wire plug (the stack socket). A press on a free jack
// creates a new wire whose first plug goes into it.
#pragma once

#include "framework/graphics/KxCyl.h"
#include "framework/graphics/KxDisk.h"
#include "framework/parts/KxTerminalElec.h"

#include <memory>

class KxJackMiniF : public KxTerminalElec {
public:
    // The module's picture of the jack's face (64 x 64, 8 bits per pixel).
    static constexpr int kFaceBitmap = 7000;

    KxJackMiniF(KxGraphicObject* owner, int drawFlags);

    void BuildGeometry() override;
    // The texture pass (mode 3) and the first draw load the face's picture: both run with the view's
    // context current, which a constructor cannot count on.
    void DrawGeometry(int mode) override;
    int SetColor(int index) override;
    void SetSizeXYZ(double x, double y, double z) override;
    // The top of the body.
    KxPoint3D GetLinkPosition() const override;
    KxPoint3D GetWorldLinkPosition() const override;
    // Free: creates a wire plugged in here by its first plug and answers "LINK_CREATED"; linked:
    // answers the empty word. A wire that cannot be created leaves the word as it was.
    void OnButtonDown(int flags, const POINT& screen, const KxPoint3D& hit, const KxUIntArray& pickPath,
                      std::string& action, int windowKind) override;

    const KxCyl& GetBody() const { return *m_body; }
    const KxDisk& GetFace() const { return *m_face; }

private:
    void ApplyFaceTexture();

    std::unique_ptr<KxCyl> m_body;
    std::unique_ptr<KxDisk> m_face;
    bool m_faceTextured = false;
};
