#include "workbench/views/KxGLWidget.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPaintEvent>
#include <QPlatformSurfaceEvent>
#include <QWheelEvent>
#include <QWindow>

#include <GL/gl.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr char kOwnerProperty[] = "kxGLWidget";
// The frames shown, by every 3-D window.
long long g_frames = 0;

} // namespace

// The native window: it draws when exposed and when an update comes, and hands its mouse to the
// widget. It never takes the keyboard: the top-level window keeps it, so keys, shortcuts and the
// focus stay with the widgets.
//
// It draws nothing while none of it can be seen. The X server stops nothing of a child window's
// drawing when the top-level window is unmapped or minimised, or when other windows cover it whole,
// and Qt goes on calling the child window exposed: so the window asks the top-level window whether it
// shows, and the server whether the top-level window is covered whole (its visibility events; the
// child's own are of no use, since a child of another depth than its parent, as a GL window often
// is, is drawn off screen by the server and never counts as covered). A frame left out is drawn as
// soon as the window can be seen again.
class KxGLWidget::Window : public QWindow, public QAbstractNativeEventFilter {
public:
    explicit Window(KxGLWidget* owner) : m_owner(owner) {
        setSurfaceType(QSurface::OpenGLSurface);
        setFlag(Qt::WindowDoesNotAcceptFocus);
        setProperty(kOwnerProperty, QVariant::fromValue(static_cast<QObject*>(owner)));
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~Window() override {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }

    QOpenGLContext* Context() const { return m_context.get(); }

    // The context, made once the window exists; the widget's initializeGL runs with it current.
    bool Initialize() {
        if (m_context) return true;
        if (m_failed || !handle()) return false;
        auto context = std::make_unique<QOpenGLContext>();
        context->setShareContext(QOpenGLContext::globalShareContext());
        context->setFormat(requestedFormat());
        if (!context->create() || !context->makeCurrent(this)) {
            m_failed = true;
            return false;
        }
        m_context = std::move(context);
        m_owner->initializeGL();
        m_owner->ResizeGL();
        return true;
    }

    // A frame into the back buffer, swapped to the window when shown.
    void Draw(bool show) {
        if (!Initialize() || !m_context->makeCurrent(this)) return;
        if (m_owner->m_glSize != m_owner->size()) m_owner->ResizeGL();
        const QSize pixels = m_owner->size() * m_owner->devicePixelRatio();
        glViewport(0, 0, pixels.width(), pixels.height());
        m_owner->paintGL();
        if (!show) return;
        m_context->swapBuffers(this);
        KxCountFrame();
    }

    // Every frame shown is a paint event of the window, as a widget's would be.
    void Paint() {
        if (!CanBeSeen()) {
            MissFrame();
            return;
        }
        m_missed = false;
        QPaintEvent paint(QRect(QPoint(), size()));
        QCoreApplication::sendEvent(this, &paint);
    }

    // The server's visibility events of the top-level window.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The server's exposures come in order with its visibility events; Qt hands an exposure on
        // later, after a visibility event that came behind it, so it cannot tell of being covered.
        if ((event->response_type & 0x7f) == XCB_EXPOSE) {
            if (m_watched != 0 && static_cast<const xcb_expose_event_t*>(message)->window == m_watched)
                m_covered = false;
            return false;
        }
        if ((event->response_type & 0x7f) != XCB_VISIBILITY_NOTIFY) return false;
        const auto* visibility = static_cast<const xcb_visibility_notify_event_t*>(message);
        if (m_watched == 0 || visibility->window != m_watched) return false;
        m_covered = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
        if (!m_covered) DrawMissedFrame();
        return false;
    }

protected:
    void exposeEvent(QExposeEvent*) override {
        if (isExposed()) Paint();
    }
    // Qt's own paint events come on exposure too.
    void paintEvent(QPaintEvent*) override {
        if (CanBeSeen())
            Draw(true);
        else
            MissFrame();
    }

