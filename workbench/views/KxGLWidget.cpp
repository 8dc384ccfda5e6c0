#include "workbench/views/KxGLWidget.h"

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

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr char kOwnerProperty[] = "kxGLWidget";

} // namespace

// The native window: it draws when exposed and when an update comes, and hands its mouse to the
// widget. It never takes the keyboard: the top-level window keeps it, so keys, shortcuts and the
// focus stay with the widgets.
class KxGLWidget::Window : public QWindow {
public:
    explicit Window(KxGLWidget* owner) : m_owner(owner) {
        setSurfaceType(QSurface::OpenGLSurface);
        setFlag(Qt::WindowDoesNotAcceptFocus);
        setProperty(kOwnerProperty, QVariant::fromValue(static_cast<QObject*>(owner)));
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
        QPaintEvent paint(QRect(QPoint(), size()));
        QCoreApplication::sendEvent(this, &paint);
    }

protected:
    void exposeEvent(QExposeEvent*) override {
        if (isExposed()) Paint();
    }
    void paintEvent(QPaintEvent*) override { Draw(true); }

    bool event(QEvent* event) override {
        switch (event->type()) {
        case QEvent::PlatformSurface:
            // The context comes with the window, as a GL widget's comes when it first shows.
            if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated)
                Initialize();
            else if (m_context && QOpenGLContext::currentContext() == m_context.get())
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

void KxCountFrame() {
    static const bool counting = std::getenv("QUOR_FRAME_COUNT") != nullptr;
    if (!counting) return;
    static long long frames = 0;
    static std::chrono::system_clock::time_point written;
    ++frames;
    const auto now = std::chrono::system_clock::now();
    if (now - written < std::chrono::milliseconds(500)) return;
    written = now;
    const double seconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    std::fprintf(stderr, "quor-frames %lld %.3f\n", frames, seconds);
}
