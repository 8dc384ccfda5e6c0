#include "workbench/views/tests/ViewsTestSupport.h"
#include "testsupport/Waits.h"
#include "workbench/views/tests/GLWindowEnvironment.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>

namespace {

// These tests read their windows' pixels off the screen and wait for their window to be active: on
// a server shared with other tests, another test's window can cover the pixels or take the focus.
const testing::Environment* const environment = AddGLWindowEnvironment("views_gl_test");

} // namespace

void ShowAndWait(QWidget& window, int width, int height) {
    window.resize(width, height);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, quortest::kWaitMs));
}

namespace {
// The window shows its framebuffer opaque: the alpha the scene leaves (0 where only the clear colour
// is) plays no part.
QImage Opaque(QImage image) {
    const QImage::Format format =
        image.format() == QImage::Format_RGBA8888 || image.format() == QImage::Format_RGBA8888_Premultiplied
            ? QImage::Format_RGBX8888
            : QImage::Format_RGB32;
    image.reinterpretAsFormat(format);
    return image;
}
} // namespace

QImage Grab(KxOpenGLView& view) {
    return Opaque(view.grabFramebuffer());
}

QImage Grab(KxOpenGLDlg& dialog) {
    return Opaque(dialog.GetSurface()->grabFramebuffer());
}

GLuint MakeFillList(const QColor& colour) {
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor3ub(static_cast<GLubyte>(colour.red()), static_cast<GLubyte>(colour.green()),
               static_cast<GLubyte>(colour.blue()));
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    glEndList();
    return list;
}

bool Near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string Describe(const QColor& colour) {
    return "(" + std::to_string(colour.red()) + ", " + std::to_string(colour.green()) + ", " +
           std::to_string(colour.blue()) + ")";
}
