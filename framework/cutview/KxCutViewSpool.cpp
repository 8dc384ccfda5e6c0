/*
 * Draws an outline polygon shifted as a rigid whole, by a percentage of the way from its first
 * point to the end position.
 */
#include "framework/cutview/KxCutViewSpool.h"

#include <QPainter>

void KxCutViewSpool::AddPoint(const POINT& point) {
    m_points.append(QPoint(point.x, point.y));
}

void KxCutViewSpool::SetColors(const COLORREF& fill, const COLORREF& outline) {
    m_fill = fill;
    m_outline = outline;
}

QPolygon KxCutViewSpool::GetOutline() const {
    if (m_points.isEmpty()) return {};
    const QPoint first = m_points.first();
    // With the first point at x 40, the end at 75 and 20 %, the shift is 20 * 35 / 100 = 7 pixels.
    return m_points.translated(m_position * (m_endPosition.x - first.x()) / 100,
                               m_position * (m_endPosition.y - first.y()) / 100);
}

void KxCutViewSpool::Draw(QPainter* painter) const {
    const QPolygon outline = GetOutline();
    if (outline.isEmpty()) return;
    painter->save();
    painter->setPen(QPen(KxQColor(m_outline), 1));
    painter->setBrush(KxQColor(m_fill));
    painter->drawPolygon(outline);
    painter->restore();
}
