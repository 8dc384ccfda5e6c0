// The small windows of a bench (meter views, setting windows, cut-aways) are tool windows of the
// program's main window: transient for it, so that a window manager keeps them above it by every
// route, and raised again after it wherever the program itself brings the main window forward, so that
// they stay above it on a display without a window manager too. What the user changes in one of them
// marks the bench changed, whatever opened the window.
#pragma once

#include <QEvent>
#include <QPoint>
#include <QRect>
#include <QSize>

class QKeyEvent;
class QWidget;

// Sent to the program's main window when the user changed, in a window of the bench's own, what the
// bench's file keeps (a knob's setting, a timer's preset): the main window marks its bench changed.
class KxBenchChangedEvent : public QEvent {
public:
    // Fixed, not registered: every module must agree on it without asking anyone.
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 0x4B4A);

    KxBenchChangedEvent() : QEvent(kType) {}
};

// Tells the main window that the user changed the bench (KxBenchChangedEvent); nothing without one.
void KxBenchChanged();

// Sent to the main window with a key that a small window and everything in it left unused (Ctrl+S in
// a meter view, a view's Delete): the main window does with it what it would have done had the key
// come to it. Accepted when the main window used it.
class KxUnusedKeyEvent : public QEvent {
public:
    // Fixed, not registered, as KxBenchChangedEvent.
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 0x4B4B);

    explicit KxUnusedKeyEvent(const QKeyEvent& key) : QEvent(kType), m_key(key) { setAccepted(false); }
    const QKeyEvent& Key() const { return m_key; }

private:
    const QKeyEvent& m_key;
};

// Makes a top-level window a small window of the main window: a tool window transient for it, whose
// unused keys go on to the main window (KxUnusedKeyEvent). Call it before the window first shows; the
// main window gets its native window now if it had none.
void KxMakeSmallWindow(QWidget& window);
// Whether the window is a small window of the main window.
bool KxIsSmallWindow(const QWidget& window);
// Sizes a window to a frame size (a stored placement's): a window not framed yet takes it whole for
// now, and once the window manager has framed it, if it is a small window, the size that gives its
// frame that size.
void KxSetFrameSize(QWidget& window, const QSize& frame);
// Moves a small window's frame to its first place, kept whole in the area: a window manager frames a
// window only once it shows, and its frame may then be larger than the place was reckoned for.
void KxPlaceSmallWindow(QWidget& window, const QPoint& place, const QRect& area);
// An open small window asked for again (its command chosen while it is open): shown, restored when
// minimised, raised over the others and made the active window.
void KxBringForward(QWidget& window);
// Raises every small window shown over the main window, the active one last, so that it stays on
// top. Whoever raises the main window calls it next.
void KxRaiseSmallWindows();
