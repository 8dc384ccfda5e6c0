// Drawing in a headless OpenGL context: display lists in full and low detail, rebuilt only after a
// graphic change; the selection look; pick names of parts and mounted children in the picking passes.
#include "DispatchEquipment.h"
#include "ProtocolComponents.h"
#include "framework/graphics/tests/GLTestSupport.h"
#include "platform/glheadless.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace {

// The initialiser registers the environment before main runs the tests. The OpenGL context is not
// part of it; each test creates its own in SetUp.
testing::Environment* const g_cache =
    quortest::AddEnvironment(quortest::EnvironmentOptions("equipdraw").On(quortest::Platform::None));

using Names = std::vector<GLuint>;

// Red and green tell the two display lists apart: the body is red in mode 0 and green in mode 4.
// Black is the cleared background.
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
// The document index the view pushes before it draws a top-level component.
constexpr GLuint kDocumentIndex = 4;

// One unit is one pixel with the origin at the lower left, so positions in the scene can be read
// directly as window points. The mounted equipment sits at (100, 100), so a point of its body is
// the carrier's shifted by 100: (30, 30) becomes (130, 130).
class KxEquipmentDrawTest : public testing::Test {
protected:
    static constexpr int kSize = 200;

    void SetUp() override {
        // The context has to exist before the first gl call.
        m_gl = std::make_unique<pf::HeadlessGL>(kSize, kSize);
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kSize, 0, kSize, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
        m_carrier.model->SetPositionXYZ(0, 0, 0);
        m_mounted.model->SetPositionXYZ(100, 100, 0);
        m_mounted.component.AttachToParent(kxParentLink, -1, m_carrier.component);
    }
    void TearDown() override {
        m_carrier.component.RemoveLink(kxChildLink, m_mounted.component);
        m_mounted.component.RemoveLink(kxParentLink, m_carrier.component);
        // The error flag stays set until it is read, so this catches a bad gl call made earlier in
        // the test.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    void DrawScene(int mode) {
        glClear(GL_COLOR_BUFFER_BIT);
        // Fill mode is set for each scene, so the wire-frame look of a selected equipment cannot
        // carry over from an earlier draw.
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        m_carrier.component.Draw(mode);
    }

