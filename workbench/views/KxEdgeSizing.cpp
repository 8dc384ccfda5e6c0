/*
 * Infers the dragged edge by comparing a window's last geometry with its new one, then lets a
 * callback amend the result. Place raises a flag around the program's own changes, so resizes
 * arriving meanwhile are recorded but not amended.
 */
#include "workbench/views/KxEdgeSizing.h"

#include <QWidget>

int KxDraggedEdge(const QRect& previous, const QRect& now) {
    const bool left = now.left() != previous.left();
    const bool right = now.right() != previous.right();
    const bool top = now.top() != previous.top();
    const bool bottom = now.bottom() != previous.bottom();
    if ((left && right) || (top && bottom)) return 0;
    if (top) return left ? WMSZ_TOPLEFT : right ? WMSZ_TOPRIGHT : WMSZ_TOP;
    if (bottom) return left ? WMSZ_BOTTOMLEFT : right ? WMSZ_BOTTOMRIGHT : WMSZ_BOTTOM;
    return left ? WMSZ_LEFT : right ? WMSZ_RIGHT : 0;
}

void KxEdgeSizing::Resized(QWidget& window, bool keepShape, const Sizing& sizing) {
    const QRect previous = m_last;
    // Recorded before any return, so the next drag is compared with the latest geometry even if
    // this resize is ignored. The first call has no valid predecessor and only records.
    m_last = window.geometry();
    if (m_adjusting || !previous.isValid() || !keepShape) return;
    const QRect now = m_last;
    const int edge = KxDraggedEdge(previous, now);
    if (edge == 0) return;
    QRect rect = now;
    sizing(edge, rect);
    if (rect == now) return;
    Place(window, [&] { window.setGeometry(rect); });
}

void KxEdgeSizing::Place(QWidget& window, const std::function<void()>& change) {
    m_adjusting = true;
    change();
    m_adjusting = false;
    m_last = window.geometry();
}
