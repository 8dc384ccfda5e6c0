#include "framework/app/KxWindowHold.h"

#include "framework/app/KxWindow.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace {

constexpr char kHolds[] = "KxWindowHolds";
// On a window kept back: whether it was last asked to show.
constexpr char kWish[] = "KxWindowHoldWish";
// On the application: the main window has not shown yet, and the windows transient for it wait.
constexpr char kAwaitingMain[] = "KxWindowHoldAwaitingMain";

int Holds() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application ? application->property(kHolds).toInt() : 0;
}

void SetHolds(int holds) {
    if (QCoreApplication* application = QCoreApplication::instance()) application->setProperty(kHolds, holds);
}

bool AwaitingMain() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && application->property(kAwaitingMain).toBool();
}

void SetAwaitingMain(bool awaiting) {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->setProperty(kAwaitingMain, awaiting ? QVariant(true) : QVariant());
}

// A window transient for the main window names it to the window manager: mapped before the main
// window is, it names a window the manager does not manage yet, and the manager may then stack it as
// a window of its own, which any click on the main window buries.
bool TransientForMain(const QWidget& window, const QWidget* main) {
    const QWindow* handle = window.windowHandle();
    return main && &window != main && handle && main->windowHandle() &&
           handle->transientParent() == main->windowHandle();
}

// The windows kept back that were asked to show, show; with the main window still unseen, those
// transient for it go on waiting, unless all are to show now.
std::vector<QWindow*> ShowWished(bool all) {
    std::vector<QWindow*> shown;
    QWidget* main = KxGetMainWnd();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const QVariant wish = window->property(kWish);
        if (!wish.isValid()) continue;
        if (!all && wish.toBool() && TransientForMain(*window, main)) continue;
        window->setProperty(kWish, QVariant());
        if (!wish.toBool()) continue;
        window->setVisible(true);
        if (window->isVisible() && window->windowHandle()) shown.push_back(window->windowHandle());
    }
    return shown;
}

// Once every window shown with the main window's first showing has been mapped by the window
// manager (exposed), the main window asks for the keyboard: some window managers give it to each
// new window as they map it, the last of the bench's windows keeping it at the start's end.
class KeyboardToMainWatch : public QObject {
public:
    KeyboardToMainWatch(QWidget& main, const std::vector<QWindow*>& shown) : QObject(&main), m_main(main) {
        for (QWindow* window : shown) {
            m_waiting.push_back(window);
            window->installEventFilter(this);
        }
        Check();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose || event->type() == QEvent::Hide) {
            auto* window = static_cast<QWindow*>(watched);
            if (window->isExposed() || !window->isVisible()) {
                window->removeEventFilter(this);
                m_waiting.removeAll(window);
                QMetaObject::invokeMethod(this, [this] { Check(); }, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    void Check() {
        m_waiting.removeAll(nullptr);
        if (!m_waiting.isEmpty()) return;
        if (m_main.isVisible()) m_main.activateWindow();
        deleteLater();
    }

    QWidget& m_main;
    QList<QPointer<QWindow>> m_waiting;
};

// Lets the windows wait for the main window until the window manager maps it: its first exposure.
class MainWindowWatch : public QObject {
public:
    explicit MainWindowWatch(QWindow& main) : QObject(&main) { main.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* main = static_cast<QWindow*>(watched);
        if (event->type() != QEvent::Expose || !main->isExposed()) return false;
        main->removeEventFilter(this);
        // After the exposure is handled, outside the window system's event.
        QMetaObject::invokeMethod(
            main,
            [watch = QPointer<QObject>(this)] {
                SetAwaitingMain(false);
                if (!KxWindowHold::IsHeld()) {
                    const std::vector<QWindow*> shown = ShowWished(true);
                    if (QWidget* main = KxGetMainWnd(); main && !shown.empty())
                        new KeyboardToMainWatch(*main, shown);
                }
                delete watch.data();
            },
            Qt::QueuedConnection);
        return false;
    }
};

} // namespace

KxWindowHold::KxWindowHold() {
    SetHolds(Holds() + 1);
}

KxWindowHold::~KxWindowHold() {
    End(false);
}

void KxWindowHold::Release() {
    End(true);
}

void KxWindowHold::End(bool show) {
    if (m_ended) return;
    m_ended = true;
    SetHolds(Holds() - 1);
    if (IsHeld() || !QApplication::instance()) return;
    if (!show) {
        for (QWidget* window : QApplication::topLevelWidgets())
            window->setProperty(kWish, QVariant());
        return;
    }
    QWidget* main = KxGetMainWnd();
    if (main && !main->isVisible() && !AwaitingMain()) {
        main->winId();
        SetAwaitingMain(true);
        new MainWindowWatch(*main->windowHandle());
    }
    ShowWished(!AwaitingMain());
}

bool KxWindowHold::IsHeld() {
    return Holds() > 0;
}

bool KxWindowHold::Keep(QWidget& window, bool visible) {
    if (!visible) {
        if (window.property(kWish).isValid()) window.setProperty(kWish, false);
        return false;
    }
    if (!window.isWindow() || window.testAttribute(Qt::WA_ShowModal) || window.windowModality() != Qt::NonModal)
        return false;
    if (!IsHeld() && !(AwaitingMain() && TransientForMain(window, KxGetMainWnd()))) return false;
    window.setProperty(kWish, true);
    return true;
}
