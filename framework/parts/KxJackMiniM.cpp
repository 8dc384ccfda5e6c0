/*
 * Builds a plug from a pin pointing down and a box standing up from the same level. The pin's
 * position doubles as the link point, so moving the pin also moves where the plug connects.
 */
#include "framework/parts/KxJackMiniM.h"
#include "framework/core/KxPoint3DMath.h"

#include <GL/gl.h>

namespace {

constexpr int kPinColor = 2;
constexpr int kMaleBodyColor = 55;
const KxPoint3D kDown(0.0, 0.0, -1.0, 0.0);

} // namespace

KxJackMiniM::KxJackMiniM(KxGraphicObject* owner, int drawFlags)
    : KxTerminalElec(owner, drawFlags), m_pin(std::make_unique<KxCyl>(this, drawFlags)),
      m_body(std::make_unique<KxBox>(this, drawFlags)) {
    KxJackMiniM::BuildGeometry();
}

void KxJackMiniM::BuildGeometry() {
    SetDirection(kUp3D);
    SetAngle(0.0);
    m_pin->SetColor(kPinColor);
    m_pin->SetPositionXYZ(-3.0, 0.0, 0.0);
    m_pin->SetSizeXYZ(1.0, 1.0, 9.0);
    // With length 9.0 and this direction, the pin runs from z 0 down to z -9.
    m_pin->SetDirection(kDown);
    m_pin->SetAngle(0.0);
    m_body->SetColor(kMaleBodyColor);
    m_body->SetPositionXYZ(-4.0, -1.0, 0.0);
    m_body->SetSizeXYZ(5.0, 2.0, 10.0);
    m_body->SetDirection(kUp3D);
    m_body->SetAngle(0.0);
}

void KxJackMiniM::DrawGeometry(int mode) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.0f, -2.0f);
    if (!IsLinked()) m_pin->Draw(mode);
    m_body->Draw(mode);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

int KxJackMiniM::SetColor(int index) {
    return m_body->SetColor(index);
}

KxPoint3D KxJackMiniM::GetLinkPosition() const {
    // A plain sum that ignores rotation: a plug at x 10 with its pin at x -3 links at x 7.
    // GetWorldLinkPosition goes through LocalToWorld instead.
    return GetPosition().Plus(m_pin->GetPosition());
}

KxPoint3D KxJackMiniM::GetWorldLinkPosition() const {
    return LocalToWorld(m_pin->GetPosition());
}
