// Where a small window opens the first time (a meter view, a setting dialog, a cut-away): beside the
// work, at the right side of the main window's work area, below its menu bar and tool bars, on no
// other window and on no piece on the bench, and never on a window's title bar with its buttons. The windows
// stack from the area's top down; where a piece or the windows fill that column, the next goes to the place
// nearest it that covers neither, else to a column further left, over pieces but on no window.
#pragma once

#include <QEvent>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

// Sent to the program's main window, which answers with the rectangles (screen coordinates) where
// the pieces on the bench show; a main window that does not know leaves the list empty.
class KxPieceRectsEvent : public QEvent {
public:
    // Fixed, not registered: every module must agree on it without asking anyone.
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 0x4B49);

    KxPieceRectsEvent() : QEvent(kType) {}
    std::vector<QRect>& Rects() { return m_rects; }

private:
    std::vector<QRect> m_rects;
};

// The top-left corner of a window of that frame size in the area (screen coordinates). First the
// place nearest the area's right edge, from the top down, that covers neither a taken rectangle (the
// windows shown) nor a piece: the column at the right edge, then further left. Where none is free,
// the columns from the right edge leftwards, on no taken rectangle.
// Where every place is covered, the windows cascade down and to the left from the area's top-right
// corner, one step for each taken rectangle, kept in the area. The bars (the title bars of the
// windows, with their buttons) are covered at no step: a place on one goes below it, and a cascade
// that would cover one goes to the first place in the columns that covers no bar.
QPoint KxSmallWindowPlace(const QRect& area, const QSize& size, const std::vector<QRect>& taken,
                          const std::vector<QRect>& pieces = {}, const std::vector<QRect>& bars = {});

// The same for a window of the program: the area is the main window's work area (its central
// widget), else the screen's; the taken rectangles are the program's other windows shown, the
// pieces those the main window tells, the bars the title bars of those windows and of the windows
// inside the work area (the bench's window, a close-up).
QPoint KxSmallWindowPlace(const QWidget& window);

// Moves the window to that place (KxPlaceSmallWindow), its frame kept whole in the same area.
void KxMoveToFirstPlace(QWidget& window);

// The same for a window inside the main window's work area (a close-up among the bench's windows): the
// area in screen coordinates, the taken rectangles the program's other top-level windows shown and the
// inner windows given (screen coordinates), no piece, the bars every title bar but the placed
// window's own. The new window then comes under no small window and covers no title bar.
QPoint KxInnerWindowPlace(const QRect& area, const QSize& size, const QWidget& placed,
                          const std::vector<QRect>& inner);

// Every small window shown that covers a title bar of another window (KxSmallWindowPlace) moves to the
// place where a new one would open: after the windows inside the work area were laid out anew.
void KxMoveSmallWindowsOffTitleBars();
