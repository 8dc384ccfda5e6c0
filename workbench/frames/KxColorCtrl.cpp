/*
 * Draws a colour button and keeps it in step with the pop-up grid it opens. A click creates the
 * pop-up, which calls back through OnSelChange as the selection moves and through OnSelEndOk or
 * OnSelEndCancel when it ends. Both endings go through EndPopup, so the button's state is settled
 * and PopupClosed sent before the accepted or cancelled signal.
 */
#include "workbench/frames/KxColorCtrl.h"

#include "workbench/frames/KxColorPopup.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

namespace {

// The system's edge width.
constexpr int kEdge = 2;

} // namespace

KxColorCtrl::KxColorCtrl(int id, QWidget* parent)
    : QAbstractButton(parent), m_color(KxFromQColor(QApplication::palette().color(QPalette::Button))),
      m_id(id) {
    KxSetDlgCtrlID(this, id);
    setFocusPolicy(Qt::TabFocus);
    // Fixed from the style in use at construction; a later style with another scroll bar extent
    // moves the arrow but does not resize the button.
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [this] { OnClicked(); });
}

KxColorCtrl::~KxColorCtrl() = default;

KxColorPopup* KxColorCtrl::GetPopup() const {
    return m_popup;
}

void KxColorCtrl::SetColor(COLORREF colour) {
    m_color = colour;
    update();
}

int KxColorCtrl::ArrowSize() const {
    const int thumb = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return std::max(5 * kEdge, thumb);
}

QRect KxColorCtrl::ArrowRect() const {
    const int arrow = ArrowSize();
    return QRect(width() - kEdge - arrow, kEdge, arrow, height() - 2 * kEdge);
}

QSize KxColorCtrl::sizeHint() const {
    const int arrow = ArrowSize();
    // With a scroll bar extent of 16 the arrow is max(10, 16) = 16 and the button 36 by 20;
    // ArrowRect then starts at x = 18, leaving 16 pixels for the colour.
    return QSize(2 * arrow + 2 * kEdge, arrow + 2 * kEdge);
}

// The pop-up opens below the button with its colour; the button stays pushed until it closes.
void KxColorCtrl::OnClicked() {
    if (m_popup) return;
    m_popupActive = true;
    update();
    m_popup = new KxColorPopup(mapToGlobal(QPoint(0, height())), m_color, this);
    emit PopupOpened(m_color, m_id);
}

void KxColorCtrl::OnSelChange(COLORREF colour) {
    // m_color is left alone here: the button keeps its old colour until EndPopup.
    emit SelectionChanged(colour, m_id);
}

void KxColorCtrl::OnSelEndOk(COLORREF colour) {
    EndPopup(colour);
    emit SelectionAccepted(colour, m_id);
}

void KxColorCtrl::OnSelEndCancel(COLORREF colour) {
    EndPopup(colour);
    emit SelectionCancelled(colour, m_id);
}

void KxColorCtrl::EndPopup(COLORREF colour) {
    m_popupActive = false;
    // Drops only the reference, as the pop-up closes itself after this callback. Handlers of the
    // signals below already find no pop-up.
    m_popup = nullptr;
    SetColor(colour);
    emit PopupClosed(colour, m_id);
}

// A sunken edge round the colour, the drop-down arrow on its right (pushed while the pop-up is
// open), the button face in place of the colour while disabled, a focus frame when focused.
void KxColorCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    const QRect arrow = ArrowRect();
    const bool pushed = m_popupActive || isDown();
    qDrawWinPanel(&painter, rect(), colours, true);
    const QRect inner = rect().adjusted(kEdge, kEdge, -kEdge, -kEdge);
    const QRect swatch(inner.left(), inner.top(), arrow.left() - inner.left(), inner.height());
    painter.fillRect(swatch, isEnabled() ? KxToQColor(m_color) : colours.button().color());
    qDrawWinButton(&painter, arrow, colours, pushed, &colours.button());
    QStyleOption option;
    option.initFrom(this);
    // Must follow initFrom, which sets the whole widget's rectangle.
    option.rect = pushed ? arrow.translated(1, 1) : arrow;
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, this);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = swatch.adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
