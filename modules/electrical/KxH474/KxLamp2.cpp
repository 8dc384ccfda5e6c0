/*
 * Draws a lamp as two cylinders, a lens on a wider ring, with shapes fixed at construction and
 * colours chosen at every draw.
 */
#include "KxLamp2.h"

namespace {

constexpr int kLensOff = 62;
constexpr int kLensOn = 63;
constexpr int kRingColor = 4;

} // namespace

KxLamp2::KxLamp2(KxGraphicObject* owner, int drawFlags)
    : KxGraphicObject(owner), m_lens(this, drawFlags), m_ring(this, drawFlags) {
    m_drawFlags = drawFlags;
    SetDirectionXYZ(0.0, 0.0, 1.0);
    SetAngle(0.0);
    m_lens.SetColor(kLensOff);
    // The lens starts where the 1.5 high ring ends and reaches 1.5 + 6.5 = 8.
    m_lens.SetPositionXYZ(0.0, 0.0, 1.5);
    m_lens.SetSizeXYZ(7.0, 7.0, 6.5);
    m_lens.AddFlags(KxCyl::noBottomCap);
    m_ring.SetColor(kRingColor);
    m_ring.SetPositionXYZ(0.0, 0.0, 0.0);
    m_ring.SetSizeXYZ(10.0, 10.0, 1.5);
    m_ring.AddFlags(KxCyl::noBottomCap);
    for (KxCyl* part : {&m_lens, &m_ring}) {
        part->SetDirectionXYZ(0.0, 0.0, 1.0);
        part->SetAngle(0.0);
    }
}

void KxLamp2::DrawGeometry(int mode) {
    // Read once for both parts: the state may change during a draw, and lens and ring must agree.
    const bool on = IsOn();
    m_lens.SetColor(on ? kLensOn : kLensOff);
    m_ring.SetColor(on ? kLensOn : kRingColor);
    m_lens.Draw(mode);
    m_ring.Draw(mode);
}
