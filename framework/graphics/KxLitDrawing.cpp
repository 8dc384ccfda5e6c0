/*
 * Wraps a drawing callback in saved OpenGL state, so that the colour and switches set here do not
 * leak into later drawing.
 */
#include "framework/graphics/KxLitDrawing.h"

#include <GL/gl.h>

namespace kxlit {

void DrawInColor(unsigned color, const std::function<void()>& draw) {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    // 0xFF00FF splits into 255, 0 and 255.
    glColor3ub(static_cast<GLubyte>(color >> 16), static_cast<GLubyte>((color >> 8) & 0xFF),
               static_cast<GLubyte>(color & 0xFF));
    draw();
    glPopAttrib();
}

void DrawLit(const std::function<void()>& draw) {
    DrawInColor(kLitColor, draw);
}

} // namespace kxlit
