// The pop-up grid of the colour button: the 14 palette colours in 8 columns, the cell of the
// button's colour marked. The mouse or the arrow keys move the selection, each move announced to the
// button; a release inside, Enter or Space accepts it, a release outside, Escape or the pop-up losing
// the screen (a click elsewhere, the program deactivated) cancels with the initial colour. The pop-up
// deletes itself when it closes.
#pragma once

#include "framework/app/KxWindow.h"

#include <QPointer>
#include <QWidget>

class KxColorCtrl;

class KxColorPopup : public QWidget {
public:
    static constexpr int kColumns = 8;
    // No cell.
    static constexpr int kNone = -1;

    // position: the screen point of the button's lower-left corner; the pop-up stays on the screen,
    // and goes above the button when it would pass the screen's bottom.
    KxColorPopup(QPoint position, COLORREF initial, KxColorCtrl* owner);
    ~KxColorPopup() override;

    int GetCount() const;
    int GetRows() const { return (GetCount() + kColumns - 1) / kColumns; }
    int GetCurrentSelection() const { return m_current; }
    int GetMarkedCell() const { return m_marked; }
    static COLORREF GetCellColor(int cell);
    // The first cell of the colour, kNone when the grid has none.
    static int FindCellFromColor(COLORREF colour);
    // The cell's square in the pop-up; empty outside the grid.
    QRect CellRect(int cell) const;
    // The cell at a point of the pop-up, kNone outside the grid.
    int CellAt(QPoint point) const;
    // The selection an arrow key reaches from a cell; from none, the first cell.
    int MoveSelection(int from, int key) const;

    // Makes the cell the current selection and announces its colour, which becomes the chosen one.
    void ChangeSelection(int cell);
    // Ends the pop-up: accepted sends the chosen colour, else the initial one; then it closes.
    void EndSelection(bool accepted);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void PlaceOnScreen(QPoint position, int buttonTop);
    void DrawCell(QPainter& painter, int cell) const;

    QPointer<KxColorCtrl> m_owner;
    COLORREF m_initial;
    COLORREF m_chosen;
    int m_boxSize;
    int m_margin;
    int m_current = kNone;
    int m_marked;
    bool m_ended = false;
};
