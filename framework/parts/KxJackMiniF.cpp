/*
 * Builds a jack from an open-ended cylinder and a disk that closes its top, and draws both in one
 * pass. A press on an unlinked jack creates a wire, plugs it in here and hands it to the owning
 * equipment.
 */
#include "framework/parts/KxJackMiniF.h"
#include "framework/core/KxPoint3DMath.h"
#include "framework/graphics/KxDrawModes.h"

#include "framework/equipment/KxEquipment.h"
#include "framework/graphics/KxBitmap.h"

#include <GL/gl.h>

namespace {

constexpr int kFemaleBodyColor = 48;
constexpr double kFaceRadius = 5.0;
constexpr double kFaceAngle = 18.0;

} // namespace

KxJackMiniF::KxJackMiniF(KxGraphicObject* owner, int drawFlags)
    : KxTerminalElec(owner, drawFlags), m_body(std::make_unique<KxCyl>(this, drawFlags)),
      m_face(std::make_unique<KxDisk>(this, drawFlags)) {
    // Virtual calls made in a constructor do not reach a derived class, so the qualified name says
    // which version runs.
    KxJackMiniF::BuildGeometry();
}

void KxJackMiniF::BuildGeometry() {
    SetDirection(kUp3D);
    SetAngle(0.0);
    m_body->SetColor(kFemaleBodyColor);
    m_body->SetPositionXYZ(0.0, 0.0, 0.0);
    m_body->SetSizeXYZ(10.0, 10.0, 5.0);
    m_body->SetDirection(kUp3D);
    m_body->SetAngle(0.0);
    m_body->AddFlags(KxCyl::noTopCap | KxCyl::noBottomCap);
    // The face is tinted by the jack's colour; until the owner colours the jack, by the body's.
    m_face->SetColor(kFemaleBodyColor);
    // The body is 5.0 high from z 0, so 5.1 lifts the face just clear of its rim.
    m_face->SetPositionXYZ(0.0, 0.0, 5.1);
    m_face->SetRadius(kFaceRadius);
    m_face->SetDirection(kUp3D);
    m_face->SetAngle(kFaceAngle);
}

void KxJackMiniF::ApplyFaceTexture() {
    // Set before the load, so PrepareTextures does not retry a picture that failed; a draw in
    // kTextureMode still does.
    m_faceTextured = true;
    KxBitmap bitmap;
    if (!bitmap.LoadBitmap(kFaceBitmap)) return;
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    m_face->SetTextureEnvColor(black);
    // GL_MODULATE multiplies the picture by the face's colour, which is how SetColor tints it.
    m_face->SetTextureEnvMode(GL_MODULATE);
    m_face->SetTexture(bitmap);
}

void KxJackMiniF::PrepareTextures() {
    if (!m_faceTextured) ApplyFaceTexture();
}

void KxJackMiniF::DrawGeometry(int mode) {
    if (mode == kTextureMode) ApplyFaceTexture();
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative units pull the depth towards the viewer, so the jack wins over surfaces at the same
    // depth. The enable is global GL state and must be undone after both parts are drawn.
    glPolygonOffset(0.0f, -2.0f);
    m_body->Draw(mode);
    m_face->Draw(mode);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

int KxJackMiniF::SetColor(int index) {
    m_face->SetColor(index);
    return m_body->SetColor(index);
}

void KxJackMiniF::SetSizeXYZ(double x, double y, double z) {
    m_body->SetSizeXYZ(x, y, z);
}

KxPoint3D KxJackMiniF::GetLinkPosition() const {
    const KxPoint3D body = m_body->GetPosition();
    // The height is added along z whatever the direction: with the built geometry, 0 + 5 gives (0,
    // 0, 5). The world version follows the body's direction instead.
    return KxPoint3D(body.x, body.y, body.z + m_body->GetHeight(), 0.0);
}

KxPoint3D KxJackMiniF::GetWorldLinkPosition() const {
    return m_body->GetWorldPosition().Plus(m_body->GetWorldDirection().Scaled(m_body->GetHeight()));
}

void KxJackMiniF::OnButtonDown(int, const POINT&, const KxPoint3D&, const KxUIntArray&, std::string& action,
                               int) {
    if (IsLinked()) {
        action.clear();
        return;
    }
    auto* equipment = dynamic_cast<KxEquipment*>(GetOwner());
    KxCOMObject wire;
    // The cast gives null when the owner is not a KxEquipment, and then no wire is created.
    if (!equipment || !KxTerminalElec::CreateWire(*equipment, wire)) return;
    // The wire's first plug goes into this jack; the wire becomes the equipment's child.
    wire.Notify(kxBananaType, equipment->Self());
    equipment->Notify(kxChildLink, wire);
    action = kxLinkCreated;
}
