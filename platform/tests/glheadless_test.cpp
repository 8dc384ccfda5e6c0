// The headless GL context: fixed-function drawing, read-back, display lists and selection mode.
#include "platform/glheadless.h"
#include "testsupport/TestEnvironment.h"

#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <ostream>

namespace pf {
// GoogleTest finds this by argument-dependent lookup, so it has to stay in namespace pf, where
// HeadlessGL is declared. Without it a failing parameter is printed as a bare value instead of a
// name.
void PrintTo(HeadlessGL::Target target, std::ostream* out) {
    *out << (target == HeadlessGL::Target::Any ? "Any" : "FramebufferObject");
}
} // namespace pf

namespace {

// Keeps Mesa's shader cache out of the home folder.
::testing::Environment* const g_cacheDir =
    quortest::AddEnvironment(quortest::EnvironmentOptions("gltest").On(quortest::Platform::None));

using Pixel = std::array<GLubyte, 4>;
using Target = pf::HeadlessGL::Target;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Reads from whichever context is current, with y counted from the bottom row. One RGBA pixel is 4
// bytes, which fits the default pack alignment of 4, so nothing is written past the array.
Pixel ReadPixel(int x, int y) {
    Pixel p{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}

// Window coordinates: one unit is one pixel.
void PixelProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, 0, kHeight, -1, 1);
    // Leaves the modelview matrix selected, so that later matrix calls do not change the
    // projection.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// A triangle over the lower left and a square over the right of the target.
void DrawTriangle() {
    // The slanted edge runs where x + y = 30, so (5, 5) with a sum of 10 is well inside and (50,
    // 40) is far outside.
    glBegin(GL_TRIANGLES);
    glVertex2f(0, 0);
    glVertex2f(30, 0);
    glVertex2f(0, 30);
    glEnd();
}

// Covers x from 40 to 60 and y from 10 to 30: (50, 20) is its middle, while (50, 40) lies above it
// and stays background.
void DrawSquare() {
    glBegin(GL_QUADS);
    glVertex2f(40, 10);
    glVertex2f(60, 10);
    glVertex2f(60, 30);
    glVertex2f(40, 30);
    glEnd();
}

class HeadlessGLTest : public ::testing::TestWithParam<Target> {};

TEST_P(HeadlessGLTest, ClearsAndDrawsFromADisplayList) {
    pf::HeadlessGL gl(kWidth, kHeight, GetParam());
    EXPECT_EQ(gl.Width(), kWidth);
    EXPECT_EQ(gl.Height(), kHeight);
    // Only the explicit framebuffer object target promises the kind of surface; Any leaves the
    // choice to the class, so nothing is checked for it.
    if (GetParam() == Target::FramebufferObject) {
        EXPECT_FALSE(gl.UsesPbuffer());
    }
    // The test never calls glViewport, so these values must come from the context's own setup.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kWidth);
    EXPECT_EQ(viewport[3], kHeight);

    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    EXPECT_EQ(ReadPixel(50, 40), (Pixel{0, 0, 255, 255}));

    PixelProjection();
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    // The colour is recorded in the list with the vertices, so the red pixel below shows that both
    // were replayed. GL_COMPILE only records; nothing is drawn before glCallList.
    glColor3ub(255, 0, 0);
    DrawTriangle();
    glEndList();
    glCallList(list);
    glFinish();
    EXPECT_EQ(ReadPixel(5, 5), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(ReadPixel(50, 40), (Pixel{0, 0, 255, 255}));
    // GL keeps an error flag until it is read, so this one check covers the calls before it too.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(HeadlessGLTest, SelectionModeNamesThePickedPrimitive) {
    pf::HeadlessGL gl(kWidth, kHeight, GetParam());
    struct Pick {
        double x, y;
        int hits;
        GLuint name;
    };
    // Position, expected hit count and expected name: the triangle is 7, the square is 9, and the
    // last point touches neither.
    const Pick picks[] = {{5, 5, 1, 7}, {50, 20, 1, 9}, {50, 40, 0, 0}};
    for (const Pick& pick : picks) {
        GLuint buffer[64] = {};
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        // The buffer has to be set before selection mode is entered, or GL refuses the switch.
        glSelectBuffer(64, buffer);
        glRenderMode(GL_SELECT);
        glInitNames();
        // glLoadName replaces the top of the name stack and is an error on an empty one, so a
        // placeholder goes in first.
        glPushName(0);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The pick matrix must be multiplied in before glOrtho. It narrows the view to 2 by 2
        // pixels round the point, for (50, 20) x 49 to 51 and y 19 to 21, so only what crosses
        // that region counts as a hit.
        gluPickMatrix(pick.x, pick.y, 2, 2, viewport);
        glOrtho(0, kWidth, 0, kHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glLoadName(7);
        DrawTriangle();
        glLoadName(9);
        DrawSquare();
        // Leaving selection mode returns the number of hit records, or a negative number if the
        // buffer overflowed. A record holds the name count, the least and greatest depth, then the
        // names, hence index 3 for a single name.
        const GLint hits = glRenderMode(GL_RENDER);
        ASSERT_EQ(hits, pick.hits) << pick.x << "," << pick.y;
        if (hits == 1) {
            EXPECT_EQ(buffer[0], 1u); // one name on the stack
            EXPECT_EQ(buffer[3], pick.name);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, HeadlessGLTest, ::testing::Values(Target::Any, Target::FramebufferObject),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // suffixes.
                             return info.param == Target::Any ? "Any" : "FramebufferObject";
                         });

TEST(HeadlessGL, ContextsKeepTheirOwnTargets) {
    pf::HeadlessGL red(16, 16);
    pf::HeadlessGL green(8, 8, Target::FramebufferObject);
    red.MakeCurrent();
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    green.MakeCurrent();
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    // Both clears are done before either is read back, so a shared target would show green here.
    red.MakeCurrent();
    EXPECT_EQ(ReadPixel(3, 3), (Pixel{255, 0, 0, 255}));
    green.MakeCurrent();
    EXPECT_EQ(ReadPixel(3, 3), (Pixel{0, 255, 0, 255}));
    green.Release();
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
}

TEST(HeadlessGL, EmptySizeIsRefusedWithTheEglError) {
    // The cases cover zero in either dimension and negative sizes. The constructor itself must
    // throw, so reaching the line after it is a failure.
    for (const auto& [width, height] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-1, -1}}) {
        try {
            pf::HeadlessGL gl(width, height);
            ADD_FAILURE() << width << "x" << height << " was accepted";
        } catch (const pf::HeadlessGLError& e) {
            EXPECT_EQ(e.EglError(), EGL_BAD_PARAMETER);
            EXPECT_NE(std::string(e.what()).find("0x300C"), std::string::npos) << e.what();
        }
    }
}

} // namespace
