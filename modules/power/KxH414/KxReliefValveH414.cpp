/*
 * Draws the relief valve's knob as three cylinders stacked on one axis and sets up its dialog row.
 * The constructor sets the row's angle limits before the starting value, then lays out the
 * geometry.
 */
#include "KxReliefValveH414.h"

namespace {

struct CylSpec {
    int color;
    double z;
    double diameter;
    double height;
};

// Each z is the top of the cylinder below: 60 + 7 = 67 and 67 + 20 = 87. A changed height moves
// whatever stands above it.
constexpr CylSpec kBasePlate{48, 60.0, 72.0, 7.0};
constexpr CylSpec kBody{10, 67.0, 38.0, 20.0};
constexpr CylSpec kCapCyl{4, 87.0, 18.5, 10.0};

void LayOut(KxCyl& cyl, const CylSpec& spec) {
    cyl.SetColor(spec.color);
    cyl.SetPositionXYZ(0.0, 0.0, spec.z);
    cyl.SetSizeXYZ(spec.diameter, spec.diameter, spec.height);
    cyl.SetDirectionXYZ(0.0, 0.0, 1.0);
    cyl.SetAngle(0.0);
    // The underside of the upper two rests on the cylinder below, so no bottom cap is needed.
    cyl.AddFlags(KxCyl::noBottomCap);
}

} // namespace

KxReliefValveH414::KxReliefValveH414(KxGraphicObject* owner, int drawFlags)
    : KxValveKnob(owner), m_basePlate(this, drawFlags), m_body(this, drawFlags), m_cap(this, drawFlags) {
    m_drawFlags = drawFlags;
    KxKnobRow& row = *m_dialog->GetRow(0);
    row.m_minAngle = 30;
    row.m_maxAngle = 330;
    m_dialog->SetValue(initialPercent, 0);
    KxReliefValveH414::BuildGeometry();
}

void KxReliefValveH414::BuildGeometry() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    SetAngle(0.0);
    LayOut(m_basePlate, kBasePlate);
    LayOut(m_body, kBody);
    LayOut(m_cap, kCapCyl);
}

void KxReliefValveH414::DrawGeometry(int mode) {
    m_basePlate.Draw(mode);
    m_body.Draw(mode);
    m_cap.Draw(mode);
}
