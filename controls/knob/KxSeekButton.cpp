/*
 * Draws a bevelled image button that emits a signed step in degrees when pressed, then again at
 * each timeout of its timer while it stays down. Configure sets the size and sign that both paths
 * use. The timer starts on a left press and is stopped by the left release or by hiding the
 * button.
 */
#include "controls/knob/KxSeekButton.h"

#include <QMouseEvent>
#include <QPainter>

KxSeekButton::KxSeekButton(QWidget* parent) : QAbstractButton(parent) {
    m_timer.setInterval(kRepeatInterval);
    connect(&m_timer, &QTimer::timeout, this, &KxSeekButton::Repeat);
}

void KxSeekButton::Configure(float step, Direction direction) {
    m_step = step;
    m_direction = direction;
}

void KxSeekButton::SetImages(const QImage& normal, const QImage& pressed) {
    m_normal = normal;
    m_pressed = pressed;
    update();
}

void KxSeekButton::mousePressEvent(QMouseEvent* event) {
    QAbstractButton::mousePressEvent(event);
    // The base handler has to run first, as it sets the down state tested here.
    if (event->button() != Qt::LeftButton || !isDown()) return;
    // The first step goes out at once, so a short click still gives exactly one.
    emit FineStep(m_direction == decreasing ? -m_step : m_step);
    m_timer.start();
}

void KxSeekButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_timer.stop();
    QAbstractButton::mouseReleaseEvent(event);
}

void KxSeekButton::hideEvent(QHideEvent* event) {
    // A button hidden while held may not receive the release, and the timer would keep running.
    m_timer.stop();
    QAbstractButton::hideEvent(event);
}

// Steps only while the pointer holds the button down: dragged off the button, it pauses.
void KxSeekButton::Repeat() {
    if (isDown()) emit FineStep(m_direction == decreasing ? -m_step : m_step);
}

void KxSeekButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    // Without a pressed image the normal one serves both states, and only the bevel changes.
    const QImage& image = isDown() && !m_pressed.isNull() ? m_pressed : m_normal;
    if (!image.isNull()) painter.drawImage(area, image);

    // Raised when released, sunken when pushed.
    const QColor light = isDown() ? Qt::black : Qt::white;
    const QColor dark = isDown() ? Qt::white : Qt::black;
    const QPoint bottomLeft(area.left() + 1, area.bottom());
    const QPoint topLeft(area.left() + 1, area.top() + 1);
    const QPoint topRight(area.right(), area.top() + 1);
    const QPoint bottomRight(area.right(), area.bottom());
    painter.setPen(QPen(light, 2));
    painter.drawPolyline(QList<QPoint>{bottomLeft, topLeft, topRight});
    painter.setPen(QPen(dark, 2));
    painter.drawPolyline(QList<QPoint>{topRight, bottomRight, bottomLeft});
}