    // The top-level window that came back, or showed again. The server's exposure of it has told
    // that some of it shows (nativeEventFilter).
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Expose:
            DrawMissedFrame();
            break;
        case QEvent::Show:
        case QEvent::WindowStateChange:
            DrawMissedFrame();
            break;
        default:
            break;
        }
        return QWindow::eventFilter(watched, event);
    }

    bool event(QEvent* event) override {
        switch (event->type()) {
        case QEvent::PlatformSurface:
            // The context comes with the window, as a GL widget's comes when it first shows.
            if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated) {
                Initialize();
                WatchTopLevel();
            } else if (m_context && QOpenGLContext::currentContext() == m_context.get())
                m_context->doneCurrent();
            return QWindow::event(event);
        case QEvent::UpdateRequest:
            if (isExposed()) Paint();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            ForwardMouse(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::Wheel:
            ForwardWheel(static_cast<QWheelEvent*>(event));
            return true;
        case QEvent::Enter: {
            const QPointF at = ToOwner(static_cast<QEnterEvent*>(event)->position());
            QEnterEvent enter(at, ToScene(at), static_cast<QEnterEvent*>(event)->globalPosition());
            QCoreApplication::sendEvent(m_owner, &enter);
            return true;
        }
        case QEvent::Leave: {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(m_owner, &leave);
            return true;
        }
        default:
            return QWindow::event(event);
        }
    }

private:
    // Some of the window can be seen: the widget shown, its top-level window mapped and not minimised,
    // and the window not covered whole.
    bool CanBeSeen() const {
        const QWidget* top = m_owner->window();
        const QWindow* topWindow = top->windowHandle();
        return m_owner->isVisible() && !top->isMinimized() && topWindow && topWindow->isExposed() &&
               !m_covered;
    }

    // The frame is drawn once the window can be seen: the top-level window tells when it comes back.
    void MissFrame() {
        m_missed = true;
        WatchTopLevel();
    }
    // Later, once the event that brought the window back has done its work.
    void DrawMissedFrame() {
        if (m_missed) requestUpdate();
    }

    // Watches the top-level window's events, and asks the server for its visibility events beside
    // the events Qt asked for (a window made again asks again).
    void WatchTopLevel() {
        QWidget* top = m_owner->window();
        top->installEventFilter(this);
        QWindow* topWindow = top->windowHandle();
        if (!topWindow || !topWindow->handle()) return;
        topWindow->installEventFilter(this);
        const auto window = static_cast<xcb_window_t>(topWindow->winId());
        if (window == m_watched) return;
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (!connection) return;
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), nullptr);
        if (!attributes) return;
        const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
        std::free(attributes);
        xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
        m_watched = window;
        m_covered = false;
    }

    QPointF ToOwner(const QPointF& at) const { return m_owner->m_container->mapTo(m_owner, at); }
    QPointF ToScene(const QPointF& at) const { return m_owner->mapTo(m_owner->window(), at); }

    // What the X server does for a click on a widget: the top-level window becomes the active one
    // and the first widget up the chain that takes focus by clicking gets it.
    void ClickFocus() const {
        QWindow* top = m_owner->window()->windowHandle();
        if (top && top != QGuiApplication::focusWindow() &&
            !(top->flags() & (Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint)) &&
            top->type() != Qt::ToolTip && top->type() != Qt::Popup)
            top->requestActivate();
        for (QWidget* widget = m_owner; widget; widget = widget->parentWidget()) {
            if (widget->isEnabled() && (widget->focusPolicy() & Qt::ClickFocus)) {
                widget->setFocus(Qt::MouseFocusReason);
                return;
            }
            if (widget->isWindow()) return;
        }
    }

    void ForwardMouse(QMouseEvent* mouse) {
        if (mouse->type() == QEvent::MouseButtonPress) ClickFocus();
        const QPointF at = ToOwner(mouse->position());
        QMouseEvent copy(mouse->type(), at, ToScene(at), mouse->globalPosition(), mouse->button(),
                         mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
        copy.setTimestamp(mouse->timestamp());
        QCoreApplication::sendEvent(m_owner, &copy);
        mouse->setAccepted(copy.isAccepted());
    }

    void ForwardWheel(QWheelEvent* wheel) {
        const QPointF at = ToOwner(wheel->position());
        QWheelEvent copy(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                         wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                         Qt::MouseEventNotSynthesized, wheel->pointingDevice());
        copy.setTimestamp(wheel->timestamp());
        QCoreApplication::sendEvent(m_owner, &copy);
        wheel->setAccepted(copy.isAccepted());
    }

    KxGLWidget* m_owner;
    std::unique_ptr<QOpenGLContext> m_context;
    bool m_failed = false;
    // The top-level window whose visibility the server reports, and whether other windows cover it
    // whole, as the server last said.
    xcb_window_t m_watched = 0;
    bool m_covered = false;
    // A frame was left out while the window could not be seen.
    bool m_missed = false;
};

