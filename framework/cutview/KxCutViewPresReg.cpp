/*
 * Paints a chamber in one flat colour or as a row of thin colour bands. The flat fill uses both
 * the gathered outline and the united region, the gradient only the region. SetColor and
 * SetGradient each switch the mode that Draw follows, so the later call wins. For a gradient,
 * GetGradientStrips lays oversized bands across the bounding box and DrawGradient cuts them to the
 * region.
 */
#include "framework/cutview/KxCutViewPresReg.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kStripWidth = 2.7;
constexpr double kThreeQuarterTurn = 4.71238898038469;

// Moves by r along angle beta (y downwards), truncating toward zero.
QPoint Moved(const QPoint& from, double r, double beta) {
    return QPoint(static_cast<int>(from.x() + r * std::cos(beta)),
                  static_cast<int>(from.y() - r * std::sin(beta)));
}

// Mixes one 8-bit channel, found at shift, k parts of n on the way from first to last; n must not
// be 0. From 0 to 255 with n = 8, k = 1 gives 31 and k = 8 gives 255.
int Blend(COLORREF first, COLORREF last, int shift, int k, int n) {
    const int a = static_cast<int>(first >> shift & 0xFF);
    const int b = static_cast<int>(last >> shift & 0xFF);
    return a + (b - a) * k / n;
}

} // namespace

void KxCutViewPresReg::SetColor(const COLORREF& color) {
    m_color = color;
    m_gradient = false;
}

void KxCutViewPresReg::SetGradient(const COLORREF& first, const COLORREF& last, const double& angle) {
    m_color = first;
    m_lastColor = last;
    m_gradientAngle = angle;
    m_gradient = true;
}

void KxCutViewPresReg::AddRegion(const QRegion& region) {
    m_region = m_hasRegion ? m_region.united(region) : region;
    m_hasRegion = true;
}

void KxCutViewPresReg::AddPoint(const POINT& point) {
    m_points.append(QPoint(point.x, point.y));
}

void KxCutViewPresReg::Draw(QPainter* painter) const {
    if (m_gradient) {
        DrawGradient(painter);
        return;
    }
    const QColor color = KxQColor(m_color);
    painter->save();
    painter->setPen(QPen(color, 1));
    painter->setBrush(color);
    if (!m_points.isEmpty()) painter->drawPolygon(m_points);
    if (m_hasRegion) {
        for (const QRect& rect : m_region)
            painter->fillRect(rect, color);
    }
    painter->restore();
}

std::vector<KxCutViewPresReg::Strip> KxCutViewPresReg::GetGradientStrips() const {
    const QRect box = m_region.boundingRect();
    if (box.isEmpty()) return {};
    // Device-style box: right and bottom just outside.
    const int left = box.left(), top = box.top(), right = left + box.width(), bottom = top + box.height();
    const double angle = m_gradientAngle;
    // The four box corners projected on the gradient direction, with the sine subtracted because y
    // grows downwards. Their spread is the length to cover: a box 20 wide at angle 0 needs ceil(20
    // / 2.7) = 8 bands.
    const double along[] = {left * std::cos(angle) - top * std::sin(angle),
                            right * std::cos(angle) - top * std::sin(angle),
                            left * std::cos(angle) - bottom * std::sin(angle),
                            right * std::cos(angle) - bottom * std::sin(angle)};
    const auto [low, high] = std::minmax_element(std::begin(along), std::end(along));
    const int count = static_cast<int>(std::ceil((*high - *low) / kStripWidth));
    // Twice the longer side exceeds the box's diagonal, so each band reaches beyond the box at
    // both ends.
    const double half = 2.0 * std::max(box.width(), box.height());
    // The bands start from the corner furthest back along the direction: between 0 and a quarter
    // turn it points right and up, so they start at the bottom left.
    const QPoint corner = angle < M_PI / 2            ? QPoint(left, bottom)
                          : angle < M_PI              ? QPoint(right, bottom)
                          : angle < kThreeQuarterTurn ? QPoint(right, top)
                                                      : QPoint(left, top);
    QPoint nearA = Moved(corner, half, angle + M_PI / 2);
    QPoint nearB = Moved(corner, half, angle - M_PI / 2);
    std::vector<Strip> strips;
    for (int k = 1; k <= count; ++k) {
        // Each edge is measured from the corner, so truncation does not add up: at angle 0 the
        // first edges lie 2, 5, 8 and 10 pixels away.
        const QPoint through(corner.x() + static_cast<int>(k * kStripWidth * std::cos(angle)),
                             corner.y() - static_cast<int>(k * kStripWidth * std::sin(angle)));
        const QPoint farA = Moved(through, half, angle + M_PI / 2);
        const QPoint farB = Moved(through, half, angle - M_PI / 2);
        const COLORREF color =
            KxRGB(Blend(m_color, m_lastColor, 0, k, count), Blend(m_color, m_lastColor, 8, k, count),
                  Blend(m_color, m_lastColor, 16, k, count));
        strips.push_back({QPolygon({nearA, nearB, farB, farA}), color});
        nearA = farA;
        nearB = farB;
    }
    return strips;
}

void KxCutViewPresReg::DrawGradient(QPainter* painter) const {
    for (const Strip& strip : GetGradientStrips()) {
        const QRegion band = QRegion(strip.quad).intersected(m_region);
        for (const QRect& rect : band)
            painter->fillRect(rect, KxQColor(strip.color));
    }
}
