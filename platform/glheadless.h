// An OpenGL context without a window or display server, for tests of drawing and picking code.
//
// The context is a desktop OpenGL compatibility context (fixed-function pipeline, display lists,
// selection mode) on Mesa's surfaceless EGL platform, or on the default EGL display where that
// platform is missing. It renders into an off-screen target of the requested size: a pbuffer when
// the configuration offers one, else a framebuffer object, so glReadPixels reads what was drawn.
// All contexts share one EGL display, initialised with the first and kept until the process ends.
//
// Mesa may keep a shader cache under $XDG_CACHE_HOME; tests point that at a temporary folder.
#pragma once

#include "platform/types.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace pf {

// No context could be made; carries the EGL error code of the failing step.
class PF_API HeadlessGLError : public std::runtime_error {
public:
    HeadlessGLError(const std::string& step, int eglError);
    int EglError() const noexcept { return m_eglError; }

private:
    int m_eglError;
};

class PF_API HeadlessGL {
public:
    enum class Target {
        Any,               // a pbuffer where offered, else a framebuffer object
        FramebufferObject, // always a framebuffer object
    };

    // Creates the context and its target and makes it current; throws HeadlessGLError.
    HeadlessGL(int width, int height, Target target = Target::Any);
    ~HeadlessGL();
    HeadlessGL(const HeadlessGL&) = delete;
    HeadlessGL& operator=(const HeadlessGL&) = delete;

    // Makes this context current on the calling thread, drawing into its target; throws
    // HeadlessGLError.
    void MakeCurrent();
    // Leaves the calling thread without a current context.
    void Release();

    int Width() const noexcept;
    int Height() const noexcept;
    bool UsesPbuffer() const noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace pf
