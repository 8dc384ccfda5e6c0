// A fine-step button of the knob control: a click moves the knob one step, and holding the button
// repeats the step every 225 ms from a timer, so the user interface keeps running while it is held.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QTimer>

class KxSeekButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kRepeatInterval = 225; // ms
    enum Direction { increasing = 0, decreasing = 1 };

    explicit KxSeekButton(QWidget* parent);

    // step in degrees, sent as −step when decreasing and +step when increasing.
    void Configure(float step, Direction direction);
    void SetImages(const QImage& normal, const QImage& pressed);
    float GetStep() const { return m_step; }
    Direction GetDirection() const { return m_direction; }
    // The repeat timer, running while the button is held.
    QTimer& RepeatTimer() { return m_timer; }

signals:
    // Degrees to turn the knob by.
    void FineStep(float degrees);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Repeat();

    QImage m_normal;
    QImage m_pressed;
    float m_step = 30.0f;
    Direction m_direction = increasing;
    QTimer m_timer;
};
