#include "framework/app/KxWindowHold.h"

#include <QCoreApplication>
#include <QVariant>

namespace {

constexpr char kHolds[] = "KxWindowHolds";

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
    SetHolds(Holds() - 1);
}

bool KxWindowHold::IsHeld() {
    return Holds() > 0;
}
