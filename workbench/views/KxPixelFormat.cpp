#include "workbench/views/KxPixelFormat.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSurfaceFormat>
#include <QtGui/qguiapplication_platform.h>

// Xlib's macros (None, Bool, Status, ...) clash with Qt's names: keep them below every Qt header.
#include <GL/glx.h>
#include <GL/glxext.h>

namespace {

int Attribute(Display* display, GLXFBConfig config, int attribute) {
    int value = 0;
    return glXGetFBConfigAttrib(display, config, attribute, &value) == Success ? value : 0;
}

// Whether the screen's renderer is hardware; true when the display cannot tell.
bool IsAccelerated(Display* display, int screen) {
    using Query = Bool (*)(Display*, int, int, int, unsigned int*);
    const auto query = reinterpret_cast<Query>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXQueryRendererIntegerMESA")));
    unsigned int accelerated = 1;
    if (query && query(display, screen, 0, GLX_RENDERER_ACCELERATED_MESA, &accelerated))
        return accelerated != 0;
    return true;
}

KxPixelFormat Describe(Display* display, GLXFBConfig config, bool software) {
    KxPixelFormat format;
    const int drawables = Attribute(display, config, GLX_DRAWABLE_TYPE);
    const bool hasVisual = Attribute(display, config, GLX_VISUAL_ID) != 0;
    format.flags = PFD_SUPPORT_OPENGL;
    if ((drawables & GLX_WINDOW_BIT) && hasVisual) format.flags |= PFD_DRAW_TO_WINDOW;
    if (Attribute(display, config, GLX_DOUBLEBUFFER)) format.flags |= PFD_DOUBLEBUFFER;
    if (Attribute(display, config, GLX_STEREO)) format.flags |= PFD_STEREO;
    if (software) format.flags |= PFD_GENERIC_FORMAT;
    format.pixelType =
        (Attribute(display, config, GLX_RENDER_TYPE) & GLX_RGBA_BIT) ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
    format.redBits = Attribute(display, config, GLX_RED_SIZE);
    format.greenBits = Attribute(display, config, GLX_GREEN_SIZE);
    format.blueBits = Attribute(display, config, GLX_BLUE_SIZE);
    format.alphaBits = Attribute(display, config, GLX_ALPHA_SIZE);
    format.colorBits = format.redBits + format.greenBits + format.blueBits;
    format.depthBits = Attribute(display, config, GLX_DEPTH_SIZE);
    format.stencilBits = Attribute(display, config, GLX_STENCIL_SIZE);
    return format;
}

// A display's formats stay as they are while the program is connected to it, and describing them asks
// the GL library a dozen questions a format (a software renderer offers hundreds of formats): every
// 3-D window would ask them all again. They are described once a connection, forgotten with the
// application.
struct DescribedFormats {
    Display* display = nullptr;
    std::vector<KxPixelFormat> formats;
};

DescribedFormats& Described() {
    static DescribedFormats described;
    return described;
}

void ForgetDescribedFormats() {
    Described() = {};
}

} // namespace

std::vector<KxPixelFormat> KxDescribePixelFormats() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return {};
    DescribedFormats& described = Described();
    if (described.display == display) return described.formats;
    const int screen = DefaultScreen(display);
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, screen, &count);
    if (!configs) return {};
    const bool software = !IsAccelerated(display, screen);
    std::vector<KxPixelFormat> formats;
    formats.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        formats.push_back(Describe(display, configs[i], software));
    XFree(configs);
    // The application's end runs its post routines once: each application registers its own.
    if (!described.display) qAddPostRoutine(ForgetDescribedFormats);
    described = {display, formats};
    return formats;
}

int KxChoosePixelFormat(const std::vector<KxPixelFormat>& formats, const KxPixelFormat& request) {
    for (size_t i = 0; i < formats.size(); ++i) {
        const KxPixelFormat& format = formats[i];
        if ((format.flags & request.flags) == request.flags && format.pixelType == request.pixelType)
            return static_cast<int>(i + 1);
    }
    return 0;
}

QSurfaceFormat KxSurfaceFormat(const KxPixelFormat& format) {
    QSurfaceFormat surface = QSurfaceFormat::defaultFormat();
    surface.setRedBufferSize(format.redBits);
    surface.setGreenBufferSize(format.greenBits);
    surface.setBlueBufferSize(format.blueBits);
    surface.setAlphaBufferSize(format.alphaBits);
    surface.setDepthBufferSize(format.depthBits);
    surface.setStencilBufferSize(format.stencilBits);
    surface.setStereo((format.flags & PFD_STEREO) != 0);
    surface.setSwapBehavior((format.flags & PFD_DOUBLEBUFFER) ? QSurfaceFormat::DoubleBuffer
                                                              : QSurfaceFormat::SingleBuffer);
    return surface;
}
