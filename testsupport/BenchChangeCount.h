// A stand-in for the program's main window that counts how often a window of the bench tells it the
// user changed the bench (KxBenchChanged): the main window while it lives.
#pragma once

#include "framework/app/KxSmallWindow.h"
#include "framework/app/KxWindow.h"

#include <QEvent>
#include <QWidget>

namespace quortest {

class BenchChangeCount : public QWidget {
public:
    BenchChangeCount() { KxSetMainWnd(this, 0); }
    ~BenchChangeCount() override { KxSetMainWnd(nullptr, 0); }

    int changes = 0;

protected:
    bool event(QEvent* event) override {
        if (event->type() != KxBenchChangedEvent::kType) return QWidget::event(event);
        ++changes;
        return true;
    }
};

} // namespace quortest
