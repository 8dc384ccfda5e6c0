/*
 * Prepares the OpenGL settings the whole program relies on, then looks after one window's context
 * from the choice of its pixel format to the end of a drawing pass. The order matters: the program
 * settings come first, the format before the window is shown, Create once Qt has made the context,
 * and after that passes and resizes. A pass saves the thread's current context and its
 * framebuffer, makes its own target current, loads the camera's matrices and puts the saved pair
 * back at the end. There is one save slot per object, so a pass cannot start inside another or
 * while a save is held.
 */
#include "workbench/views/KxOpenGLRC.h"

#include "platform/environment.h"
#include "workbench/views/KxOpenGLView.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScreen>
#include <QSurfaceFormat>
#include <QtGlobal>

#include <GL/glext.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// Set by PrepareProgram and read when SetupPixelFormat rates the formats, so it has to be settled
// before the first window is made.
bool softwareOnly = false;

// The one descriptor of the chosen format that every context of the program shares.
KxPixelFormat sharedDescriptor;

constexpr char kRasteriserThreads[] = "0";

// Larger than the best score a software format can reach (1 + 1 + 112 = 114), so a suitable
// accelerated format wins over any software one.
constexpr int kAcceleratedBonus = 1024;
constexpr int kMinimumDepthBits = 9;
// From 16 bits on the bonus is 128 minus the depth, so shallower buffers win: 16 bits earn 112, 24
// bits 104 and 32 bits 96. Depths of 9 to 15 bits are accepted without a bonus.
constexpr int kDepthBonusFrom = 16;
constexpr int kDepthBonusBase = 128;

constexpr GLenum kOverlayDisabled[] = {
    GL_ALPHA_TEST, GL_BLEND,          GL_DEPTH_TEST,      GL_DITHER,       GL_FOG,       GL_LIGHTING,
    GL_LOGIC_OP,   GL_POLYGON_SMOOTH, GL_POLYGON_STIPPLE, GL_STENCIL_TEST, GL_TEXTURE_1D};

} // namespace

// m_surface is set last and marks success: after any early return it stays null and the destructor
// leaves the current context alone. A scope nested in another one finds the shared context current
// and does nothing.
KxDisplayListSpace::KxDisplayListSpace() {
    HGLRC shared = QOpenGLContext::globalShareContext();
    // A window's context would not do: the window may go inside the scope, and its context with it.
    if (!shared || QOpenGLContext::currentContext() == shared) return;
    // GetCurrentPair fills a plain pointer; the QPointer member then turns null by itself if the
    // context is destroyed during the scope.
    HGLRC saved = nullptr;
    KxOpenGLRC::GetCurrentPair(m_savedDC, saved);
    m_savedContext = saved;
    auto surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(shared->format());
    surface->create();
    if (!surface->isValid() || !shared->makeCurrent(surface.get())) return;
    m_surface = std::move(surface);
}

KxDisplayListSpace::~KxDisplayListSpace() {
    if (!m_surface) return;
    // The shared context has to let go before the member surface it draws on is destroyed, which
    // happens after this body.
    QOpenGLContext::globalShareContext()->doneCurrent();
    // Every context of the program goes with the surface it draws on (a window, the print pass's
    // surface): a context still there still has its surface.
    if (m_savedContext && m_savedDC.surface && m_savedContext->makeCurrent(m_savedDC.surface))
        m_savedContext->functions()->glBindFramebuffer(GL_FRAMEBUFFER, m_savedDC.framebuffer);
}

void KxOpenGLRC::PrepareProgram(BOOL useHWAcceleration) {
    softwareOnly = !useHWAcceleration;
    // Both are the program's own: the programs it starts get what the user had.
    if (softwareOnly) pf::SetOwnEnvironment("LIBGL_ALWAYS_SOFTWARE", "1", false);
    // Mesa's software rasteriser (what draws without a GPU, too) wakes a thread per core for every
    // frame, which at a view's size costs more than it saves. Only that rasteriser reads the
    // count, and one the user set stays.
    pf::SetOwnEnvironment("LP_NUM_THREADS", kRasteriserThreads, true);
    // Qt reads this attribute when the application object is constructed. It brings about the
    // global share context that Create checks against and KxDisplayListSpace makes current.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    // The compatibility profile keeps the fixed-function calls used here, such as the matrix
    // stacks, glBegin and glLightModel; a core profile has none of them.
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    QSurfaceFormat::setDefaultFormat(format);
}

