#include "framework/graphics/KxLitDrawing.h"

#include <GL/gl.h>

namespace kxlit {

void DrawLit(const std::function<void()>& draw) {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor3ub(static_cast<GLubyte>(kLitColor >> 16), static_cast<GLubyte>((kLitColor >> 8) & 0xFF),
               static_cast<GLubyte>(kLitColor & 0xFF));
    draw();
    glPopAttrib();
}

} // namespace kxlit
