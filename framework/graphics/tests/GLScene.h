// How the drawing tests and render tools of the equipment look at a scene in a headless OpenGL
// context: an orthographic camera or a close-up record's perspective one, one white light as the
// workbench's room gives, where a world point shows, and picking as the 3-D view picks.
#pragma once

#include "framework/core/KxPoint3D.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <functional>
#include <limits>
#include <vector>

// An orthographic view: eye, target and up, half the height of what is seen (the width follows the
// window's aspect), and the depth range.
struct OrthoView {
    std::array<double, 3> eye;
    std::array<double, 3> target;
    std::array<double, 3> up;
    double halfSize;
    double nearPlane;
    double farPlane;
};

// A close-up window's lens: its vertical field of view in degrees and its depth range.
struct CloseUpLens {
    double fieldOfView;
    double nearPlane;
    double farPlane;
};

// The projection and camera of a window of width x height; pick is the picking region in window
// pixels (x, y, size), or null.
inline void SetOrthoCamera(const OrthoView& view, int width, int height, const double* pick = nullptr) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (pick) {
        GLint viewport[4] = {0, 0, width, height};
        gluPickMatrix(pick[0], pick[1], pick[2], pick[2], viewport);
    }
    const double aspect = static_cast<double>(width) / height;
    glOrtho(-view.halfSize * aspect, view.halfSize * aspect, -view.halfSize, view.halfSize, view.nearPlane,
            view.farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(view.eye[0], view.eye[1], view.eye[2], view.target[0], view.target[1], view.target[2],
              view.up[0], view.up[1], view.up[2]);
}

// Through one of the close-up records (kind) of a model or of its component, as the workbench's
// close-up window looks: from the record's eye at its target, the workbench's up being +z.
template <class Equipment>
void SetCloseUpCamera(Equipment& equipment, int kind, const CloseUpLens& lens, int width, int height) {
    KxPoint3D eye;
    KxPoint3D target;
    double factor = 1.0;
    int recordWidth = 0;
    int recordHeight = 0;
    equipment.GetCloseUpViewByKind(kind, eye, target, factor, recordWidth, recordHeight);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(lens.fieldOfView, static_cast<double>(width) / height, lens.nearPlane, lens.farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, 0.0, 0.0, 1.0);
}

// One white light at a point, over a grey ambient, as the workbench's room lights the equipment.
inline void SetRoomLight(const std::array<GLfloat, 3>& at) {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE);
    const GLfloat position[] = {at[0], at[1], at[2], 1.0f};
    const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat ambient[] = {0.6f, 0.6f, 0.6f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
}

// The room's light over the viewer's shoulder of an orthographic view: to the viewer's left and high
// above the eye.
inline void SetShoulderLight(const OrthoView& view) {
    SetRoomLight({static_cast<GLfloat>(view.eye[0] - 600.0), static_cast<GLfloat>(view.eye[1]),
                  static_cast<GLfloat>(view.eye[2] + 1500.0)});
}

// Where a world point shows in the current window.
inline std::array<double, 2> ProjectToWindow(const KxPoint3D& point) {
    GLdouble modelView[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx = 0;
    GLdouble wy = 0;
    GLdouble wz = 0;
    gluProject(point.x, point.y, point.z, modelView, projection, viewport, &wx, &wy, &wz);
    return {wx, wy};
}

// The colour of the current window where a world point shows.
inline std::array<int, 3> PixelAtPoint(const KxPoint3D& point) {
    const auto [wx, wy] = ProjectToWindow(point);
    std::array<GLubyte, 4> p{};
    glReadPixels(static_cast<GLint>(wx), static_cast<GLint>(wy), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return {p[0], p[1], p[2]};
}

// As the 3-D view picks: the name stack of the nearest hit three pixels around where a world point
// shows, under the document index the view pushes before it draws a top-level component; empty when
// nothing is there. camera sets the projection and camera, narrowed to the picking region it is
// given (x, y, size in window pixels) when that is not null.
inline std::vector<GLuint> PickNearest(const KxPoint3D& point, GLuint documentIndex,
                                       const std::function<void(const double* pick)>& camera,
                                       const std::function<void()>& draw) {
    camera(nullptr);
    const auto [x, y] = ProjectToWindow(point);
    std::array<GLuint, 1024> buffer{};
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    const double region[] = {x, y, 3.0};
    camera(region);
    glPushName(documentIndex);
    draw();
    glPopName();
    const GLint hits = glRenderMode(GL_RENDER);
    std::vector<GLuint> nearest;
    GLuint nearestDepth = std::numeric_limits<GLuint>::max();
    const GLuint* record = buffer.data();
    for (GLint hit = 0; hit < hits; ++hit) {
        const GLuint count = record[0];
        if (record[1] <= nearestDepth) {
            nearestDepth = record[1];
            nearest.assign(record + 3, record + 3 + count);
        }
        record += 3 + count;
    }
    return nearest;
}
