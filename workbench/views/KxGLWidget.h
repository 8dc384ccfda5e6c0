// The client area of a 3-D window: a widget whose pixels OpenGL draws in a native window of its own,
// with its own context that shares the program's display lists, swapped straight to the screen. A
// frame costs the window's own pixels only: nothing of the top-level window is composited again.
//
// It offers what the views ask of a GL widget (initializeGL, resizeGL, paintGL, the context,
// makeCurrent, update, grabFramebuffer). The native window's mouse reaches the widget as if it had
// come to it, so the widget's handlers and event filters see it; the widget keeps the keyboard focus
// and its cursor shows over the native window.
#pragma once

#include <QImage>
#include <QSurfaceFormat>
#include <QWidget>

class QOpenGLContext;
class QWindow;

class KxGLWidget : public QWidget {
public:
    explicit KxGLWidget(QWidget* parent = nullptr);
    ~KxGLWidget() override;

    // The format the context is made with; set before the widget first shows.
    void setFormat(const QSurfaceFormat& format);
    QSurfaceFormat format() const;
    // Null until the widget has been shown once (or when no context could be made).
    QOpenGLContext* context() const;
    void makeCurrent();
    void doneCurrent();
    // A frame drawn at the next update of the native window, while it is exposed.
    void update();
    // A frame drawn and shown now, while the native window is exposed.
    void repaint();
    // A frame drawn now into the back buffer and read from there before any swap; null before the
    // widget has been shown once.
    QImage grabFramebuffer();

    // The native window the widget draws in.
    QWindow* GetGLWindow() const;
    // The widget that draws in a native window; null for any other window.
    static KxGLWidget* FromGLWindow(const QWindow* window);

protected:
    virtual void initializeGL() {}
    // Logical pixels, as the widget's size.
    virtual void resizeGL(int width, int height);
    virtual void paintGL() {}

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Window;
    friend class Window;

    void ResizeGL();

    Window* m_window;
    QWidget* m_container;
    QSize m_glSize;
};

// Counts a frame a 3-D window showed. For measuring: with QUOR_FRAME_COUNT in the environment, the
// count is written to standard error with the time (seconds since the epoch) at most twice a second,
// as "quor-frames <count> <time>".
void KxCountFrame();
// The frames the 3-D windows showed so far. User-interface thread only.
long long KxFramesShown();
