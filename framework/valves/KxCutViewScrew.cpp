/*
 * Places and paints a screw whose position is given as a percent between two rectangles. GetBody
 * computes the present rectangle, and both the tip and the thread strokes are worked out from it
 * on every call. Nothing is cached, so the setters may come in any order before Draw. The
 * orientation decides the tip's side and whether the strokes advance along x or y.
 */
#include "framework/valves/KxCutViewScrew.h"

#include "framework/cutview/KxPercentBetween.h"

#include <QPainter>

namespace {

const QColor kThreadColor(75, 75, 75);
const QColor kBodyColor(100, 100, 100);
constexpr int kThreadWidth = 2;
constexpr int kTipRadius = 4;
constexpr int kStrokePitch = 3;

} // namespace

// The corners are stored as given: a must be the upper left and b the lower right, since a
// negative length gives no strokes.
void KxCutViewScrew::SetPoints0(const POINT& a, const POINT& b) {
    m_rect0 = RECT{a.x, a.y, b.x, b.y};
}

void KxCutViewScrew::SetPoints100(const POINT& a, const POINT& b) {
    m_rect100 = RECT{a.x, a.y, b.x, b.y};
}

// Each edge is interpolated on its own, so the body can change its size as well as its place.
RECT KxCutViewScrew::GetBody() const {
    return RECT{KxPercentBetween(m_rect0.left, m_rect100.left, m_percent),
                KxPercentBetween(m_rect0.top, m_rect100.top, m_percent),
                KxPercentBetween(m_rect0.right, m_rect100.right, m_percent),
                KxPercentBetween(m_rect0.bottom, m_rect100.bottom, m_percent)};
}

std::optional<RECT> KxCutViewScrew::GetTip() const {
    const RECT b = GetBody();
    switch (m_orientation) {
    case top:
        // The ellipse straddles the body's edge, 4 pixels to either side: with the top at 100 it
        // reaches from 96 to 104. The inner half merges with the body, which has the same colour.
        return RECT{b.left, b.top - kTipRadius, b.right, b.top + kTipRadius};
    case right:
        return RECT{b.right - kTipRadius, b.top, b.right + kTipRadius, b.bottom};
    case bottom:
        return RECT{b.left, b.bottom - kTipRadius, b.right, b.bottom + kTipRadius};
    case left:
        return RECT{b.left - kTipRadius, b.top, b.left + kTipRadius, b.bottom};
    default:
        return std::nullopt;
    }
}

// Slanted strokes every 3 pixels from one end of the body; the second end of each stroke stops at
// the body's far side once it gets there.
std::vector<QLine> KxCutViewScrew::GetStrokes() const {
    const RECT b = GetBody();
    const bool horizontal = IsHorizontal();
    // Taken from the 0 % rectangle, so the number does not grow with a body that stretches. A
    // length of 20 gives 5 strokes.
    const int count =
        static_cast<int>((horizontal ? m_rect0.right - m_rect0.left : m_rect0.bottom - m_rect0.top) * 0.25);
    std::vector<QLine> strokes;
    if (horizontal) {
        int x = b.left + 5;
        int x2 = b.left + 9;
        // With a body from 0 to 20 and a count of 5, the strokes start at 5, 8, 11, 14 and 17 and
        // end at 9, 12, 15, 18 and 20; the last end would be 21 and is held at the edge.
        for (int room = b.right - x, i = 0; i < count && room >= 0; ++i) {
            strokes.emplace_back(x, b.top - 1, x2, b.bottom);
            room -= kStrokePitch;
            x += kStrokePitch;
            x2 = b.right - x2 - kStrokePitch < 0 ? b.right : x2 + kStrokePitch;
        }
        return strokes;
    }
    // The vertical screw is stroked from the bottom upwards, so y falls and its far side is the
    // top.
    int y = b.bottom - 5;
    int y2 = b.bottom - 9;
    for (int room = y - b.top, i = 0; i < count && room >= 0; ++i) {
        strokes.emplace_back(b.left - 1, y, b.right, y2);
        room -= kStrokePitch;
        y -= kStrokePitch;
        y2 = y2 - b.top - kStrokePitch < 0 ? b.top : y2 - kStrokePitch;
    }
    return strokes;
}

void KxCutViewScrew::Draw(QPainter* painter, const char& tip) const {
    painter->save();
    const RECT b = GetBody();
    painter->setPen(QPen(kBodyColor, 1));
    painter->setBrush(kBodyColor);
    // A RECT's right and bottom lie just outside it, while QRect's second corner lies inside,
    // hence the 1 taken off.
    painter->drawRect(QRect(QPoint(b.left, b.top), QPoint(b.right - 1, b.bottom - 1)));
    const std::optional<RECT> tipRect = GetTip();
    if (tip == 1 && tipRect)
        painter->drawEllipse(
            QRect(QPoint(tipRect->left, tipRect->top), QPoint(tipRect->right - 1, tipRect->bottom - 1)));
    painter->setPen(QPen(kThreadColor, kThreadWidth));
    for (const QLine& stroke : GetStrokes())
        painter->drawLine(stroke);
    painter->restore();
}
