// Where the drawing tests and the render tool look at the unit from: an orthographic camera on one
// side of it, with a light over the viewer's shoulder for pictures.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>

namespace powertest {

struct View {
    // Eye, target and up in the unit's frame; half the width and height of what is seen.
    std::array<double, 3> eye;
    std::array<double, 3> target;
    std::array<double, 3> up;
    double halfSize;
};

// The whole unit from the front (the side of the switch and the panel), from above, at an angle,
// and a close-up of the front panel.
inline constexpr View kFrontView{{100, -3000, 470}, {100, 0, 470}, {0, 0, 1}, 560};
inline constexpr View kTopView{{100, 30, 3000}, {100, 30, 0}, {0, 1, 0}, 350};
inline constexpr View kAngledView{{-1800, -2600, 2400}, {100, 30, 430}, {0, 0, 1}, 640};
inline constexpr View kPanelView{{65.25, -3000, 553.5}, {65.25, 0, 553.5}, {0, 0, 1}, 30};

// The projection of the view; pick is the picking matrix's region in window pixels (x, y, size),
// or null.
inline void SetCamera(const View& view, int width, int height, const double* pick = nullptr) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (pick) {
        GLint viewport[4] = {0, 0, width, height};
        gluPickMatrix(pick[0], pick[1], pick[2], pick[2], viewport);
    }
    const double aspect = static_cast<double>(width) / height;
    glOrtho(-view.halfSize * aspect, view.halfSize * aspect, -view.halfSize, view.halfSize, 1.0, 10000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(view.eye[0], view.eye[1], view.eye[2], view.target[0], view.target[1], view.target[2],
              view.up[0], view.up[1], view.up[2]);
}

// One white light from the viewer's side, as the workbench's room lights the equipment.
inline void SetLight(const View& view) {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE);
    const GLfloat position[] = {static_cast<GLfloat>(view.eye[0] - 600.0), static_cast<GLfloat>(view.eye[1]),
                                static_cast<GLfloat>(view.eye[2] + 1500.0), 1.0f};
    const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat ambient[] = {0.6f, 0.6f, 0.6f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
}

} // namespace powertest
