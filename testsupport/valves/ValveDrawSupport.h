// Picking for the valve tests: what a drawing pushes as pick names, in a headless OpenGL context.
#pragma once

#include "platform/glheadless.h"

#include <GL/gl.h>

#include <array>
#include <set>
#include <vector>

namespace valvetest {

// The name stacks of every hit of a drawing seen whole from above, in selection mode (as the
// picking passes draw it, without display lists).
template <class Draw> std::set<std::vector<GLuint>> PickedNames(Draw draw) {
    std::array<GLuint, 4096> buffer{};
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-400, 400, -400, 400, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    draw();
    const GLint hits = glRenderMode(GL_RENDER);
    std::set<std::vector<GLuint>> stacks;
    const GLuint* record = buffer.data();
    for (GLint hit = 0; hit < hits; ++hit) {
        const GLuint count = record[0];
        stacks.emplace(record + 3, record + 3 + count);
        record += 3 + count;
    }
    return stacks;
}

} // namespace valvetest
