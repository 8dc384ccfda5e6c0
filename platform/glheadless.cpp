/*
 * Builds an off-screen OpenGL context through EGL in fixed steps: display, surface and config,
 * context, and, where no pbuffer could be made, a framebuffer object. The constructor drives the
 * steps on an Impl, which holds the handles and frees them in its destructor, also when a later
 * step throws. The display comes from a process-wide holder and outlives each context. Both the
 * EGL API choice and the current context belong to a thread, so the code binds the OpenGL API
 * again wherever it may run on another one.
 */
#include "platform/glheadless.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace pf {
namespace {

// The code is printed in the hexadecimal form of the EGL headers, so EGL_BAD_MATCH reads 0x3009.
std::string Describe(const std::string& step, int eglError) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglError));
    return "headless OpenGL: " + step + " failed (EGL error " + code + ")";
}

// Matches whole names in a space-separated list. A plain strstr would find "EGL_KHR_surfaceless"
// inside "EGL_KHR_surfaceless_context"; here the character after the match is '_', so that hit is
// passed over and the search goes on. A null list counts as empty.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t length = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name)) {
        const bool starts = p == list || p[-1] == ' ';
        const bool ends = p[length] == ' ' || p[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

EGLDisplay OpenDisplay() {
    // Without a display this asks for the client extensions, and the answer is null where EGL has
    // none; HasExtension copes with that.
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay && HasExtension(client, "EGL_MESA_platform_surfaceless")) {
        // A surfaceless display that is missing or fails to initialise is no error yet: the
        // default display is tried next, and only its failure throws.
        EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
    }
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
        throw HeadlessGLError("eglInitialize", eglGetError());
    return display;
}

// The display is one per process and stays initialised until the process ends. eglTerminate would
// pull it from under every other context, and it unloads Mesa's driver, which loses what the
// driver keeps for the whole process and has the next context load it all again.
class SharedDisplay {
public:
    // The lock keeps two threads from both opening the display. When OpenDisplay throws, s_display
    // stays EGL_NO_DISPLAY, so the next call tries again.
    static EGLDisplay Get() {
        std::lock_guard lock(s_mutex);
        if (s_display == EGL_NO_DISPLAY) s_display = OpenDisplay();
        return s_display;
    }

private:
    static inline std::mutex s_mutex;
    static inline EGLDisplay s_display = EGL_NO_DISPLAY;
};

// Prefers exactly 8 bits a channel, so that read-back gives back the bytes that were drawn.
bool ChooseConfig(EGLDisplay display, EGLint surfaceType, EGLConfig& chosen) {
    // The sizes are minimums, and EGL sorts deeper colours first, so a config with 10 bits a
    // channel can come before one with 8. EGL_SURFACE_TYPE is given even when it is 0, since
    // leaving it out would ask for window support.
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             surfaceType,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_ALPHA_SIZE,
                             8,
                             EGL_DEPTH_SIZE,
                             24,
                             EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(display, wanted, nullptr, 0, &count) || count <= 0) return false;
    std::vector<EGLConfig> configs(count);
    if (!eglChooseConfig(display, wanted, configs.data(), count, &count) || count <= 0) return false;
    chosen = configs[0];
    for (int i = 0; i < count; ++i) {
        EGLint red = 0;
        if (eglGetConfigAttrib(display, configs[i], EGL_RED_SIZE, &red) && red == 8) {
            chosen = configs[i];
            break;
        }
    }
    return true;
}

template <class Function> Function Entry(const char* name) {
    return reinterpret_cast<Function>(eglGetProcAddress(name));
}

// The addresses are looked up while Impl is constructed, before there is a context; EGL's function
// pointers do not depend on the current one.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSEXTPROC genFramebuffers = Entry<PFNGLGENFRAMEBUFFERSEXTPROC>("glGenFramebuffersEXT");
    PFNGLBINDFRAMEBUFFEREXTPROC bindFramebuffer = Entry<PFNGLBINDFRAMEBUFFEREXTPROC>("glBindFramebufferEXT");
    PFNGLGENRENDERBUFFERSEXTPROC genRenderbuffers =
        Entry<PFNGLGENRENDERBUFFERSEXTPROC>("glGenRenderbuffersEXT");
    PFNGLBINDRENDERBUFFEREXTPROC bindRenderbuffer =
        Entry<PFNGLBINDRENDERBUFFEREXTPROC>("glBindRenderbufferEXT");
    PFNGLRENDERBUFFERSTORAGEEXTPROC renderbufferStorage =
        Entry<PFNGLRENDERBUFFERSTORAGEEXTPROC>("glRenderbufferStorageEXT");
    PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC framebufferRenderbuffer =
        Entry<PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC>("glFramebufferRenderbufferEXT");
    PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC checkFramebufferStatus =
        Entry<PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC>("glCheckFramebufferStatusEXT");

    bool Complete() const {
        return genFramebuffers && bindFramebuffer && genRenderbuffers && bindRenderbuffer &&
               renderbufferStorage && framebufferRenderbuffer && checkFramebufferStatus;
    }
};

} // namespace

HeadlessGLError::HeadlessGLError(const std::string& step, int eglError)
    : std::runtime_error(Describe(step, eglError)), m_eglError(eglError) {}

