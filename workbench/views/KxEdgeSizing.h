// Sizing a window by an edge or corner. Qt tells a resized window no sizing edge: the edges that
// moved tell which one the user drags, and the window may then amend the new geometry (keep its
// aspect, say) before it takes it.
#pragma once

#include <QRect>

#include <functional>

class QWidget;

// The edge or corner being dragged while a window is resized.
enum KxSizingSide {
    WMSZ_LEFT = 1,
    WMSZ_RIGHT = 2,
    WMSZ_TOP = 3,
    WMSZ_TOPLEFT = 4,
    WMSZ_TOPRIGHT = 5,
    WMSZ_BOTTOM = 6,
    WMSZ_BOTTOMLEFT = 7,
    WMSZ_BOTTOMRIGHT = 8
};

// The edge or corner dragged from previous to now; 0 when no edge moved or opposite ones moved
// together (the window moved or was set whole).
int KxDraggedEdge(const QRect& previous, const QRect& now);

// Follows one window's geometry from resize to resize.
class KxEdgeSizing {
public:
    // Amends rect, the window's new geometry as the user drags edge.
    using Sizing = std::function<void(int edge, QRect& rect)>;

    // From the window's resizeEvent: when keepShape and the user drags an edge or corner, the
    // window takes the geometry sizing makes of the new one.
    void Resized(QWidget& window, bool keepShape, const Sizing& sizing);
    // A size the program gives the window itself (change resizes it) is taken as it is.
    void Place(QWidget& window, const std::function<void()>& change);

private:
    QRect m_last;
    // While the window takes a geometry of ours: its resize is not the user's.
    bool m_adjusting = false;
};
