// The cylinder drawn in a headless OpenGL context and picked as the 3-D view picks: the ports by
// their names, the fittings under them by none, the rod sliding out with its extension, and the
// name plate only while the rod is free.
#include "CylinderTestSupport.h"

#include "platform/glheadless.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <vector>

namespace cyltest {
namespace {

constexpr int kSize = 400;
constexpr double kHalfSize = 250.0;
constexpr GLuint kDocumentIndex = 7;
constexpr GLuint kRodEndPort = 1;
constexpr GLuint kCapEndPort = 2;
constexpr GLuint kRod = 3;
constexpr int kPickingMode = 1;

using Names = std::vector<GLuint>;

struct View {
    std::array<double, 3> eye;
    std::array<double, 3> up;
};
const View kTop{{0, 0, 2000}, {0, 1, 0}};
const View kFront{{0, -2000, 0}, {0, 0, 1}};

void SetCamera(const View& view, const double* pick = nullptr) {
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (pick) {
        GLint viewport[4] = {0, 0, kSize, kSize};
        gluPickMatrix(pick[0], pick[1], pick[2], pick[2], viewport);
    }
    glOrtho(-kHalfSize, kHalfSize, -kHalfSize, kHalfSize, 1.0, 10000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(view.eye[0], view.eye[1], view.eye[2], 0, 0, 0, view.up[0], view.up[1], view.up[2]);
}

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
    Names Pick(const View& view, const KxPoint3D& point) {
        SetCamera(view);
        GLdouble modelView[16];
        GLdouble projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLdouble x = 0, y = 0, z = 0;
        gluProject(point.x, point.y, point.z, modelView, projection, viewport, &x, &y, &z);
        std::array<GLuint, 1024> buffer{};
        glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
        glRenderMode(GL_SELECT);
        glInitNames();
        const double region[] = {x, y, 3.0};
        SetCamera(view, region);
        glPushName(kDocumentIndex);
        m_cylinder.component.Draw(kPickingMode);
        glPopName();
        const GLint hits = glRenderMode(GL_RENDER);
        Names nearest;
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
