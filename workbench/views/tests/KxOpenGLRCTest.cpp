/*
 * Checks the GL context of a view through real GL state and real pixels. The fixture shows a fresh
 * 320 by 240 view before each of its tests, so that a context exists to examine. Camera tests let
 * the context load its matrices, read them back and compute where world points land; the overlay
 * and sharing tests grab the drawn picture instead. Direct GL calls need the right context to be
 * current, so the tests make it current first.
 */
#include "testsupport/Waits.h"
#include "workbench/views/tests/ViewsTestSupport.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QScreen>
#include <QTest>

#include <GL/glu.h>

#include <array>
#include <cstdlib>

namespace {

class KxOpenGLRCTest : public testing::Test {
protected:
    // Project and the aspect expected of the new camera both rely on this size.
    void SetUp() override { ShowAndWait(view, 320, 240); }

    KxOpenGLRC& Context() { return *view.GetRenderingContext(); }

    // Where a world point lands in the view, in pixels from the top left.
    std::array<double, 2> Project(const KxPoint3D& point) {
        // The matrices are loaded into the current context and read back from it, so the view's
        // must be current first. It is still current on return.
        view.makeCurrent();
        // Fixes the viewport, so the results are in 320 by 240 pixels whatever was drawn before.
        glViewport(0, 0, 320, 240);
        Context().ApplyProjection();
        Context().ApplyModelView();
        std::array<GLdouble, 16> model{}, projection{};
        std::array<GLint, 4> viewport{};
        glGetDoublev(GL_MODELVIEW_MATRIX, model.data());
        glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
        glGetIntegerv(GL_VIEWPORT, viewport.data());
        GLdouble x = 0, y = 0, z = 0;
        gluProject(point.x, point.y, point.z, model.data(), projection.data(), viewport.data(), &x, &y, &z);
        // GL counts window rows from the bottom, so the height is turned round: a point at 180
        // from the bottom comes out at 240 - 180 = 60 from the top.
        return {x, viewport[3] - y};
    }

    SceneView view;
};

TEST_F(KxOpenGLRCTest, WindowGetsASharedContextWithItsInitialStateAndCamera) {
    // The program was prepared without hardware acceleration.
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    // A variable that is not set gives null, which this comparison reports as a failure.
    EXPECT_STREQ(std::getenv("LIBGL_ALWAYS_SOFTWARE"), "1");
    const HGLRC context = Context().GetContext();
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(QOpenGLContext::areSharing(context, QOpenGLContext::globalShareContext()));
    EXPECT_GE(view.settingsApplied, 1);
    EXPECT_EQ(context->format().profile(), QSurfaceFormat::CompatibilityProfile);

    view.makeCurrent();
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    std::array<GLfloat, 4> clear{};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.data());
    // White, with an alpha of 0.
    EXPECT_EQ(clear, (std::array<GLfloat, 4>{1, 1, 1, 0}));

    const KxCamera& camera = Context().GetCamera();
    EXPECT_DOUBLE_EQ(camera.GetFieldOfView(), 45.0);
    // The eye is 3000 short of the target along y, so the camera looks towards +y and the target
    // lies between the near plane at 100 and the far one at 10000.
    EXPECT_NEAR(camera.GetEye().y, 2000.0, 1e-9);
    EXPECT_NEAR(camera.GetTarget().y, 5000.0, 1e-9);
    double nearPlane, farPlane;
    camera.GetNearFar(&nearPlane, &farPlane);
    EXPECT_EQ(nearPlane, 100.0);
    EXPECT_EQ(farPlane, 10000.0);
    EXPECT_DOUBLE_EQ(camera.GetAspect(), 320.0 / 240.0);
}

TEST_F(KxOpenGLRCTest, PixelFormatSuitsTheScreen) {
    const std::vector<KxPixelFormat> formats = KxDescribePixelFormats();
    ASSERT_FALSE(formats.empty());
    const int index =
        KxOpenGLRC::SelectPixelFormat(formats, KxChoosePixelFormat(formats, KxOpenGLRC::PixelFormatRequest()),
                                      view.screen()->depth(), true);
    // Indices count from 1, so the entry is at index - 1. The test must stop here on 0, which
    // would otherwise read outside the list.
    ASSERT_GT(index, 0);
    const KxPixelFormat& chosen = formats[static_cast<size_t>(index - 1)];
    EXPECT_EQ(chosen.colorBits, view.screen()->depth());
    EXPECT_TRUE(chosen.flags & PFD_DOUBLEBUFFER);
    EXPECT_EQ(view.format().swapBehavior(), QSurfaceFormat::DoubleBuffer);
    // The request is a minimum, so the surface may get more depth bits than the chosen format
    // names.
    EXPECT_GE(view.format().depthBufferSize(), chosen.depthBits);
}

// With no context current there is nothing to save and return to. BeginDraw has to fail without
// leaving a pass open, which IsDrawing confirms.
TEST_F(KxOpenGLRCTest, NothingIsDrawnWithoutACurrentContext) {
    view.doneCurrent();
    ASSERT_EQ(QOpenGLContext::currentContext(), nullptr);
    EXPECT_FALSE(Context().BeginDraw(nullptr, nullptr));
    EXPECT_FALSE(Context().IsDrawing());
    EXPECT_FALSE(Context().SaveCurrentContexts());
}

