// Catches a top-level window that shows while windows are held (KxWindowHold): one the hold does not
// know of, which a bench's file being read would put on the screen before the bench is adopted, or
// show for a bench only checked. Modal windows, which wait for an answer, pop-ups and tips go through,
// as the hold lets them.
#pragma once

#include "framework/app/KxWindowHold.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

class HeldWindowWatch : public QObject {
public:
    // Each such window is reported as it shows: by default as a failure of the running test.
    explicit HeldWindowWatch(std::function<void(QWidget&)> report = FailTest) : m_report(std::move(report)) {
        qApp->installEventFilter(this);
    }
    ~HeldWindowWatch() override { qApp->removeEventFilter(this); }
    HeldWindowWatch(const HeldWindowWatch&) = delete;
    HeldWindowWatch& operator=(const HeldWindowWatch&) = delete;

    static std::string Describe(const QWidget& window) {
        return std::string(window.metaObject()->className()) + " \"" + window.windowTitle().toStdString() +
               "\"";
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !KxWindowHold::IsHeld()) return false;
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !window->isWindow() || window->isModal() || window->windowModality() != Qt::NonModal)
            return false;
        const Qt::WindowType type = window->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip) return false;
        m_report(*window);
        return false;
    }

private:
    static void FailTest(QWidget& window) {
        ADD_FAILURE() << "a window showed while the bench's windows were held: " << Describe(window);
    }

    std::function<void(QWidget&)> m_report;
};
