// Where the drawing tests and the render tool look at the work bench from: straight down on its top
// (orthographic), or through its close-up record as the workbench's close-up window does
// (perspective, the workbench's up being +z).
#pragma once

#include "framework/equipment/KxEquipment.h"
#include "framework/meter/KxMeterView.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>

namespace benchtest {

// The top view's middle and half its height: the whole top of a table at the origin.
constexpr double kTopCentreX = 22.0;
constexpr double kTopCentreY = -15.0;
constexpr double kTopHalfSize = 480.0;
constexpr double kCloseUpFieldOfView = 60.0;

// The projection and camera of a window of width x height; pick is the picking region in window
// pixels (x, y, size), or null.
inline void SetTopCamera(int width, int height, const double* pick = nullptr) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (pick) {
        GLint viewport[4] = {0, 0, width, height};
        gluPickMatrix(pick[0], pick[1], pick[2], pick[2], viewport);
    }
    const double aspect = static_cast<double>(width) / height;
    glOrtho(-kTopHalfSize * aspect, kTopHalfSize * aspect, -kTopHalfSize, kTopHalfSize, 1.0, 5000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(kTopCentreX, kTopCentreY, 2000.0, kTopCentreX, kTopCentreY, 0.0, 0.0, 1.0, 0.0);
}

inline void SetCloseUpCamera(KxEquipment& table, int width, int height) {
    KxPoint3D eye;
    KxPoint3D target;
    double factor = 1.0;
    int recordWidth = 0;
    int recordHeight = 0;
    table.GetCloseUpViewByKind(kxCloseUpViewKind, eye, target, factor, recordWidth, recordHeight);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kCloseUpFieldOfView, static_cast<double>(width) / height, 10.0, 5000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, 0.0, 0.0, 1.0);
}

// One white light from above, over the viewer's shoulder, as the workbench's room lights the bench.
inline void SetLight() {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE);
    const GLfloat position[] = {-300.0f, -800.0f, 2500.0f, 1.0f};
    const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat ambient[] = {0.6f, 0.6f, 0.6f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
}

// Where a world point shows in the current window.
inline std::array<double, 2> Project(double x, double y, double z) {
    GLdouble modelView[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx = 0;
    GLdouble wy = 0;
    GLdouble wz = 0;
    gluProject(x, y, z, modelView, projection, viewport, &wx, &wy, &wz);
    return {wx, wy};
}

} // namespace benchtest
