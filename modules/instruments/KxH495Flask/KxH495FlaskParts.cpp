/*
 * Builds the flask body from two cylinders, placed once in the constructor, and the stand from a
 * table of two boxes. Drawing the body only switches blending on around its wall.
 */
#include "KxH495FlaskParts.h"

#include <GL/gl.h>

namespace {

constexpr int kTopColor = 0;
constexpr int kWallColor = 66;
constexpr int kStandColor = 7;

// clang-format off
constexpr KxPrimitiveSpec kStand[] = {
    {KxPrimitiveSpec::box, kStandColor, {-15, 15, 0}, {30, 2.5, 77.5}, {0, 0, 1}, 0, 0},
    {KxPrimitiveSpec::box, kStandColor, {-15, -10, 0}, {30, 27.5, 2.5}, {0, 0, 1}, 0, 0},
};
// clang-format on

} // namespace

KxP8283::KxP8283(KxGraphicObject* owner, int drawFlags)
    : KxGraphicObject(owner), m_top(std::make_unique<KxCyl>(this, drawFlags)),
      m_wall(std::make_unique<KxTexturedCyl>(this, drawFlags)) {
    m_drawFlags = drawFlags;
    m_top->SetColor(kTopColor);
    m_top->SetPositionXYZ(0.0, 0.0, wallHeight);
    m_top->SetSizeXYZ(34.0, 34.0, 22.0);
    m_top->SetDirectionXYZ(0.0, 0.0, 1.0);
    m_wall->SetColor(kWallColor);
    m_wall->SetPositionXYZ(0.0, 0.0, 0.0);
    // The diameter is twice KxH495Flask::wallRadius (2 * 35.5 = 71), which leaves room inside for
    // the 62.125 mm liquid column.
    m_wall->SetSizeXYZ(71.0, 71.0, wallHeight);
    m_wall->SetDirectionXYZ(0.0, 0.0, 1.0);
}

void KxP8283::DrawGeometry(int mode) {
    m_top->Draw(mode);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_wall->Draw(mode);
    // KxH495Flask draws the liquid between two passes of this body, so blending left on would
    // carry over into the liquid.
    glDisable(GL_BLEND);
}

KxP8500::KxP8500(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kStand) {}
