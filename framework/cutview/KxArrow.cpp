/*
 * Computes an arrow's head and shaft end in whole pixels and paints both, once per layer. The
 * order of the layout calls matters: SetAngle derives the corners and the shaft end from the tip
 * and the size as they are at that moment, and neither SetPoint nor SetSize computes them again.
 * Drawing only reads the stored points and shifts them for the shadow.
 */
#include "framework/cutview/KxArrow.h"

#include <QPainter>
#include <QPoint>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Half the opening of the head, radians.
constexpr double kHeadHalfAngle = 0.7;

QPoint Shifted(const POINT& point, int offset) {
    return QPoint(point.x + offset, point.y + offset);
}

int ShadowOffset(int layer) {
    return layer == 0 ? 1 : 0;
}

} // namespace

void KxArrow::SetPoint(const int& which, const POINT& point) {
    if (which == tail) m_a = point;
    if (which == bend) m_b = point;
    if (which == tip) m_d = point;
}

void KxArrow::SetSize(const int& size) {
    m_size = std::abs(size);
}

// With size 2 the head's sides are 6 long. For a tip at (100, 50) and angle 0, E becomes (95, 53),
// F (95, 46) and C (96, 50).
void KxArrow::SetAngle(const double& angle) {
    m_angle = angle;
    const double length = m_size + 4;
    const auto corner = [&](double a) {
        return POINT{static_cast<LONG>(m_d.x - std::cos(a) * length),
                     static_cast<LONG>(m_d.y - std::sin(a) * length)};
    };
    m_e = corner(angle - kHeadHalfAngle);
    m_f = corner(angle + kHeadHalfAngle);
    // The base of the head lies cos(kHeadHalfAngle) * length behind the tip. At 0.8 of that the
    // shaft ends inside the triangle, so no gap shows between them.
    const double back = 0.8 * std::cos(kHeadHalfAngle) * length;
    m_c = POINT{static_cast<LONG>(std::lround(m_d.x - std::cos(angle) * back)),
                static_cast<LONG>(std::lround(m_d.y - std::sin(angle) * back))};
}

// Tests the box spanned by bend and tip, widened by one pixel for rounding. When that last leg is
// shorter than the head, C falls behind the bend, and DrawShaft leaves it out so that the shaft
// does not double back.
bool KxArrow::IsInsideHead(const POINT& point) const {
    return point.x >= std::min(m_d.x, m_b.x) - 1 && point.x <= std::max(m_d.x, m_b.x) + 1 &&
           point.y >= std::min(m_d.y, m_b.y) - 1 && point.y <= std::max(m_d.y, m_b.y) + 1;
}

void KxArrow::DrawShaft(QPainter* painter, const int& layer) const {
    const int offset = ShadowOffset(layer);
    if (HasTip() && IsInsideHead(m_c)) {
        const QPoint points[] = {Shifted(m_a, offset), Shifted(m_b, offset), Shifted(m_c, offset)};
        painter->drawPolyline(points, 3);
        return;
    }
    painter->drawLine(Shifted(m_a, offset), Shifted(m_b, offset));
}

void KxArrow::DrawHead(QPainter* painter, const int& layer) const {
    if (!HasTip()) return;
    const int offset = ShadowOffset(layer);
    const QPoint points[] = {Shifted(m_d, offset), Shifted(m_e, offset), Shifted(m_f, offset)};
    painter->drawPolygon(points, 3);
}
