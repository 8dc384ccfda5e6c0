/*
 * Drives a poppet and its spring from one opening percentage, so that they move together.
 * SetPoppet gives the outline and open position and then sets the coupling closed.
 */
#include "framework/cutview/KxCutViewCoupling.h"

namespace {

constexpr COLORREF kPoppetColor = KxRGB(235, 211, 5);

} // namespace

void KxCutViewCoupling::SetPoppet(const std::vector<POINT>& outline, const POINT& open) {
    for (const POINT& point : outline)
        m_poppet.AddPoint(point);
    m_poppet.SetEndPosition(open);
    m_poppet.SetColors(kPoppetColor, KxRGB(0, 0, 0));
    SetOpening(0);
}

void KxCutViewCoupling::SetOpening(const int& percent) {
    m_poppet.SetPosition(percent);
    m_spring.SetPercent(percent);
}

void KxCutViewCoupling::Draw(QPainter* painter) const {
    m_poppet.Draw(painter);
    // Drawn after the poppet, so that the front strokes lie over it.
    m_spring.DrawLayer(painter, 2);
}
