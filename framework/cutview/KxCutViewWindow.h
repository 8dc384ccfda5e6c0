// The window of a cut-away view: a fixed-size top-level window sized from the module's dialog
// template, showing the frames its view paints into an off-screen image. It forwards its timer,
// its paint requests and the registered messages "KX_REFRESH", "KX_TRANSLATE" and "KX_WNDSHOW" to
// the view; closing it destroys it, and showing the view again creates a new one.
#pragma once

#include "platform/messages.h"
#include "platform/resources.h"

#include <QImage>
#include <QWidget>

class KxCutView;

class KxCutViewWindow : public QWidget {
public:
    KxCutViewWindow(KxCutView& view, const pf::DialogTemplate& dialog);
    ~KxCutViewWindow() override;

    // (Re)starts the 70 ms animation timer.
    void StartAnimation();
    // The view is going away: no more calls into it.
    void Detach();
    pf::ReceiverId GetReceiver() const { return m_receiver; }
    // Stays out of sight while windows are held (KxWindowHold).
    void setVisible(bool visible) override;

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape closes it, as it closes the program's other small windows.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnMessage(UINT message, WPARAM wParam);

    KxCutView* m_view;
    QImage m_buffer;
    int m_timer = 0;
    pf::ReceiverId m_receiver = 0;
};
