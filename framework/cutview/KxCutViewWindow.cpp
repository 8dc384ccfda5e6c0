/*
 * Connects a Qt window with the view that draws its content: timer ticks, paint requests,
 * registered messages and show, hide and close events are passed on. The view paints into an image
 * kept here, which paintEvent copies to the screen. The window holds only a plain pointer to the
 * view; Detach clears it and ends the message receiver, and the handlers test it before calling
 * the view. A view that goes away before its window must therefore call Detach.
 */
#include "framework/cutview/KxCutViewWindow.h"

#include "framework/app/KxSmallWindow.h"
#include "framework/app/KxWindowHold.h"
#include "framework/cutview/KxCutView.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr int kAnimationPeriodMs = 70;
// ShowWindow's hide command; "KX_WNDSHOW" shows the window with any other.
constexpr WPARAM kHide = 0;

// Dialog units of the templates' 8-point dialog font: 4 across and 8 down per base unit of 6 and
// 13 pixels, rounded as the design's windows were.
int DialogUnitsToPixels(int units, int baseUnit, int per) {
    // Adding half the divisor rounds to the nearest pixel: 100 units down give (1300 + 4) / 8 =
    // 163.
    return (units * baseUnit + per / 2) / per;
}

UINT RefreshMessage() {
    static const UINT id = pf::RegisterCoalescingMessage("KX_REFRESH");
    return id;
}

UINT TranslateMessage() {
    static const UINT id = RegisterWindowMessageA("KX_TRANSLATE");
    return id;
}

UINT WndShowMessage() {
    static const UINT id = RegisterWindowMessageA("KX_WNDSHOW");
    return id;
}

// Nothing a concrete view throws may leave a Qt event handler.
template <class Call> void Guarded(Call&& call) noexcept {
    try {
        call();
    } catch (...) {
    }
}

} // namespace

KxCutViewWindow::KxCutViewWindow(KxCutView& view, const pf::DialogTemplate& dialog)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_view(&view) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Qt then leaves the background uncleared before a paint; paintEvent covers the area from the
    // image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A tool window: closing it never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QString::fromStdString(dialog.caption));
    setFixedSize(DialogUnitsToPixels(dialog.cx, 6, 4), DialogUnitsToPixels(dialog.cy, 13, 8));
    KxMakeSmallWindow(*this);
    m_receiver = pf::RegisterReceiver(
        {dialog.caption, 0, [this](UINT message, WPARAM wParam, LPARAM) { OnMessage(message, wParam); }});
}

KxCutViewWindow::~KxCutViewWindow() {
    Detach();
}

void KxCutViewWindow::StartAnimation() {
    // Without this, a second call would leave two timers running, each ticking the view.
    if (m_timer) killTimer(m_timer);
    m_timer = startTimer(kAnimationPeriodMs);
}

void KxCutViewWindow::Detach() {
    pf::UnregisterReceiver(m_receiver);
    m_receiver = 0;
    m_view = nullptr;
}

void KxCutViewWindow::OnMessage(UINT message, WPARAM wParam) {
    if (!m_view) return;
    if (message == RefreshMessage()) Guarded([&] { m_view->OnTimer(); });
    if (message == TranslateMessage()) Guarded([&] { m_view->UpdateTitle(); });
    if (message == WndShowMessage()) setVisible(wParam != kHide);
}

void KxCutViewWindow::timerEvent(QTimerEvent*) {
    if (m_view) Guarded([&] { m_view->OnTimer(); });
}

void KxCutViewWindow::paintEvent(QPaintEvent* event) {
    if (!m_view) return;
    // The first paint finds an empty image and allocates it; as the window size is fixed, later
    // paints reuse it. If Paint throws, whatever the image then holds is still shown.
    if (m_buffer.size() != size()) m_buffer = QImage(size(), QImage::Format_RGB32);
    const QRect update = event->rect();
    Guarded([&] { m_view->Paint(m_buffer, update); });
    QPainter(this).drawImage(update, m_buffer, update);
}

void KxCutViewWindow::setVisible(bool visible) {
    if (!KxWindowHold::Keep(*this, visible)) QWidget::setVisible(visible);
}

void KxCutViewWindow::showEvent(QShowEvent*) {
    if (m_view) m_view->OnWindowShown(true);
}

void KxCutViewWindow::hideEvent(QHideEvent*) {
    if (m_view) m_view->OnWindowShown(false);
}

void KxCutViewWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) return QWidget::keyPressEvent(event);
    close();
}

void KxCutViewWindow::closeEvent(QCloseEvent* event) {
    // The view is told first, since Detach drops the pointer. The hide event that follows an
    // accepted close therefore no longer reaches the view.
    if (m_view) m_view->OnWindowClosed();
    Detach();
    event->accept();
}