bool KxOpenGLRC::IsSoftwareOnly() {
    return softwareOnly;
}

void KxOpenGLRC::Report(const char* text) {
    qWarning("%s", text);
}

// The camera gets its defaults with the window: Qt makes the context only when the window first
// shows, and by then the camera may have been aimed (a close-up) or read from a file.
KxOpenGLRC::KxOpenGLRC(KxGLWidget* window, KxOpenGLView* view) : m_window(window), m_view(view) {
    // Virtual dispatch does not reach a subclass during construction, so this runs the defaults of
    // this class even where InitCamera is overridden.
    KxOpenGLRC::InitCamera();
}

KxPixelFormat KxOpenGLRC::PixelFormatRequest() {
    KxPixelFormat request;
    request.flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.pixelType = PFD_TYPE_RGBA;
    request.colorBits = 32;
    request.depthBits = 32;
    return request;
}

// A double-buffered, accelerated format with 24 depth bits scores 1 + 1 + 104 + 1024 = 1130, and
// the same format in software 106. With softwareOnly the accelerated one drops to 0.
int KxOpenGLRC::RatePixelFormat(const KxPixelFormat& format, int wantedBits, bool softwareOnly) {
    constexpr DWORD required = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW;
    if (format.colorBits != wantedBits || (format.flags & required) != required ||
        format.depthBits < kMinimumDepthBits || format.pixelType != PFD_TYPE_RGBA)
        return 0;
    int score = 1;
    if (format.flags & PFD_DOUBLEBUFFER) score += 1;
    if (format.depthBits >= kDepthBonusFrom) score += kDepthBonusBase - format.depthBits;
    if (format.flags & PFD_GENERIC_FORMAT) return score;
    return softwareOnly ? 0 : score + kAcceleratedBonus;
}