struct HeadlessGL::Impl {
    int width = 0;
    int height = 0;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
    // Only without a pbuffer; its objects go with the context.
    GLuint framebuffer = 0;
    FramebufferCalls fbo;

    ~Impl() {
        if (display == EGL_NO_DISPLAY) return;
        // The destructor may run on a thread where OpenGL was never bound, and
        // eglGetCurrentContext answers for the bound API only.
        eglBindAPI(EGL_OPENGL_API);
        // EGL merely marks a context for deletion while it is current, so it is released first.
        // Another context that is current here is left alone.
        if (context != EGL_NO_CONTEXT && eglGetCurrentContext() == context)
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    }

    // Leaves in config the one the context must be created with. If no pbuffer can be made,
    // surface stays EGL_NO_SURFACE, which the constructor later reads as the sign to build a
    // framebuffer object.
    void CreateSurface(Target target, EGLConfig& config) {
        if (target == Target::Any && ChooseConfig(display, EGL_PBUFFER_BIT, config)) {
            const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
            surface = eglCreatePbufferSurface(display, config, size);
            if (surface != EGL_NO_SURFACE) return;
        }
        if (!HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
            throw HeadlessGLError("a context without surface (EGL_KHR_surfaceless_context)", EGL_BAD_MATCH);
        // A surface type of 0 sets no condition, so configs that support no kind of surface match
        // too.
        if (!ChooseConfig(display, 0, config)) throw HeadlessGLError("eglChooseConfig", eglGetError());
    }

    void CreateContext(EGLConfig config) {
        std::vector<EGLint> attributes;
        // The profile attribute is defined by this extension; without it the list holds just the
        // EGL_NONE terminator.
        if (HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_create_context"))
            attributes = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT};
        attributes.push_back(EGL_NONE);
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes.data());
        if (context == EGL_NO_CONTEXT) throw HeadlessGLError("eglCreateContext", eglGetError());
    }

    // Needs the context current, since these are GL calls. It leaves the new framebuffer bound, so
    // drawing goes there from then on.
    void CreateFramebuffer() {
        if (!fbo.Complete()) throw HeadlessGLError("GL_EXT_framebuffer_object", eglGetError());
        GLuint buffers[2] = {};
        fbo.genFramebuffers(1, &framebuffer);
        fbo.bindFramebuffer(GL_FRAMEBUFFER_EXT, framebuffer);
        fbo.genRenderbuffers(2, buffers);
        fbo.bindRenderbuffer(GL_RENDERBUFFER_EXT, buffers[0]);
        fbo.renderbufferStorage(GL_RENDERBUFFER_EXT, GL_RGBA8, width, height);
        fbo.framebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                    buffers[0]);
        fbo.bindRenderbuffer(GL_RENDERBUFFER_EXT, buffers[1]);
        fbo.renderbufferStorage(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, width, height);
        fbo.framebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                    buffers[1]);
        if (fbo.checkFramebufferStatus(GL_FRAMEBUFFER_EXT) != GL_FRAMEBUFFER_COMPLETE_EXT)
            throw HeadlessGLError("an incomplete framebuffer object", eglGetError());
    }

    void MakeCurrent() {
        eglBindAPI(EGL_OPENGL_API);
        if (!eglMakeCurrent(display, surface, surface, context))
            throw HeadlessGLError("eglMakeCurrent", eglGetError());
        // The binding is part of the context's state, so this returns drawing to the target if the
        // caller had bound another framebuffer.
        if (framebuffer) fbo.bindFramebuffer(GL_FRAMEBUFFER_EXT, framebuffer);
    }
};

HeadlessGL::HeadlessGL(int width, int height, Target target) : m_impl(std::make_unique<Impl>()) {
    if (width <= 0 || height <= 0) throw HeadlessGLError("a render target of that size", EGL_BAD_PARAMETER);
    m_impl->width = width;
    m_impl->height = height;
    m_impl->display = SharedDisplay::Get();
    if (!eglBindAPI(EGL_OPENGL_API)) throw HeadlessGLError("eglBindAPI(EGL_OPENGL_API)", eglGetError());
    EGLConfig config = nullptr;
    m_impl->CreateSurface(target, config);
    m_impl->CreateContext(config);
    m_impl->MakeCurrent();
    // The MakeCurrent before this found framebuffer still 0 and bound nothing; CreateFramebuffer
    // does the first binding itself.
    if (m_impl->surface == EGL_NO_SURFACE) m_impl->CreateFramebuffer();
    // A context first made current without a surface starts with an empty viewport, so the size is
    // set explicitly.
    glViewport(0, 0, width, height);
}

// Defined here because unique_ptr needs the complete Impl to delete it.
HeadlessGL::~HeadlessGL() = default;

void HeadlessGL::MakeCurrent() {
    m_impl->MakeCurrent();
}

// Releases whichever OpenGL context is current on this thread, even that of another HeadlessGL.
void HeadlessGL::Release() {
    eglBindAPI(EGL_OPENGL_API);
    eglMakeCurrent(m_impl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

int HeadlessGL::Width() const noexcept {
    return m_impl->width;
}

int HeadlessGL::Height() const noexcept {
    return m_impl->height;
}

bool HeadlessGL::UsesPbuffer() const noexcept {
    return m_impl->surface != EGL_NO_SURFACE;
}

} // namespace pf
