#include "workbench/views/tests/ViewsTestSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>

namespace {

// The program's own preparation, then the application; Mesa's and Qt's caches in a private folder.
class QtEnvironment : public testing::Environment {
public:
    void SetUp() override {
        m_folder = std::make_unique<QTemporaryDir>();
        const std::string folder = m_folder->path().toStdString();
        setenv("XDG_CACHE_HOME", folder.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        KxOpenGLRC::PrepareProgram(FALSE);
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override {
        m_app.reset();
        m_folder.reset();
    }

private:
    int m_argc = 1;
    char m_name[16] = "views_gl_test";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QApplication> m_app;
};

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

void ShowAndWait(QWidget& window, int width, int height) {
    window.resize(width, height);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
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
