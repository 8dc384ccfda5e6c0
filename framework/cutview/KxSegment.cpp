/*
 * Answers where a walk along one straight piece arrives, and which end and angle the flow has
 * there. The stored ends never change; the direction decides at each call which of them is the
 * flow's start.
 */
#include "framework/cutview/KxSegment.h"

#include <algorithm>
#include <cmath>

namespace {

int KindOf(int x1, int y1, int x2, int y2) {
    if (y1 == y2 && x1 != x2) return KxSegment::horizontal;
    if (x1 == x2 && y1 != y2) return KxSegment::vertical;
    // A segment of zero length ends up here too.
    return KxSegment::other;
}

// Moves along an axis by the whole pixels of the distance, towards the flow end when positive.
LONG MoveAlong(LONG from, int a, int b, int direction, double distance) {
    const LONG step = static_cast<LONG>(std::trunc(distance));
    // From 30 on a segment from 10 to 50 with direction -1, a distance of 3.7 is cut to 3 and
    // gives 27.
    return (a - b) * direction <= 0 ? from + step : from - step;
}

} // namespace

KxSegment::KxSegment(int x1, int y1, int x2, int y2)
    : m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2), m_kind(KindOf(x1, y1, x2, y2)),
      // Kept at single precision, as the views' arrow heads were always laid out.
      m_angle(static_cast<float>(std::atan2(y2 - y1, x2 - x1))) {}

POINT KxSegment::GetFlowStart() const {
    // Only -1 swaps the ends, so direction 0 reads like 1.
    return m_direction == -1 ? POINT{m_x2, m_y2} : POINT{m_x1, m_y1};
}

POINT KxSegment::GetFlowEnd() const {
    return m_direction == -1 ? POINT{m_x1, m_y1} : POINT{m_x2, m_y2};
}

double KxSegment::GetFlowAngle() const {
    return m_direction == 1 ? m_angle : m_angle + M_PI;
}

double KxSegment::GetLength() const {
    return std::hypot(m_x2 - m_x1, m_y2 - m_y1);
}

bool KxSegment::Contains(const POINT& point) const {
    return point.x >= std::min(m_x1, m_x2) && point.x <= std::max(m_x1, m_x2) &&
           point.y >= std::min(m_y1, m_y2) && point.y <= std::max(m_y1, m_y2);
}

POINT KxSegment::PointAt(const double& distance, const POINT& from) const {
    POINT out = from;
    if (m_kind == horizontal) {
        out.x = MoveAlong(from.x, m_x1, m_x2, m_direction, distance);
    } else if (m_kind == vertical) {
        out.y = MoveAlong(from.y, m_y1, m_y2, m_direction, distance);
    } else {
        // The slanted case rounds each coordinate: 10 along (0, 0) to (30, 40) gives (6, 8).
        const double angle = std::atan2(m_direction * (m_y2 - m_y1), m_direction * (m_x2 - m_x1));
        out.x = from.x + std::lround(distance * std::cos(angle));
        out.y = from.y + std::lround(distance * std::sin(angle));
    }
    // The end itself still belongs to the segment; one pixel further gives noPoint, on which
    // KxPath::Walk moves to the next segment.
    return Contains(out) ? out : noPoint;
}
