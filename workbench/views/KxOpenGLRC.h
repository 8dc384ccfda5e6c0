// The OpenGL context of one 3-D window (a view or a dialog) with the window's camera.
//
// Every context of the program shares one display-list space, so lists built while any of them is
// current serve every window. Drawing passes are bracketed by a save and restore of whatever
// context was current on the thread, so code that made a context current for its own work (placing,
// loading, picking) finds it current again afterwards.
#pragma once

#include "platform/types.h"
#include "workbench/views/KxCamera.h"
#include "workbench/views/KxPixelFormat.h"

#include <GL/gl.h>
#include <QOpenGLContext>
#include <QPointer>

#include <memory>
#include <vector>

class KxGLWidget;
class KxOpenGLView;
class QOffscreenSurface;
class QSurface;

using HGLRC = QOpenGLContext*;

// Where a context draws (the stand-in of a device context): a surface and the framebuffer object
// bound on it (0 for the surface's own buffers).
struct KxGLDC {
    QSurface* surface = nullptr;
    GLuint framebuffer = 0;
};

class KxOpenGLRC {
public:
    // The OpenGL state and display-list sharing every window needs; call before the QApplication
    // is created. Without hardware acceleration the program renders in software from its first
    // context on.
    static void PrepareProgram(BOOL useHWAcceleration);

    // window: the widget whose client area the context draws; view: the same window when it is a
    // document view, null for a dialog.
    KxOpenGLRC(KxGLWidget* window, KxOpenGLView* view);
    KxOpenGLRC(const KxOpenGLRC&) = delete;
    KxOpenGLRC& operator=(const KxOpenGLRC&) = delete;
    virtual ~KxOpenGLRC() = default;

    // The initial OpenGL state of a new context; -1 makes Create fail.
    virtual int InitGL(HGLRC context);
    virtual void InitCamera();
    virtual void ClearBuffers();
    // Width over height; a size with no height keeps the aspect.
    virtual void SetAspect(int cx, int cy);

    // Chooses the window's pixel format. Qt creates the context with the window, so the format is
    // chosen when the window is prepared, before it is shown.
    BOOL SetupPixelFormat();
    // Takes on the context Qt made for the window (current on the thread, as in the window's
    // initializeGL): checks it shares the program's display lists and sets the initial state; the
    // camera keeps what it was given since the window was made. 0 on success, -1 (and no context)
    // on failure.
    int Create();
    // Lets go of the context: the window draws nothing more.
    BOOL Destroy();

    BOOL SetCurrentRC();
    // A null context leaves the thread without a current context; a context needs a dc.
    BOOL SetCurrentRC(const KxGLDC* dc, HGLRC rc);
    BOOL SaveCurrentContexts();
    BOOL RestoreSavedContexts();

    // A drawing pass into the own window (dc null) or into the given dc with rc. Refused while a
    // pass runs, while contexts are saved, or when no context is current on the thread.
    BOOL BeginDraw(const KxGLDC* dc, HGLRC rc);
    BOOL EndDraw(const KxGLDC* dc, HGLRC rc);
    // Viewport and aspect for a new client size in pixels.
    BOOL Resize(int cx, int cy);

    void ApplyProjection();
    void ApplyModelView();
    // Between these, coordinates are client pixels, origin top left, y downwards.
    void BeginOverlay();
    void EndOverlay();

    // The colour depth of the window's screen.
    int GetBitsPerPixel() const;

    // How well a format suits a window of the wanted colour depth; 0 when it does not suit.
    static int RatePixelFormat(const KxPixelFormat& format, int wantedBits, bool softwareOnly);
    // The index (from 1) of the best-rated format, the highest index among equals; chosen (the
    // display's own choice, 0 for none) when no format rates above 0.
    static int SelectPixelFormat(const std::vector<KxPixelFormat>& formats, int chosen, int wantedBits,
                                 bool softwareOnly);
    // The request the display's choice starts from.
    static KxPixelFormat PixelFormatRequest();
    // The context current on the thread and where it draws; null and an empty dc when none is.
    static void GetCurrentPair(KxGLDC& dc, HGLRC& rc);

    KxCamera& GetCamera() { return m_camera; }
    const KxCamera& GetCamera() const { return m_camera; }
    HGLRC GetContext() const { return m_context; }
    bool IsDrawing() const { return m_drawing != 0; }

private:
    static void Report(const char* text);
    static bool IsSoftwareOnly();

    KxCamera m_camera;
    int m_drawing = 0;
    int m_saved = 0;
    KxGLWidget* m_window;
    KxOpenGLView* m_view;
    HGLRC m_context = nullptr;
    bool m_pixelFormatSet = false;
    KxGLDC m_savedDC;
    HGLRC m_savedContext = nullptr;
};

// For its lifetime the display-list space's own context is current, on a surface of its own; the
// context current before is current again afterwards, when it is still there. Lists and textures
// outlive the window whose context made them, and GL deletes nothing while no context is current:
// what lets go of them (a view, the equipment of a closing bench) runs inside one, or they stay for
// the rest of the program.
class KxDisplayListSpace {
public:
    KxDisplayListSpace();
    ~KxDisplayListSpace();
    KxDisplayListSpace(const KxDisplayListSpace&) = delete;
    KxDisplayListSpace& operator=(const KxDisplayListSpace&) = delete;

private:
    std::unique_ptr<QOffscreenSurface> m_surface;
    KxGLDC m_savedDC;
    QPointer<QOpenGLContext> m_savedContext;
};

// What a 3-D window draws until a subclass draws its own content: the three unit axes in red,
// green and blue.
void KxDrawAxes();
