/*
 * Places a ball and its spring for the current opening and paints them in two passes. DrawBack
 * runs Layout and draws the spring's back strokes; Draw, which computes no layout, then adds the
 * front strokes and the ball from the stored results. New points, a new opening or a new
 * orientation therefore move the ball only at the next Layout.
 */
#include "framework/cutview/KxCutViewValve.h"
#include "framework/cutview/KxPercentBetween.h"

#include <QPainter>

namespace {

constexpr COLORREF kBallColor = KxRGB(125, 0, 0);

} // namespace

void KxCutViewValve::SetClosedPoints(const POINT& a, const POINT& b) {
    m_closedA = a;
    m_closedB = b;
}

void KxCutViewValve::SetOpenPoints(const POINT& a, const POINT& b) {
    m_openA = a;
    m_openB = b;
}

void KxCutViewValve::SetOrientation(const int& orientation, const int& coils, const int& lineWidth,
                                    const int& springWidth) {
    m_orientation = orientation;
    const int vertical = orientation == 0 || orientation == 2 ? 1 : 0;
    m_spring.SetStyle(vertical, coils, lineWidth, springWidth);
}

void KxCutViewValve::Layout() {
    const POINT a = KxPercentBetween(m_closedA, m_openA, m_opening);
    const POINT b = KxPercentBetween(m_closedB, m_openB, m_opening);
    // Measured between closed b and open a, not the interpolated points, so both lengths stay the
    // same at every opening.
    const int across = m_closedB.x - m_openA.x + 1;
    const int down = m_closedB.y - m_openA.y + 1;
    // An orientation outside 0 to 3 keeps these zeros.
    m_ball = RECT{0, 0, 0, 0};
    m_springStart = POINT{0, 0};
    m_springEnd = POINT{0, 0};
    switch (m_orientation) {
    case 0:
        m_ball = RECT{a.x, a.y, b.x + 1, a.y + across};
        m_springStart = POINT{a.x, a.y + across - 2};
        m_springEnd = POINT{b.x + 1, a.y - 1};
        break;
    case 1:
        // With closed b at (50, 40) and open a at (10, 20), down is 21. While a and b stand at
        // those places, the ball reaches from (30, 20) to (50, 40) and the spring ends at x 29,
        // one pixel left of it.
        m_ball = RECT{b.x - down + 1, a.y, b.x, b.y};
        m_springStart = a;
        m_springEnd = POINT{b.x - down, b.y};
        break;
    case 2:
        m_ball = RECT{a.x, b.y - across + 1, b.x + 1, b.y + 1};
        m_springStart = a;
        m_springEnd = POINT{b.x + 1, b.y - across - 1};
        break;
    case 3:
        m_ball = RECT{a.x, a.y, a.x + down - 1, b.y};
        m_springStart = POINT{a.x + down - down / 5, a.y};
        m_springEnd = b;
        break;
    default:
        break;
    }
    // The spring's own compression plays no part: both of its end pairs follow the ball.
    m_spring.SetEnds(m_springStart, m_springEnd);
    m_spring.SetCompressedEnds(m_springStart, m_springEnd);
}

void KxCutViewValve::DrawBack(QPainter* painter) {
    Layout();
    m_spring.DrawLayer(painter, 1);
}

void KxCutViewValve::Draw(QPainter* painter) const {
    m_spring.DrawLayer(painter, 2);
    painter->save();
    painter->setPen(QPen(KxQColor(kBallColor), 1));
    painter->setBrush(KxQColor(kBallColor));
    painter->drawEllipse(
        KxQRect(m_ball.left, m_ball.top, m_ball.right, m_ball.bottom).adjusted(0, 0, -1, -1));
    painter->restore();
}