int KxOpenGLRC::SelectPixelFormat(const std::vector<KxPixelFormat>& formats, int chosen, int wantedBits,
                                  bool softwareOnly) {
    // With no choice from the display the answer is 0, even if the list holds a suitable format.
    if (chosen == 0) return 0;
    int best = chosen;
    int bestScore = 0;
    // Walking down with a strict comparison lets the highest index win a tie. Indices count from
    // 1, hence the i - 1.
    for (auto i = static_cast<int>(formats.size()); i >= 1; --i) {
        const int score = RatePixelFormat(formats[static_cast<size_t>(i - 1)], wantedBits, softwareOnly);
        if (score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

int KxOpenGLRC::GetBitsPerPixel() const {
    const QScreen* screen = m_window->screen();
    // A depth of 0 matches no format that has colour bits, so SelectPixelFormat falls back to the
    // display's choice.
    return screen ? screen->depth() : 0;
}

BOOL KxOpenGLRC::SetupPixelFormat() {
    const std::vector<KxPixelFormat> formats = KxDescribePixelFormats();
    // Where the platform lists no formats, Qt's own choice stands.
    m_pixelFormatSet = formats.empty();
    if (formats.empty()) return TRUE;
    const int chosen = KxChoosePixelFormat(formats, PixelFormatRequest());
    const int index = SelectPixelFormat(formats, chosen, GetBitsPerPixel(), IsSoftwareOnly());
    // On this and the next refusal m_pixelFormatSet stays false, which makes a later Create return
    // -1.
    if (index == 0) return FALSE;
    sharedDescriptor = formats[static_cast<size_t>(index - 1)];
    // Rating merely favours double buffering, and the display's own choice may come through
    // unrated, so it is required here.
    if (!(sharedDescriptor.flags & PFD_DOUBLEBUFFER)) return FALSE;
    m_window->setFormat(KxSurfaceFormat(sharedDescriptor));
    m_pixelFormatSet = true;
    return TRUE;
}

int KxOpenGLRC::Create() {
    m_context = nullptr;
    HGLRC context = m_window->context();
    if (!context || !context->isValid() || !m_pixelFormatSet) return -1;
    const HGLRC shared = QOpenGLContext::globalShareContext();
    // Without sharing, list and texture names made in another context would mean nothing in this
    // one.
    if (!shared || !QOpenGLContext::areSharing(context, shared)) {
        Report("KxOpenGLRC::Create\nwglDeleteContext");
        return -1;
    }
    SaveCurrentContexts();
    // Set before the call below, since SetCurrentRC fails while m_context is null.
    m_context = context;
    if (!SetCurrentRC()) {
        RestoreSavedContexts();
        m_context = nullptr;
        Report("KxOpenGLRC::Create\nwglDeleteContext");
        return -1;
    }
    if (InitGL(context) == -1) {
        m_context = nullptr;
        RestoreSavedContexts();
        return -1;
    }
    RestoreSavedContexts();
    return 0;
}

// The context itself belongs to Qt and is not deleted. The result tells whether an earlier context
// was put back, so it is FALSE when none was current.
BOOL KxOpenGLRC::Destroy() {
    if (!m_saved) SaveCurrentContexts();
    m_context = nullptr;
    return RestoreSavedContexts();
}

// Also run by the view's print pass on its off-screen context, so state set here applies to the
// window and the printed image alike.
int KxOpenGLRC::InitGL(HGLRC context) {
    const GLfloat ambient[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 0.0f);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets geometry drawn later at the same depth replace what is already there.
    glDepthFunc(GL_LEQUAL);
    glClearDepth(1.0);
    glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    // Rows of uploaded pixel data are read as tightly packed, without padding to 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (m_view) m_view->ApplyGraphicSettings();
    return 0;
}

void KxOpenGLRC::InitCamera() {
    m_camera.SetFieldOfView(45.0);
    // The eye is 3000 units from the target along y and 700 above it, about 3081 in all, well
    // between the near and far planes set below.
    m_camera.SetEyeAndTarget(0.0, 2000.0, 1300.0, 0.0, 5000.0, 600.0);
    const double nearPlane = 100.0, farPlane = 10000.0;
    m_camera.SetNearFar(&nearPlane, &farPlane);
    m_camera.SetZoom(1.0);
}

void KxOpenGLRC::ClearBuffers() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void KxOpenGLRC::SetAspect(int cx, int cy) {
    // Besides avoiding the division by zero, this keeps the last usable aspect for the next
    // projection.
    if (cy == 0) return;
    m_camera.SetAspect(static_cast<double>(cx) / cy);
}

void KxOpenGLRC::GetCurrentPair(KxGLDC& dc, HGLRC& rc) {
    rc = QOpenGLContext::currentContext();
    dc = KxGLDC{};
    if (!rc) return;
    dc.surface = rc->surface();
    GLint framebuffer = 0;
    // The surface alone does not tell where drawing goes while a framebuffer object is bound, so
    // the binding is recorded for the restore.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    dc.framebuffer = static_cast<GLuint>(framebuffer);
}

BOOL KxOpenGLRC::SetCurrentRC() {
    if (m_context) m_window->makeCurrent();
    // Success is judged by which context is really current after the window's makeCurrent.
    if (m_context && QOpenGLContext::currentContext() == m_context) return TRUE;
    Report("KxOpenGLRC::SetCurrentRC()\nwglMakeCurrent");
    return FALSE;
}

BOOL KxOpenGLRC::SetCurrentRC(const KxGLDC* dc, HGLRC rc) {
    if (!rc) {
        if (HGLRC current = QOpenGLContext::currentContext()) current->doneCurrent();
        return TRUE;
    }
    if (!dc || !dc->surface || !rc->makeCurrent(dc->surface)) {
        Report("KxOpenGLRCL::SetCurrentRC(CDC, HGLRC)\nwglMakeCurrent");
        return FALSE;
    }
    // Making a context current does not select the recorded target; without this bind, drawing
    // could go to another framebuffer.
    rc->functions()->glBindFramebuffer(GL_FRAMEBUFFER, dc->framebuffer);
    return TRUE;
}

BOOL KxOpenGLRC::SaveCurrentContexts() {
    // A second save would overwrite the outer pair, so it is refused until RestoreSavedContexts
    // empties the slot.
    if (m_saved) return FALSE;
    GetCurrentPair(m_savedDC, m_savedContext);
    if (!m_savedContext || !m_savedDC.surface) return FALSE;
    m_saved = 1;
    return TRUE;
}

BOOL KxOpenGLRC::RestoreSavedContexts() {
    if (!m_saved) return FALSE;
    // Cleared before the attempt, so a failed restore does not block later passes.
    m_saved = 0;
    if (m_savedContext->makeCurrent(m_savedDC.surface)) {
        m_savedContext->functions()->glBindFramebuffer(GL_FRAMEBUFFER, m_savedDC.framebuffer);
        return TRUE;
    }
    Report("KxOpenGLRC::RestoreSavedContexts\nwglMakeCurrent");
    return FALSE;
}

BOOL KxOpenGLRC::BeginDraw(const KxGLDC* dc, HGLRC rc) {
    if (m_drawing || m_saved) return FALSE;
    if (!SaveCurrentContexts()) return FALSE;
    if (!(dc ? SetCurrentRC(dc, rc) : SetCurrentRC())) {
        // Frees the slot so that the next pass is not refused.
        m_saved = 0;
        return FALSE;
    }
    m_drawing = 1;
    // The order leaves the matrix mode at GL_MODELVIEW, so transforms made by the content act on
    // the model.
    ClearBuffers();
    ApplyProjection();
    ApplyModelView();
    return TRUE;
}

// Call it only after BeginDraw returned TRUE. The target is made current again first, as the
// content may have switched contexts meanwhile.
BOOL KxOpenGLRC::EndDraw(const KxGLDC* dc, HGLRC rc) {
    // Qt presents the window's frame once its paint returns; a pass into another target is finished
    // by the flush.
    if (dc ? SetCurrentRC(dc, rc) : SetCurrentRC()) glFlush();
    const BOOL result = RestoreSavedContexts();
    m_drawing = 0;
    return result;
}

BOOL KxOpenGLRC::Resize(int cx, int cy) {
    if (!m_saved) SaveCurrentContexts();
    if (SetCurrentRC()) {
        glViewport(0, 0, cx, cy);
        SetAspect(cx, cy);
    }
    return RestoreSavedContexts();
}

void KxOpenGLRC::ApplyProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    double nearPlane = 0.0, farPlane = 0.0;
    m_camera.GetNearFar(&nearPlane, &farPlane);
    // Zoom divides the tangent of the half angle, not the angle. With 45 degrees, a near plane of
    // 100 and zoom 1, top is about 41.4; zoom 2 gives 20.7, so things appear twice as large.
    const double half =
        std::atan(std::tan(m_camera.GetFieldOfView() / 2.0 * std::numbers::pi / 180.0) / m_camera.GetZoom());
    const double top = nearPlane * std::tan(half);
    const double right = m_camera.GetAspect() * top;
    glFrustum(-right, right, -top, top, nearPlane, farPlane);
}

// OpenGL applies these calls to a vertex from the last to the first. The model's z axis is turned
// upwards, the target moved to the origin, the scene turned by azimuth and elevation and then
// pushed away by the camera's distance.
void KxOpenGLRC::ApplyModelView() {
    const KxPoint3D target = m_camera.GetTarget();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0.0, 0.0, -m_camera.GetDistance());
    glRotated(m_camera.GetElevation(), 1.0, 0.0, 0.0);
    glRotated(-m_camera.GetAzimuth(), 0.0, 1.0, 0.0);
    // The -90 degree turn maps (x, y, z) to (x, z, -y), so the target is subtracted in that order,
    // with its y added.
    glTranslated(-target.x, -target.z, target.y);
    glRotated(-90.0, 1.0, 0.0, 0.0);
}

void KxOpenGLRC::BeginOverlay() {
    const qreal ratio = m_window->devicePixelRatio();
    // An 800 by 600 window at ratio 1.5 gives 1200 by 900. The print pass uses the window's size
    // here too, so its viewport scales the overlay to the image.
    const double width = m_window->width() * ratio, height = m_window->height() * ratio;
    // These two groups cover the capabilities switched off below and the depth mask; the matrices
    // are saved on their own stacks.
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT);
    for (GLenum capability : kOverlayDisabled)
        glDisable(capability);
    glDepthMask(GL_FALSE);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Projection comes last and stays the current mode. Overlay drawing must leave it so, because
    // EndOverlay pops this stack first.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Passing the height as bottom and 0 as top is what makes y run downwards.
    glOrtho(0.0, width, height, 0.0, 0.0, 1.0);
}

void KxOpenGLRC::EndOverlay() {
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void KxDrawAxes() {
    glBegin(GL_LINES);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex3d(0.0, 0.0, 0.0);
    glVertex3d(1.0, 0.0, 0.0);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex3d(0.0, 0.0, 0.0);
    glVertex3d(0.0, 1.0, 0.0);
    glColor3f(0.0f, 0.0f, 1.0f);
    glVertex3d(0.0, 0.0, 0.0);
    glVertex3d(0.0, 0.0, 1.0);
    glEnd();
}
