/*
 * Times, words and shows the tip of one window through Qt's application-wide QToolTip. Create has
 * to come before AddWindowTool, which installs the control as an event filter on the window; from
 * then on that window's events drive it. A move with no button held starts a single-shot timer,
 * and its timeout gets the text, wraps it to the screen and keeps it in m_shown. Later calls
 * recognise the control's own tip by that kept text, which HideTip clears.
 */
#include "workbench/views/KxToolTipCtrl.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QStringList>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstring>

namespace {
constexpr int kInitialDelay = 500;
// Room kept between a tip's lines and the screen's sides (the tip's own border and the pointer's
// offset).
constexpr int kScreenMargin = 40;
} // namespace

// Fills lines greedily: with width 100, words of 40 and spaces of 5, two words make 85 and stay
// together, while a third would make 130 and starts the next line.
QString KxWrapTipText(const QString& text, const QFontMetrics& font, int width) {
    if (font.horizontalAdvance(text) <= width) return text;
    QStringList lines;
    QString line;
    for (const QString& word : text.split(' ')) {
        const QString longer = line.isEmpty() ? word : line + ' ' + word;
        // The check for an empty line keeps an overlong first word from putting a blank line
        // before it.
        if (!line.isEmpty() && font.horizontalAdvance(longer) > width) {
            lines.append(line);
            line = word;
        } else {
            line = longer;
        }
    }
    lines.append(line);
    return lines.join('\n');
}

KxToolTipCtrl::KxToolTipCtrl() {
    m_initial.setSingleShot(true);
    m_initial.setInterval(kInitialDelay);
    connect(&m_initial, &QTimer::timeout, this, [this] { ShowTip(); });
}

KxToolTipCtrl::~KxToolTipCtrl() {
    if (m_tool) m_tool->removeEventFilter(this);
}

BOOL KxToolTipCtrl::Create(QWidget* parent, DWORD style) {
    if (!parent || m_parent) return FALSE;
    m_parent = parent;
    m_style = style;
    m_active = true;
    return TRUE;
}

BOOL KxToolTipCtrl::AddWindowTool(QWidget* wnd, const char* text, BOOL inOwnWindow) {
    if (!m_parent || !wnd) return FALSE;
    if (m_tool) m_tool->removeEventFilter(this);
    m_tool = wnd;
    m_owner = inOwnWindow ? wnd : wnd->parentWidget();
    // The marker is compared by address and is no readable string, so it must be ruled out before
    // fromLocal8Bit reads the text.
    m_callback = text == LPSTR_TEXTCALLBACK;
    m_text = m_callback || !text ? QString() : QString::fromLocal8Bit(text);
    // Without tracking, Qt sends moves only while a button is held, and the delay would never
    // start from hovering.
    wnd->setMouseTracking(true);
    wnd->installEventFilter(this);
    return TRUE;
}

void KxToolTipCtrl::Activate(BOOL active) {
    const bool was = m_active;
    m_active = active != FALSE;
    if (!m_active) return HideTip();
    if (!was && m_hovering && m_buttons == Qt::NoButton && !IsTipShown()) m_initial.start();
}

void KxToolTipCtrl::SetDelayTime(int which, int milliseconds) {
    if (which == TTDT_INITIAL) m_initial.setInterval(milliseconds);
    if (which == TTDT_AUTOPOP) m_autoPop = milliseconds;
}

// Only the ToolTip event is swallowed; the window still receives its own mouse and key events.
bool KxToolTipCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_tool) return false;
    switch (event->type()) {
    case QEvent::ToolTip:
        // The control shows the window's tips itself.
        return true;
    case QEvent::MouseMove:
        m_hovering = true;
        m_buttons = static_cast<QMouseEvent*>(event)->buttons();
        if (m_buttons != Qt::NoButton) {
            HideTip();
            return false;
        }
        // A delay already running is not restarted, so further moves do not put the tip off.
        if (m_active && !IsTipShown() && !m_initial.isActive()) m_initial.start();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        m_buttons = static_cast<QMouseEvent*>(event)->buttons();
        HideTip();
        return false;
    case QEvent::Leave:
    case QEvent::Hide:
        m_hovering = false;
        HideTip();
        return false;
    case QEvent::Wheel:
    case QEvent::KeyPress:
        HideTip();
        return false;
    default:
        return false;
    }
}

QString KxToolTipCtrl::ToolText() const {
    if (!m_callback) return m_text;
    KxToolTipText notification;
    notification.tool = m_tool;
    notification.owner = m_owner;
    if (!m_needText || !m_needText(notification)) return {};
    // The bounded length keeps the read inside the array even if the owner leaves no NUL.
    return QString::fromLocal8Bit(notification.text,
                                  static_cast<int>(strnlen(notification.text, sizeof notification.text)));
}

void KxToolTipCtrl::ShowTip() {
    if (!m_active || !m_tool) return;
    if (!(m_style & TTS_ALWAYSTIP) && !m_tool->isActiveWindow()) return;
    const QString text = ToolText();
    if (text.isEmpty()) return;
    // Kept as shown: that is the text the tip reports back. A tip wider than the screen is broken
    // into lines: Qt keeps a tip on the screen only where it fits.
    const QScreen* screen = m_tool->screen();
    // A screen 1920 wide leaves 1840 for the text.
    const int room = (screen ? screen->availableGeometry().width() : 800) - 2 * kScreenMargin;
    m_shown = KxWrapTipText(text, QFontMetrics(QToolTip::font()), std::max(room, kScreenMargin));
    QToolTip::showText(QCursor::pos(), m_shown, m_tool, QRect(), m_autoPop);
    // The tip shows just below the pointer and, like the system's tips, lets the mouse through: a
    // pointer moving on over it still moves over the window, whose dragged part keeps following.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->inherits("QTipLabel") && window->isVisible() && window->windowHandle())
            window->windowHandle()->setFlag(Qt::WindowTransparentForInput);
}

// QToolTip is shared by all widgets, so a visible tip counts as this control's only if its text
// matches.
bool KxToolTipCtrl::IsTipShown() const {
    return !m_shown.isEmpty() && QToolTip::isVisible() && QToolTip::text() == m_shown;
}

// Also cancels a delay still pending, so a click or key press before the tip appears prevents it.
void KxToolTipCtrl::HideTip() {
    m_initial.stop();
    if (IsTipShown()) QToolTip::hideText();
    m_shown.clear();
}
