// The work bench drawn in a headless OpenGL context: its top shows the hole picture where the grid
// puts its cells, and a pick anywhere on the table is a pick of the table itself, while a component
// on it answers its own part number and names.
#include "BenchScene.h"
#include "BenchTestSupport.h"
#include "KxH411Parts.h"

#include "framework/graphics/tests/GLTestSupport.h"
#include "platform/glheadless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace benchtest {
namespace {

constexpr int kSize = 500;
// The document index the view pushes before it draws a top-level component.
constexpr GLuint kDocumentIndex = 6;
constexpr GLuint kBlockName = 5;

using Names = std::vector<GLuint>;

testing::Environment* const g_cache =
    quortest::AddEnvironment(quortest::EnvironmentOptions("bench").On(quortest::Platform::None));

// A piece with a body: a 100 mm cube from its origin up, named as one of its parts.
class Block : public Piece {
public:
    Block() : m_box(this, 1) {
        m_box.SetSizeXYZ(100.0, 100.0, 100.0);
        m_box.SetColor(0);
    }
    void DrawStaticParts(int mode) override {
        glPushName(kBlockName);
        m_box.Draw(mode);
        glPopName();
    }

private:
    KxBox m_box;
};

class BenchDrawing : public testing::Test {
protected:
    void SetUp() override {
        m_gl = std::make_unique<pf::HeadlessGL>(kSize, kSize);
        glClearColor(0, 0, 0, 0);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
    }
    void TearDown() override {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::string answer;
        m_table.component.PrepareDelete(answer);
    }

    // The name stack of the nearest hit at a point of the table's frame, as the view picks.
    Names Pick(double x, double y, double z, int mode) {
        return PickNearest(
            KxPoint3D(x, y, z, 1.0), kDocumentIndex,
            [](const double* pick) { SetOrthoCamera(kTopView, kSize, kSize, pick); },
            [&] { m_table.component.Draw(mode); });
    }

    void RenderTop() {
        SetOrthoCamera(kTopView, kSize, kSize);
        SetRoomLight(kLight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_table.component.Draw(0);
        glFinish();
    }

    // The colour where a point of the top shows.
    static Rgb ColourAt(double x, double y) { return PixelAtPoint(KxPoint3D(x, y, kOrigin.z, 1.0)); }

    std::unique_ptr<pf::HeadlessGL> m_gl;
    InProcess<KxH411> m_table = Make<KxH411>(nullptr, 1);
};

// The middle of a grid cell has a hole; a grid crossing is plain plate, blue in the top's material.
TEST_F(BenchDrawing, TheTopShowsAHoleInTheMiddleOfEachCellFromTheFirstDraw) {
    RenderTop();
    EXPECT_EQ(m_table.model->GetTop().GetSlab().GetTexture(0).GetWidth(), 256);
    for (const auto& [column, row] : {std::pair{0, 0}, {8, 7}, {16, 14}, {3, 11}}) {
        const double x = kOrigin.x + column * 50.0;
        const double y = kOrigin.y + row * 50.0;
        const auto hole = ColourAt(x + 25.0, y + 25.0);
        EXPECT_LT(hole[0] + hole[1] + hole[2], 150) << "hole of cell " << column << ", " << row;
        const auto plate = ColourAt(x, y);
        EXPECT_GT(plate[2], 150) << "plate at crossing " << column << ", " << row;
        EXPECT_GT(plate[2], plate[0] + 40) << "blue plate at crossing " << column << ", " << row;
    }
    EXPECT_EQ(ColourAt(480.0, 0.0), (Rgb{0, 0, 0})) << "beyond the right edge";
}

TEST_F(BenchDrawing, APickOnTheTableIsThePickOfTheTableAComponentOnItAnswersItsOwnNames) {
    auto block = Make<Block>();
    block.component.SetPosition(AtGrid(300.0, 200.0));
    block.component.AttachToParent(kxParentLink, -1, m_table.component);
    for (int mode : {1, 2, 3}) {
        for (const auto& [x, y] :
             {std::pair{0.0, 0.0}, {-400.0, -390.0}, {450.0, 360.0}, {kOrigin.x + 25, kOrigin.y + 25}})
            EXPECT_EQ(Pick(x, y, kOrigin.z, mode), Names{kDocumentIndex})
                << x << ", " << y << " mode " << mode;
        EXPECT_EQ(Pick(kOrigin.x + 350.0, kOrigin.y + 250.0, kOrigin.z + 100.0, mode),
                  (Names{kDocumentIndex, 1, kBlockName}))
            << "the block, mode " << mode;
    }
}

} // namespace
} // namespace benchtest