KxGLWidget::KxGLWidget(QWidget* parent) : QWidget(parent), m_window(new Window(this)) {
    m_container = QWidget::createWindowContainer(m_window, this);
    // Drags and drops find their widget through the widget tree, as before the native window.
    m_container->setAcceptDrops(false);
    m_container->setFocusPolicy(Qt::NoFocus);
    // What lies under the pointer is the widget, for Qt as for the X server.
    m_container->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The native window covers the widget: nothing of it is ever painted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

// The container deletes the window, and the window its context, while the widget is still whole.
KxGLWidget::~KxGLWidget() {
    delete m_container;
    m_window = nullptr;
}

void KxGLWidget::setFormat(const QSurfaceFormat& format) {
    m_window->setFormat(format);
}

QSurfaceFormat KxGLWidget::format() const {
    return m_window->Context() ? m_window->Context()->format() : m_window->requestedFormat();
}

QOpenGLContext* KxGLWidget::context() const {
    return m_window->Context();
}

void KxGLWidget::makeCurrent() {
    if (m_window->Context()) m_window->Context()->makeCurrent(m_window);
}

void KxGLWidget::doneCurrent() {
    if (m_window->Context()) m_window->Context()->doneCurrent();
}

void KxGLWidget::update() {
    m_window->requestUpdate();
}

void KxGLWidget::repaint() {
    if (m_window->isExposed()) m_window->Paint();
}

QImage KxGLWidget::grabFramebuffer() {
    if (!m_window->Initialize()) return {};
    m_window->Draw(false);
    const QSize pixels = size() * devicePixelRatio();
    const bool alpha = context()->format().hasAlpha();
    QImage image(pixels, alpha ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBX8888);
    glFinish();
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, pixels.width(), pixels.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    glPopClientAttrib();
    // As Qt hands a widget's framebuffer: top row first, 32-bit ARGB.
    return image.mirrored().convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied
                                                  : QImage::Format_RGB32);
}

QWindow* KxGLWidget::GetGLWindow() const {
    return m_window;
}

KxGLWidget* KxGLWidget::FromGLWindow(const QWindow* window) {
    return window ? dynamic_cast<KxGLWidget*>(window->property(kOwnerProperty).value<QObject*>()) : nullptr;
}

void KxGLWidget::resizeGL(int, int) {}

void KxGLWidget::ResizeGL() {
    if (!context()) return;
    makeCurrent();
    m_glSize = size();
    resizeGL(width(), height());
}

bool KxGLWidget::event(QEvent* event) {
    // The cursor shows over the native window, which the pointer is on.
    if (event->type() == QEvent::CursorChange && m_window) m_window->setCursor(cursor());
    return QWidget::event(event);
}

// Qt paints the widget when the widget is updated or repainted as a plain widget: the native window
// draws the frame then, as a GL widget would have.
void KxGLWidget::paintEvent(QPaintEvent*) {
    if (m_window) KxGLWidget::repaint();
}

void KxGLWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_container->setGeometry(rect());
    ResizeGL();
}

long long KxFramesShown() {
    return g_frames;
}

void KxCountFrame() {
    static const bool writing = std::getenv("QUOR_FRAME_COUNT") != nullptr;
    ++g_frames;
    if (!writing) return;
    const long long frames = g_frames;
    static std::chrono::system_clock::time_point written;
    const auto now = std::chrono::system_clock::now();
    if (now - written < std::chrono::milliseconds(500)) return;
    written = now;
    const double seconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    std::fprintf(stderr, "quor-frames %lld %.3f\n", frames, seconds);
}