TEST_F(KxOpenGLRCTest, NestedPassesAreRefusedAndThePreviousContextComesBack) {
    SceneView other;
    ShowAndWait(other, 100, 100);
    // Another view's context is current at the start, so that going back to it can be told from
    // simply staying in the context under test.
    other.makeCurrent();
    const HGLRC before = QOpenGLContext::currentContext();

    ASSERT_TRUE(Context().BeginDraw(nullptr, nullptr));
    EXPECT_EQ(QOpenGLContext::currentContext(), Context().GetContext());
    EXPECT_TRUE(Context().IsDrawing());
    // A second BeginDraw inside the pass fails and must not disturb the first, whose EndDraw still
    // succeeds and restores the other view's context.
    EXPECT_FALSE(Context().BeginDraw(nullptr, nullptr));
    EXPECT_FALSE(Context().SaveCurrentContexts());
    EXPECT_TRUE(Context().EndDraw(nullptr, nullptr));
    EXPECT_FALSE(Context().IsDrawing());
    EXPECT_EQ(QOpenGLContext::currentContext(), before);

    // A new pass after the old one has ended shows that the refused calls left nothing behind that
    // blocks drawing.
    EXPECT_TRUE(Context().BeginDraw(nullptr, nullptr));
    EXPECT_TRUE(Context().EndDraw(nullptr, nullptr));
}

TEST_F(KxOpenGLRCTest, ResizeSetsTheAspectUnlessThereIsNoHeight) {
    view.resize(300, 200);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view.grabFramebuffer().size() == QSize(300, 200); }, quortest::kWaitMs));
    EXPECT_DOUBLE_EQ(Context().GetCamera().GetAspect(), 1.5);
    // A height of 0 would mean a division by zero, so both calls must leave the aspect of 300 /
    // 200 = 1.5 alone.
    Context().SetAspect(0, 0);
    Context().SetAspect(100, 0);
    EXPECT_DOUBLE_EQ(Context().GetCamera().GetAspect(), 1.5);
}

TEST_F(KxOpenGLRCTest, ProjectionLooksAtTheTargetWithZUpAndZoomNarrows) {
    KxCamera& camera = Context().GetCamera();
    // Matches the viewport that Project sets, so that the picture is not stretched.
    camera.SetAspect(320.0 / 240.0);
    const KxPoint3D target = camera.GetTarget();
    const auto centre = Project(target);
    // GL keeps its matrices in single precision.
    EXPECT_NEAR(centre[0], 160.0, 1e-3);
    EXPECT_NEAR(centre[1], 120.0, 1e-3);
    const auto above = Project(target.Plus(KxPoint3D(0, 0, 100, 0)));
    // Rows count downwards, so a point higher in z has the smaller value. The margin of 5 pixels
    // rules out a mere rounding difference.
    EXPECT_LT(above[1], centre[1] - 5);
    EXPECT_NEAR(above[0], 160.0, 1e-3);
    const auto right = Project(target.Plus(KxPoint3D(100, 0, 0, 0)));
    // Looking along +y with z up, +x runs to the right of the centre at 160.
    EXPECT_GT(right[0], 165.0);

    camera.SetZoom(2.0);
    const auto zoomed = Project(target.Plus(KxPoint3D(100, 0, 0, 0)));
    // Zoom scales distances from the centre, not positions: a point at column 170 would move to
    // 180 at zoom 2, 20 away instead of 10.
    EXPECT_NEAR(zoomed[0] - 160.0, 2.0 * (right[0] - 160.0), 1e-3);
    // Put back so that the azimuth check below depends on the turn alone.
    camera.SetZoom(1.0);

    // Turned to azimuth 90 the camera looks along −x: +y now runs to the right.
    camera.SetAzimuth(90.0);
    const auto turned = Project(target.Plus(KxPoint3D(0, 100, 0, 0)));
    EXPECT_GT(turned[0], 165.0);
}

TEST_F(KxOpenGLRCTest, OverlayDrawsInClientPixelsFromTheTopLeft) {
    // With y downwards a face turned to the viewer runs clockwise through these coordinates.
    view.overlay = [] {
        glColor3ub(255, 0, 0);
        glBegin(GL_QUADS);
        glVertex2i(0, 0);
        glVertex2i(0, 20);
        glVertex2i(40, 20);
        glVertex2i(40, 0);
        glEnd();
    };
    // The quad covers columns 0 to 40 and rows 0 to 20. The point (10, 10) is inside, (10, 30)
    // below it and (50, 10) to its right, both showing the white background. Were y counted from
    // the bottom, the quad would lie in the lower corner and (10, 10) would be white.
    const QImage image = Grab(view);
    EXPECT_EQ(image.pixelColor(10, 10), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(10, 30), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(50, 10), QColor(255, 255, 255));
}

// Only the list's number passes from one view to the other, so the colour can appear only if both
// contexts share their lists. Each list is built with its own view's context current, and both
// directions are tried.
TEST(KxOpenGLRCSharing, TwoViewsShareOneDisplayList) {
    SceneView first, second;
    ShowAndWait(first, 160, 120);
    ShowAndWait(second, 160, 120);
    first.makeCurrent();
    const GLuint list = MakeFillList(QColor(0, 0, 255));
    first.doneCurrent();
    second.draw = [list](int) { glCallList(list); };
    const QColor seen = Grab(second).pixelColor(80, 60);
    EXPECT_EQ(seen, QColor(0, 0, 255)) << Describe(seen);

    // And back: a list built in the second view draws in the first.
    second.makeCurrent();
    const GLuint green = MakeFillList(QColor(0, 255, 0));
    second.doneCurrent();
    first.draw = [green](int) { glCallList(green); };
    EXPECT_EQ(Grab(first).pixelColor(80, 60), QColor(0, 255, 0));
}

} // namespace
