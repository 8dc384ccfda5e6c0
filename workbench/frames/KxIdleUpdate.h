// Runs a window's command-state update once the program has handled something that may change
// those states (input, a window's activation or focus, a posted message such as the calculator's
// refresh, a queued call), at most once per period; never on its own, so that a program at rest
// does not wake for it.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

class KxIdleUpdate : public QObject {
public:
    KxIdleUpdate(QObject* parent, int periodMs, std::function<void()> update)
        : QObject(parent), m_update(std::move(update)) {
        m_timer.setSingleShot(true);
        m_timer.setInterval(periodMs);
        connect(&m_timer, &QTimer::timeout, this, [this] { m_update(); });
    }
    ~KxIdleUpdate() override { Stop(); }

    // Updates once now, then after each activity.
    void Start() {
        if (m_watching) return;
        m_watching = true;
        QCoreApplication::instance()->installEventFilter(this);
        m_update();
    }
    void Stop() {
        if (!m_watching) return;
        m_watching = false;
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
        m_timer.stop();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_timer.isActive() && IsActivity(event->type())) m_timer.start();
        return QObject::eventFilter(watched, event);
    }

private:
    static bool IsActivity(QEvent::Type type) {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Close:
        case QEvent::MetaCall:
        case QEvent::SockAct:
            return true;
        default:
            return type >= QEvent::User && type <= QEvent::MaxUser;
        }
    }

    std::function<void()> m_update;
    QTimer m_timer;
    bool m_watching = false;
};
