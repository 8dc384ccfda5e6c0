#include "framework/app/KxWindowHold.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char kHolds[] = "KxWindowHolds";
// On a window kept back: whether it was last asked to show.
constexpr char kWish[] = "KxWindowHoldWish";

int Holds() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application ? application->property(kHolds).toInt() : 0;
}

void SetHolds(int holds) {
    if (QCoreApplication* application = QCoreApplication::instance()) application->setProperty(kHolds, holds);
}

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
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const QVariant wish = window->property(kWish);
        if (!wish.isValid()) continue;
        window->setProperty(kWish, QVariant());
        if (show && wish.toBool()) window->setVisible(true);
    }
}

bool KxWindowHold::IsHeld() {
    return Holds() > 0;
}

bool KxWindowHold::Keep(QWidget& window, bool visible) {
    if (!visible) {
        if (window.property(kWish).isValid()) window.setProperty(kWish, false);
        return false;
    }
    if (!IsHeld() || !window.isWindow() || window.testAttribute(Qt::WA_ShowModal) ||
        window.windowModality() != Qt::NonModal)
        return false;
    window.setProperty(kWish, true);
    return true;
}