    static Rgb Pixel(int x, int y) {
        std::array<GLubyte, 4> p{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return {p[0], p[1], p[2]};
    }

    // The name stack of the hit around window point (x, y) in a selection pass of mode; empty when
    // nothing is hit.
    Names Pick(int x, int y, int mode) {
        std::array<GLuint, 256> buffer{};
        // OpenGL needs the selection buffer before it enters selection mode, and it ignores name
        // stack calls outside that mode, so this order is fixed.
        glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
        glRenderMode(GL_SELECT);
        glInitNames();
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        // The pick matrix goes before the projection and enlarges the 2 by 2 pixel area around the
        // point to the whole view; only what touches that area counts as a hit.
        gluPickMatrix(x, y, 2, 2, viewport);
        glOrtho(0, kSize, 0, kSize, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glPushName(kDocumentIndex);
        m_carrier.component.Draw(mode);
        glPopName();
        // Leaving selection mode completes the buffer and returns the number of hits, so the
        // records can be read only after this call.
        const GLint hits = glRenderMode(GL_RENDER);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        // The deepest name stack among the hits: the part itself rather than what holds it.
        Names deepest;
        const GLuint* record = buffer.data();
        for (GLint hit = 0; hit < hits; ++hit) {
            // A record holds the number of names, the smallest and largest depth, then the names.
            // For the stack {4, 3, 1} that is 3, two depths, 4, 3, 1: the names start at offset 3
            // and the next record follows after 6 entries. Of two equally deep stacks the first is
            // kept.
            const GLuint count = record[0];
            if (count > deepest.size()) deepest.assign(record + 3, record + 3 + count);
            record += 3 + count;
        }
        return deepest;
    }

    // Declared first and so destroyed last: the context outlives both equipments.
    std::unique_ptr<pf::HeadlessGL> m_gl;
    InProcess<DispatchEquipment> m_carrier = Make<DispatchEquipment>("KxBench");
    InProcess<DispatchEquipment> m_mounted = Make<DispatchEquipment>("KxValve");
};

TEST_F(KxEquipmentDrawTest, TheFirstDrawBuildsBothListsWhichLaterDrawsReplay) {
    DrawScene(0);
    EXPECT_EQ(Pixel(30, 30), kRed);
    EXPECT_EQ(Pixel(15, 65), kBlue);
    EXPECT_EQ(Pixel(130, 130), kRed) << "the mounted child, in its carrier's frame";
    DrawScene(4);
    EXPECT_EQ(Pixel(30, 30), kGreen);
    EXPECT_EQ(Pixel(130, 130), kGreen);
    DrawScene(5);
    DrawScene(0);
    EXPECT_EQ(Pixel(30, 30), kRed);
    for (DispatchEquipment* model : {m_carrier.model, m_mounted.model}) {
        // The four scenes used modes 0, 4, 5 and 0, yet each list was built once and mode 5 has no
        // entry, as it replays a list. The dynamic part is drawn afresh in each scene, hence 4.
        EXPECT_EQ(model->staticDraws, (std::map<int, int>{{0, 1}, {4, 1}}));
        EXPECT_EQ(model->dynamicDraws, 4);
        EXPECT_FALSE(model->GraphicModified());
    }
}

TEST_F(KxEquipmentDrawTest, OnlyTheGraphicWordsMakeTheNextDrawRebuildTheLists) {
    DrawScene(0);
    const std::pair<const char*, bool> words[] = {
        {kxGraphicModified, true},
        {kxCircuitModified, false},
        {kxValuesModified, false},
        {kxGraphicAndCircuitModified, true},
        {kxGraphicAndValuesModified, true},
        {kxPushingPart, true},
        {kxMoveablePart, false},
        {kxCautionPart, false},
        {kxSelectComponent, false},
    };
    // The first scene has already built both lists once. Four of the nine words ask for a rebuild,
    // so the count ends at 5.
    int builds = 1;
    for (const auto& [word, rebuilds] : words) {
        std::string answer = word;
        m_carrier.model->ProcessNotification(answer);
        DrawScene(0);
        builds += rebuilds ? 1 : 0;
        EXPECT_EQ(m_carrier.model->staticDraws[0], builds) << word;
        EXPECT_EQ(m_carrier.model->staticDraws[4], builds) << word;
    }
    EXPECT_EQ(Pixel(30, 30), kRed);
    // The words went to the carrier only, so the child's lists are still those of the first scene.
    EXPECT_EQ(m_mounted.model->staticDraws[0], 1);
}

TEST_F(KxEquipmentDrawTest, ASelectedEquipmentIsAWireFrameExceptInModeFive) {
    m_carrier.model->Select(1, 0);
    DrawScene(0);
    EXPECT_EQ(Pixel(30, 30), kBlack);
    // The edge lies at x = 10, on the border between pixel columns 9 and 10, so either column may
    // get the line.
    EXPECT_TRUE(Pixel(9, 30) == kRed || Pixel(10, 30) == kRed) << "the body's edge";
    EXPECT_EQ(Pixel(130, 130), kRed) << "the child is not selected";
    DrawScene(4);
    EXPECT_EQ(Pixel(30, 30), kBlack);
    DrawScene(5);
    EXPECT_EQ(Pixel(30, 30), kRed);
    m_carrier.model->Select(0, 0);
    DrawScene(0);
    EXPECT_EQ(Pixel(30, 30), kRed);
}

TEST_F(KxEquipmentDrawTest, ThePickingPassesNameEveryPartByItsNumber) {
    DrawScene(0);
    // The child's points are the carrier's shifted by 100, and their names gain the 3 in the
    // middle: (65, 15) gives {4, 1} and (165, 115) gives {4, 3, 1}. The last point hits nothing.
    const std::pair<std::array<int, 2>, Names> cases[] = {
        {{30, 30}, {kDocumentIndex}},
        {{65, 15}, {kDocumentIndex, 1}},
        {{65, 35}, {kDocumentIndex, 2}},
        {{130, 130}, {kDocumentIndex, 3}},
        {{165, 115}, {kDocumentIndex, 3, 1}},
        {{165, 135}, {kDocumentIndex, 3, 2}},
        {{190, 20}, {}},
    };
    for (int mode : {1, 2, 3}) {
        for (const auto& [point, names] : cases)
            EXPECT_EQ(Pick(point[0], point[1], mode), names) << "mode " << mode << " at " << point[0];
        // Drawn directly each time, never from a display list.
        EXPECT_EQ(m_carrier.model->staticDraws[mode], static_cast<int>(std::size(cases)));
    }
    EXPECT_EQ(m_carrier.model->staticDraws[0], 1);
}

TEST_F(KxEquipmentDrawTest, ModeOneSkipsASelectedEquipmentWithItsChildren) {
    m_carrier.model->Select(1, 0);
    // The point is on the edge, where even a wire-frame would be hit, so the empty answer means
    // the equipment was not drawn at all. The child is skipped with it although it is not
    // selected.
    EXPECT_EQ(Pick(10, 30, 1), Names{});
    EXPECT_EQ(Pick(130, 130, 1), Names{});
    // The other passes see the wire-frame: its edge, not its inside.
    EXPECT_EQ(Pick(10, 30, 2), Names{kDocumentIndex});
    EXPECT_EQ(Pick(30, 30, 2), Names{});
    m_carrier.model->Select(0, 0);
    m_mounted.model->Select(1, 0);
    // Selecting only the child leaves the carrier pickable in mode 1.
    EXPECT_EQ(Pick(30, 30, 1), Names{kDocumentIndex});
    EXPECT_EQ(Pick(130, 130, 1), Names{});
}

TEST_F(KxEquipmentDrawTest, ATopLevelEquipmentKeepsTheMatrixItWasDrawnWithForItsChildren) {
    glTranslated(50, 0, 0);
    DrawScene(0);
    double carrier[16];
    double mounted[16];
    m_carrier.component.GetTransform(carrier);
    m_mounted.component.GetTransform(mounted);
    // Entry 12 is the x translation, as OpenGL stores matrices by column. The mounted equipment
    // reports the same matrix, without its own offset of 100.
    EXPECT_EQ(carrier[12], 50.0);
    EXPECT_EQ(std::vector<double>(carrier, carrier + 16), std::vector<double>(mounted, mounted + 16));

    // A mounted equipment that is dragged draws in its carrier's frame on its own.
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT);
    // The current matrix is the identity now, which would put the body at 130. Red at 180 = 30 +
    // 100 + 50 shows that the moving child uses the matrix kept from the carrier's last draw.
    m_mounted.component.SetMoving(1);
    m_mounted.component.Draw(0);
    EXPECT_EQ(Pixel(130, 130), kBlack);
    EXPECT_EQ(Pixel(180, 130), kRed);
    m_mounted.component.SetMoving(0);
}

TEST_F(KxEquipmentDrawTest, DrawFlagsReachTheChildren) {
    m_carrier.component.SetDrawFlags(6);
    EXPECT_EQ(m_carrier.model->GetDrawFlags(), 6);
    EXPECT_EQ(m_mounted.model->GetDrawFlags(), 6);
}

} // namespace
