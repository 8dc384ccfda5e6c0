#include "workbench/frames/KxColorPopup.h"

#include "workbench/frames/KxColorCtrl.h"
#include "workbench/frames/KxPaletteColors.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <qdrawutil.h>

namespace {

// The system's edge width, and the box size the design asks for (never less than two edges and 7).
constexpr int kPopupEdge = 2;
constexpr int kPreferredBox = 18;

} // namespace

KxColorPopup::KxColorPopup(QPoint position, COLORREF initial, KxColorCtrl* owner)
    : QWidget(owner, Qt::Popup), m_owner(owner), m_initial(initial), m_chosen(initial),
      m_boxSize(std::max(kPreferredBox, 2 * kPopupEdge + 7)), m_margin(kPopupEdge),
      m_marked(FindCellFromColor(initial)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    const int buttonTop = owner ? owner->mapToGlobal(QPoint(0, 0)).y() : position.y();
    resize(kColumns * m_boxSize + 2 * m_margin, GetRows() * m_boxSize + 2 * m_margin);
    PlaceOnScreen(position, buttonTop);
    show();
    setFocus();
}

KxColorPopup::~KxColorPopup() = default;

int KxColorPopup::GetCount() const {
    return kxPaletteColorCount;
}

COLORREF KxColorPopup::GetCellColor(int cell) {
    return KxPaletteColor(kxFirstPaletteColor + cell);
}

int KxColorPopup::FindCellFromColor(COLORREF colour) {
    for (int cell = 0; cell < kxPaletteColorCount; ++cell)
        if (GetCellColor(cell) == colour) return cell;
    return kNone;
}

void KxColorPopup::PlaceOnScreen(QPoint position, int buttonTop) {
    QRect window(position, size());
    const QScreen* screen = QGuiApplication::screenAt(position);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        if (window.right() > area.right()) window.moveLeft(window.left() - (window.right() - area.right()));
        if (window.left() < area.left()) window.moveLeft(area.left());
        if (window.bottom() > area.bottom()) window.moveBottom(buttonTop - 1);
    }
    move(window.topLeft());
}

QRect KxColorPopup::CellRect(int cell) const {
    if (cell < 0 || cell >= GetCount()) return QRect();
    return QRect(m_margin + (cell % kColumns) * m_boxSize, m_margin + (cell / kColumns) * m_boxSize,
                 m_boxSize, m_boxSize);
}

int KxColorPopup::CellAt(QPoint point) const {
    for (int cell = 0; cell < GetCount(); ++cell)
        if (CellRect(cell).contains(point)) return cell;
    return kNone;
}

// Left and right run through the cells row after row; up and down keep the column; each wraps
// round to the other end of the grid. The first key pressed selects the first cell.
int KxColorPopup::MoveSelection(int from, int key) const {
    const int last = GetCount() - 1;
    switch (key) {
    case Qt::Key_Right:
        return from < 0 ? 0 : from < last ? from + 1 : 0;
    case Qt::Key_Left:
        return from < 0 ? 0 : from > 0 ? from - 1 : last;
    case Qt::Key_Down:
        return from < 0 ? 0 : from + kColumns <= last ? from + kColumns : 0;
    case Qt::Key_Up:
        return from < 0 ? 0 : from - kColumns >= 0 ? from - kColumns : last;
    default:
        return from;
    }
}

void KxColorPopup::ChangeSelection(int cell) {
    if (cell < 0 || cell >= GetCount()) cell = kNone;
    const int old = m_current;
    m_current = cell;
    if (old != kNone) update(CellRect(old));
    if (cell == kNone) return;
    update(CellRect(cell));
    m_chosen = GetCellColor(cell);
    if (m_owner) m_owner->OnSelChange(m_chosen);
}

void KxColorPopup::EndSelection(bool accepted) {
    if (m_ended) return;
    m_ended = true;
    if (!accepted) m_chosen = m_initial;
    if (m_owner) {
        if (accepted)
            m_owner->OnSelEndOk(m_chosen);
        else
            m_owner->OnSelEndCancel(m_chosen);
    }
    close();
}

void KxColorPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    for (int cell = 0; cell < GetCount(); ++cell)
        DrawCell(painter, cell);
    qDrawWinPanel(&painter, rect(), palette(), false);
}

// A square of the button face (the highlight for the marked cell while it is not current), raised
// when current, sunk when marked, with the colour inset and framed in the shadow colour.
void KxColorPopup::DrawCell(QPainter& painter, int cell) const {
    const QRect box = CellRect(cell);
    const bool current = cell == m_current;
    const bool marked = cell == m_marked;
    painter.fillRect(box, marked && !current ? palette().highlight() : palette().button());
    if (current)
        qDrawShadePanel(&painter, box, palette(), false, 1);
    else if (marked)
        qDrawShadePanel(&painter, box, palette(), true, 1);
    const QRect swatch = box.adjusted(m_margin + 1, m_margin + 1, -(m_margin + 1), -(m_margin + 1));
    painter.fillRect(swatch, KxToQColor(GetCellColor(cell)));
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

void KxColorPopup::mouseMoveEvent(QMouseEvent* event) {
    const int cell = CellAt(event->position().toPoint());
    if (cell != kNone && cell != m_current) ChangeSelection(cell);
}

// A press outside would close the pop-up on Qt's own: it counts as a cancel, as its release would.
void KxColorPopup::mousePressEvent(QMouseEvent* event) {
    if (!rect().contains(event->position().toPoint())) EndSelection(false);
}

void KxColorPopup::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (!rect().contains(point)) return EndSelection(false);
    const int cell = CellAt(point);
    if (cell != kNone && cell != m_current) ChangeSelection(cell);
    EndSelection(true);
}

void KxColorPopup::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        EndSelection(true);
        return;
    case Qt::Key_Escape:
        EndSelection(false);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        ChangeSelection(MoveSelection(m_current, event->key()));
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// Hidden by anything but a selection's end (the program deactivated, another window taking the
// screen): a cancel.
void KxColorPopup::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    EndSelection(false);
}

// Each cell tells the name of its colour.
bool KxColorPopup::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const int cell = CellAt(help->pos());
    if (cell == kNone)
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), QString::fromLatin1(KxPaletteColorName(cell)), this,
                           CellRect(cell));
    return true;
}
