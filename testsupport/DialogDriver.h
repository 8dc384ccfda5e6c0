// Drives a module's modal dialog as a user would: acts on it as soon as it runs, from the event loop
// the dialog itself runs.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace circuittest {

// Acts on the modal dialog as soon as it runs, as a user would, and stops watching when it goes out
// of scope. A modal window that is not the dialog looked for is closed after a while, so that no
// test can hang.
template <class Dialog> class DialogDriver {
public:
    explicit DialogDriver(std::function<void(Dialog&)> act) : m_act(std::move(act)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(10);
    }
    bool Ran() const { return m_ran; }

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = dynamic_cast<Dialog*>(modal);
        if (!dialog) {
            if (modal && ++m_strangers > 100) modal->close();
            return;
        }
        m_timer.stop();
        m_ran = true;
        m_act(*dialog);
        if (dialog->isVisible()) dialog->close();
    }

    std::function<void(Dialog&)> m_act;
    QTimer m_timer;
    bool m_ran = false;
    int m_strangers = 0;
};

} // namespace circuittest
