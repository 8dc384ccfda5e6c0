/*
 * Draws an LED as two child objects, a cylinder and a half sphere, which follow the LED's
 * transform because they are drawn from its DrawGeometry. Colour and diameter are passed on to
 * both children, while the body's height stays fixed.
 */
#include "framework/graphics/KxLed.h"

#include <GL/gl.h>

namespace {

constexpr int kUnlitGreen = 52;
constexpr double kBodyHeight = 7.0;
constexpr double kDefaultDiameter = 5.0;
constexpr double kBodyAngle = 18.0;
constexpr int kDomeStacks = 6;

} // namespace

KxLed::KxLed(KxGraphicObject* owner, int drawFlags)
    : KxGraphicObject(owner), m_body(std::make_unique<KxCyl>(this, drawFlags)),
      m_dome(std::make_unique<KxSphere>(this, drawFlags)) {
    m_drawFlags = drawFlags;
    BuildGeometry();
}

void KxLed::BuildGeometry() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    SetAngle(0.0);
    m_body->SetColor(kUnlitGreen);
    // The body is placed at z = -3.5 and the dome at 3.5, one body height apart.
    m_body->SetPositionXYZ(0.0, 0.0, -kBodyHeight / 2.0);
    m_body->SetSizeXYZ(kDefaultDiameter, kDefaultDiameter, kBodyHeight);
    m_body->SetDirectionXYZ(0.0, 0.0, 1.0);
    m_body->SetAngle(kBodyAngle);
    m_body->AddFlags(KxCyl::noTopCap | KxCyl::noBottomCap);
    m_dome->SetColor(kUnlitGreen);
    m_dome->SetPositionXYZ(0.0, 0.0, kBodyHeight / 2.0);
    m_dome->SetSizeXYZ(kDefaultDiameter, kDefaultDiameter, kDefaultDiameter);
    m_dome->SetDirectionXYZ(0.0, 0.0, 1.0);
    m_dome->SetAngle(0.0);
    m_dome->AddFlags(KxSphere::hemisphere);
    m_dome->SetStacks(kDomeStacks);
}

int KxLed::SetColor(int index) {
    m_body->SetColor(index);
    // Both children take the colour, but the caller gets only the dome's answer.
    return m_dome->SetColor(index);
}

void KxLed::SetLedSizeXYZ(const double& d, const double&, const double&) {
    m_body->SetSizeXYZ(d, d, kBodyHeight);
    m_dome->SetSizeXYZ(d, d, d);
}

void KxLed::SetLedSize(const KxPoint3D& size) {
    SetLedSizeXYZ(size.x, size.y, size.z);
}

void KxLed::DrawGeometry(int mode) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative units bring the filled polygons nearer in depth, and the zero factor keeps the
    // shift independent of their slope.
    glPolygonOffset(0.0f, -2.0f);
    m_body->Draw(mode);
    m_dome->Draw(mode);
    glDisable(GL_POLYGON_OFFSET_FILL);
}
