// The hose drawn in a headless OpenGL context, seen from the side: what the picking passes name, the
// plain line that stands in for the tube while an end is dragged, and the frame it is drawn in.
#include "HoseTestSupport.h"

#include "platform/glheadless.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <vector>

namespace {

using hosetest::Board;
using hosetest::MakeComponent;
using Names = std::vector<GLuint>;

constexpr GLuint kDocumentIndex = 4;
// The hose is the board's first child, after its two ports.
constexpr GLuint kHosePart = 3;
constexpr int kPickingMode = 1;

class KxH495HoseDrawTest : public hosetest::RegistryTest {
protected:
    static constexpr int kSize = 500;

    void SetUp() override {
        RegistryTest::SetUp();
        m_gl = std::make_unique<pf::HeadlessGL>(kSize, kSize);
        glViewport(0, 0, kSize, kSize);
        m_board = MakeComponent(board);
        m_hose = MakeComponent(hose);
        m_hose.AttachToParent(kxParentLink, 1, m_board);
        m_hose.AttachToParent(kxWeakLink, 2, m_board);
    }
    void TearDown() override {
        std::string answer;
        m_hose.PrepareDelete(answer);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        m_gl.reset();
        RegistryTest::TearDown();
    }

    // World x across the picture and world z up it, one unit a pixel, x from -100 and z from -100.
    static void SideView() {
        glMatrixMode(GL_PROJECTION);
        glOrtho(-100, kSize - 100, -100, kSize - 100, -2000, 2000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotated(-90, 1, 0, 0);
    }
    // The deepest name stack hit at the world point (x, z).
    Names Pick(KxCOMObject& component, double x, double z) {
        std::array<GLuint, 256> buffer{};
        glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
        glRenderMode(GL_SELECT);
        glInitNames();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        gluPickMatrix(x + 100, z + 100, 3, 3, viewport);
        SideView();
        glPushName(kDocumentIndex);
        component.Draw(kPickingMode);
        glPopName();
        const GLint hits = glRenderMode(GL_RENDER);
        Names deepest;
        const GLuint* record = buffer.data();
        for (GLint hit = 0; hit < hits; ++hit) {
            const GLuint count = record[0];
            if (count > deepest.size()) deepest.assign(record + 3, record + 3 + count);
            record += 3 + count;
        }
        return deepest;
    }

    std::unique_ptr<pf::HeadlessGL> m_gl;
    Board* board = nullptr;
    KxH495Hose* hose = nullptr;
    KxCOMObject m_board;
    KxCOMObject m_hose;
};

TEST_F(KxH495HoseDrawTest, EndsArePickedByTheirNumbersAndTheTubeAsTheHoseItself) {
    const KxPoint3D middle = hose->Tube().GetMiddlePoint();
    ASSERT_GT(middle.z, 80.0) << "the tube arcs up between two upright ports";
    struct Case {
        double x, z;
        Names names;
    };
    const Case cases[] = {
        {0, 10, {kDocumentIndex, kHosePart, 1}},
        {300, 40, {kDocumentIndex, kHosePart, 2}},
        {middle.x, middle.z, {kDocumentIndex, kHosePart}},
        {middle.x, 57.5, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pick(m_board, c.x, c.z), c.names) << c.x << " " << c.z;
}

TEST_F(KxH495HoseDrawTest, WhileAnEndIsDraggedAStraightLineStandsInForTheTube) {
    const KxPoint3D middle = hose->Tube().GetMiddlePoint();
    std::string action;
    m_hose.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), hosetest::Path({0, 2}), action, 0);
    m_hose.OnMouseMove(0, POINT{0, 0}, KxPoint3D(300, 0, 0, 1));
    ASSERT_TRUE(hose->GetLinkFlags() & KxLink::dragging);
    // From sleeve top to sleeve top.
    EXPECT_EQ(Pick(m_board, 150, 57.5), (Names{kDocumentIndex, kHosePart}));
    EXPECT_EQ(Pick(m_board, middle.x, middle.z), Names{});
}

TEST_F(KxH495HoseDrawTest, AHoseWithoutParentIsDrawnInTheWorldsFrameWhateverTheViewHolds) {
    KxH495Hose* loose = nullptr;
    KxCOMObject component = MakeComponent(loose);
    loose->UpdateGeometry(0, KxPoint3D(0, 0, 0, 1), KxPoint3D(0, 0, 1, 0));
    loose->UpdateGeometry(1, KxPoint3D(300, 0, 0, 1), KxPoint3D(0, 0, 1, 0));
    std::array<GLuint, 64> buffer{};
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Only the picture's middle, where the world's origin lies in the identity frame.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    gluPickMatrix(kSize / 2.0, kSize / 2.0, 3, 3, viewport);
    glOrtho(-250, 250, -250, 250, -2000, 2000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(5000, 5000, 0);
    double before[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, before);
    glPushName(kDocumentIndex);
    component.Draw(kPickingMode);
    glPopName();
    EXPECT_GE(glRenderMode(GL_RENDER), 1) << "end 0 at the origin is hit";
    double after[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(after[i], before[i]) << "the view's matrix is left as it was";
}

} // namespace
