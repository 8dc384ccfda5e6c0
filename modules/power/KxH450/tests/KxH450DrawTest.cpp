// The hydraulic motor drawn in a headless OpenGL context: its ports and its flywheel picked by their
// names, the body by none, and the flywheel's face picture turning with the wheel.
#include "KxFlyWheel.h"
#include "MotorTestSupport.h"

#include "framework/graphics/tests/GLScene.h"
#include "framework/graphics/tests/GLTestSupport.h"
#include "framework/graphics/tests/RenderTool.h"
#include "framework/parts/KxTerminalHydM.h"
#include "platform/glheadless.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace motortest {
namespace {

constexpr int kSize = 400;
// The document index the view pushes before it draws a top-level component.
constexpr GLuint kDocumentIndex = 6;
constexpr double kPi = 3.141592653589793;

using Names = std::vector<GLuint>;

// From above, and from the front onto the flywheel's face (the wheel's axis, in the motor's frame).
constexpr OrthoView kTopView{{0, 0, 3000}, {0, 0, 0}, {0, 1, 0}, 150, 1.0, 10000.0};
constexpr OrthoView kFaceView{{8, -3000, 95.5}, {8, 0, 95.5}, {0, 0, 1}, 80, 1.0, 10000.0};

testing::Environment* const g_cache =
    quortest::AddEnvironment(quortest::EnvironmentOptions("motor-draw").On(quortest::Platform::None));

class MotorDrawing : public testing::Test {
protected:
    void SetUp() override {
        m_gl = std::make_unique<pf::HeadlessGL>(kSize, kSize);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
    }
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

    // The name stack of the nearest hit where a point of the motor shows from above.
    Names Pick(const KxPoint3D& at, int mode) {
        return PickNearest(
            at, kDocumentIndex, [](const double* pick) { SetOrthoCamera(kTopView, kSize, kSize, pick); },
            [&] { m_motor.component.Draw(mode); });
    }

    // The middle of the red mark on the flywheel's face, as an angle about the wheel's centre in the
    // window, counter-clockwise from straight up; none when the mark does not show.
    std::optional<double> MarkAngle(double rotation) {
        m_motor.model->GetFlyWheel().SetRotation(rotation);
        const QImage picture = rendertool::Render(kSize, kFaceView, [&] { m_motor.component.Draw(0); });
        const auto [cx, cy] = ProjectToWindow(KxPoint3D(8.0, -90.0, 95.5, 1.0));
        double sx = 0.0, sy = 0.0;
        int count = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const QRgb p = picture.pixel(x, kSize - 1 - y);
                if (qRed(p) > 100 && qRed(p) > 3 * qGreen(p) && qRed(p) > 3 * qBlue(p)) {
                    sx += x - cx;
                    sy += y - cy;
                    ++count;
                }
            }
        if (count < 10) return std::nullopt;
        return std::atan2(-sx, sy) * 180.0 / kPi;
    }

    std::unique_ptr<pf::HeadlessGL> m_gl;
    Motor m_motor;
};

// Each port answers its own number and the flywheel its own in every picking pass; the body answers
// the motor itself.
TEST_F(MotorDrawing, PortsAndFlywheelArePickedByTheirNumbers) {
    const KxPoint3D portA = m_motor.model->GetPort(KxH450::portA).GetPosition();
    const KxPoint3D portB = m_motor.model->GetPort(KxH450::portB).GetPosition();
    for (int mode : {1, 2, 3}) {
        EXPECT_EQ(Pick(portA, mode), (Names{kDocumentIndex, 1})) << mode;
        EXPECT_EQ(Pick(portB, mode), (Names{kDocumentIndex, 2})) << mode;
        EXPECT_EQ(Pick(KxPoint3D(8.0, -75.0, 150.0, 1.0), mode), (Names{kDocumentIndex, 4})) << "flywheel";
        EXPECT_EQ(Pick(KxPoint3D(8.0, 20.0, 131.0, 1.0), mode), Names{kDocumentIndex}) << "body";
    }
}

// The picture is on the face from the first draw, and turns with the wheel's rotation: a quarter turn
// moves the mark a quarter of the way round, half a turn to the other side.
TEST_F(MotorDrawing, TheFacePictureTurnsWithTheWheel) {
    const std::optional<double> start = MarkAngle(0.0);
    ASSERT_TRUE(start) << "the red mark does not show";
    EXPECT_TRUE(m_motor.model->GetFlyWheel().GetFace().IsTextured());
    for (double turn : {90.0, 180.0, -90.0}) {
        const std::optional<double> turned = MarkAngle(turn);
        ASSERT_TRUE(turned) << turn;
        const double moved = std::remainder(*turned - *start, 360.0);
        EXPECT_NEAR(std::fabs(moved), std::fabs(turn), 3.0) << turn;
    }
    const std::optional<double> quarter = MarkAngle(90.0);
    const std::optional<double> back = MarkAngle(-90.0);
    ASSERT_TRUE(quarter && back);
    EXPECT_NEAR(std::fabs(std::remainder(*quarter - *back, 360.0)), 180.0, 3.0) << "opposite ways";
}

} // namespace
} // namespace motortest
