#include "framework/app/KxWindowHold.h"

#include "framework/app/KxWindow.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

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
void ShowWished(bool all) {
    QWidget* main = KxGetMainWnd();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const QVariant wish = window->property(kWish);
        if (!wish.isValid()) continue;
        if (!all && wish.toBool() && TransientForMain(*window, main)) continue;
        window->setProperty(kWish, QVariant());
        if (wish.toBool()) window->setVisible(true);
    }
}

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
                if (!KxWindowHold::IsHeld()) ShowWished(true);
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
