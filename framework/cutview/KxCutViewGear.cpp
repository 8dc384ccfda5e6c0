/*
 * Builds the outline of a toothed wheel from its radii, tooth count, tooth width and angle, and
 * paints it with a round hub on top. The setters only store values, so a new angle or centre shows
 * at the next Draw, which has GetOutline compute the polygon afresh.
 */
#include "framework/cutview/KxCutViewGear.h"

#include <QPainter>
#include <cmath>

void KxCutViewGear::SetRadii(const int& hub, const int& root, const int& tip) {
    m_hubRadius = hub;
    m_rootRadius = root;
    m_tipRadius = tip - 1;
}

void KxCutViewGear::SetTeeth(const int& count, const int& widthPercent) {
    m_teeth = count;
    m_toothWidth = widthPercent;
}

void KxCutViewGear::SetColors(const COLORREF& fill, const COLORREF& outline) {
    m_fill = fill;
    m_outline = outline;
}

void KxCutViewGear::SetHubColors(const COLORREF& fill, const COLORREF& outline) {
    m_hubFill = fill;
    m_hubOutline = outline;
}

QPolygon KxCutViewGear::GetOutline() const {
    if (m_teeth < 2) return {};
    const double pitch = 2 * M_PI / m_teeth;
    const double share = m_toothWidth / 100.0;
    const int cx = m_center.x;
    const int cy = m_center.y;
    const int tip = m_tipRadius;
    const int flank = static_cast<int>(std::sin(pitch / 4) * share * tip);
    const int rise = static_cast<int>(std::tan(pitch / 8) * share * tip * std::sin(pitch / 4));
    const int half = static_cast<int>(std::sin(pitch / 2) * m_rootRadius);
    const int corner = cy + rise - tip;
    const int root = cy - rise - static_cast<int>(std::cos(pitch / 2) * m_rootRadius);
    // One tooth pointing straight up, symmetric about the centre line. With 10 teeth, 50 % width,
    // root radius 20 and a stored tip radius of 29, flank is 2, rise 0 and half 6, so relative to
    // the centre the points are (-4, -19), (-2, -29), (0, -29), (2, -29) and (4, -19).
    const QPoint tooth[] = {{cx - half + flank, root},
                            {cx - flank, corner},
                            {cx, cy - tip},
                            {cx + flank, corner},
                            {cx + half - flank, root}};
    QPolygon outline;
    for (int i = 0; i < m_teeth; ++i) {
        // Since y grows downwards, a larger angle turns the gear clockwise on the screen.
        const double turn = i * pitch + m_angle;
        const double c = std::cos(turn);
        const double s = std::sin(turn);
        for (const QPoint& p : tooth) {
            const int dx = p.x() - cx;
            const int dy = p.y() - cy;
            outline.append(
                QPoint(static_cast<int>(c * dx - s * dy + cx), static_cast<int>(s * dx + c * dy + cy)));
        }
    }
    return outline;
}

void KxCutViewGear::Draw(QPainter* painter) const {
    const QPolygon outline = GetOutline();
    if (outline.isEmpty()) return;
    const QColor fill = KxQColor(m_fill);
    painter->save();
    painter->setPen(QPen(KxQColor(m_outline), 2));
    painter->setBrush(fill);
    painter->drawPolygon(outline);
    // Filling the polygon's pixels once more covers the part of the 2-pixel outline that fell
    // inside it.
    for (const QRect& rect : QRegion(outline, Qt::OddEvenFill))
        painter->fillRect(rect, fill);
    painter->setPen(QPen(KxQColor(m_hubOutline), 1));
    painter->setBrush(KxQColor(m_hubFill));
    const int cx = m_center.x;
    const int cy = m_center.y;
    const int hub = m_hubRadius;
    painter->drawEllipse(KxQRect(cx - hub, cy - hub, cx + hub, cy + hub).adjusted(0, 0, -1, -1));
    painter->restore();
}
