// The cylinder drawn in a headless OpenGL context and picked as the 3-D view picks: the ports by
// their names, the fittings under them by none, the rod sliding out with its extension, and the
// name plate only while the rod is free.
#include "CylinderTestSupport.h"

#include "framework/graphics/tests/GLScene.h"
#include "platform/glheadless.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace cyltest {
namespace {

constexpr int kSize = 400;
constexpr GLuint kDocumentIndex = 7;
constexpr GLuint kRodEndPort = 1;
constexpr GLuint kCapEndPort = 2;
constexpr GLuint kRod = 3;
constexpr int kPickingMode = 1;

using Names = std::vector<GLuint>;

// From above and from the front, at the cylinder's origin.
constexpr OrthoView kTop{{0, 0, 2000}, {0, 0, 0}, {0, 1, 0}, 250.0, 1.0, 10000.0};
constexpr OrthoView kFront{{0, -2000, 0}, {0, 0, 0}, {0, 0, 1}, 250.0, 1.0, 10000.0};

class CylinderDrawing : public ::testing::TestWithParam<const Bore*> {
protected:
    void SetUp() override {
        m_gl = std::make_unique<pf::HeadlessGL>(kSize, kSize);
        glEnable(GL_DEPTH_TEST);
    }
    void TearDown() override {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        m_cylinder.component.DisconnectAll();
    }

    // The name stack of the nearest hit at a point of the cylinder's frame; empty when nothing is
    // there.
    Names Pick(const OrthoView& view, const KxPoint3D& point) {
        return PickNearest(
            point, kDocumentIndex, [&](const double* pick) { SetOrthoCamera(view, kSize, kSize, pick); },
            [&] { m_cylinder.component.Draw(kPickingMode); });
    }
    const KxCylinderData& data() const { return GetParam()->data; }

    std::unique_ptr<pf::HeadlessGL> m_gl;
    InProcess<KxCylinderModel> m_cylinder = MakeCylinder(*GetParam());
};

TEST_P(CylinderDrawing, ThePortsAnswerTheirNamesAndTheFittingsUnderThemNone) {
    EXPECT_EQ(Pick(kTop, KxPoint3D(data().rodEndPortX, 7.8, 0, 1)), (Names{kDocumentIndex, kRodEndPort}));
    EXPECT_EQ(Pick(kTop, KxPoint3D(data().capEndPortX, 7.8, 0, 1)), (Names{kDocumentIndex, kCapEndPort}));
    // From the front, the fitting shows between the head and the port's nut.
    EXPECT_EQ(Pick(kFront, KxPoint3D(data().rodEndPortX, 0, 70, 1)), Names{kDocumentIndex});
    EXPECT_EQ(Pick(kFront, KxPoint3D(data().capEndPortX, 0, 70, 1)), Names{kDocumentIndex});
    EXPECT_EQ(Pick(kFront, KxPoint3D(data().rodEndPortX, 0, 80, 1)), (Names{kDocumentIndex, kRodEndPort}));
}

TEST_P(CylinderDrawing, TheRodIsDrawnAtItsExtension) {
    const KxPoint3D beyondTheRetractedRod(140, 8.2, 0, 1);
    EXPECT_TRUE(Pick(kTop, beyondTheRetractedRod).empty());
    m_cylinder.model->GetRod().SetValue(17, 50.0);
    EXPECT_EQ(Pick(kTop, beyondTheRetractedRod), (Names{kDocumentIndex, kRod}));
}

TEST_P(CylinderDrawing, TheNamePlateIsDrawnOnlyWhileTheRodIsFree) {
    const KxPoint3D onThePlate(-60, 40, 0, 1);
    EXPECT_EQ(Pick(kTop, onThePlate), Names{kDocumentIndex});
    InProcess<FakeCarrier> loadDevice = Make<FakeCarrier>("KxH486", 4);
    Link(*m_cylinder.model, m_cylinder.component, 3, *loadDevice.model, loadDevice.component, 1);
    EXPECT_TRUE(Pick(kTop, onThePlate).empty());
}

INSTANTIATE_TEST_SUITE_P(Bores, CylinderDrawing, ::testing::Values(&kH447, &kH444),
                         [](const auto& info) { return std::string(info.param->name); });

} // namespace
} // namespace cyltest
