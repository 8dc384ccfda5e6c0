/*
 * Draws the room in a real OpenGL view and checks it in two ways. The picture tests change a
 * setting of the room, grab the view and compare a few pixels with the white background. The state
 * tests make the view's context current, call the room directly and read back the light settings
 * or the lines it emits. Both share one view and one room per test, and the view must be shown
 * before its context can be used.
 */
#include "workbench/views/KxLocal.h"
#include "workbench/views/tests/ViewsTestSupport.h"

#include "framework/graphics/KxBitmap.h"

#include <array>
#include <vector>

namespace {

constexpr int kViewWidth = 320, kViewHeight = 240;
// Where nothing is drawn, the view stays white.
const QColor kBlank(255, 255, 255);

// The room as the workbench view draws it: lights first, then the room, from the default camera.
class RoomTest : public testing::Test {
protected:
    void SetUp() override {
        // The callback runs at each paint and reads room then, so a test may change the room after
        // this and see the change in its next grab.
        view.draw = [this](int) {
            room.EnableLights();
            room.Draw();
        };
        ShowAndWait(view, kViewWidth, kViewHeight);
    }

    // Takes a new grab on each call, so two calls around a change compare before and after. Rows
    // count from the top: 5 is near the upper edge, kViewHeight - 5 near the lower.
    QColor At(int x, int y) { return Grab(view).pixelColor(x, y); }

    SceneView view;
    KxLocal room;
};

TEST_F(RoomTest, WallsStandBehindAPlainFloor) {
    const QImage image = Grab(view);
    const QColor wall = image.pixelColor(kViewWidth / 2, 5);
    const QColor floor = image.pixelColor(kViewWidth / 2, kViewHeight - 5);
    EXPECT_NE(wall, kBlank) << Describe(wall);
    EXPECT_NE(floor, kBlank) << Describe(floor);
    EXPECT_FALSE(Near(wall, floor, 20)) << Describe(wall) << " " << Describe(floor);
    // The floor's material is brown: more red than blue.
    EXPECT_GT(floor.red(), floor.blue() + 40) << Describe(floor);
    // Every pixel is room: the walls and floor close the view on all sides.
    for (int y = 0; y < kViewHeight; y += 10)
        for (int x = 0; x < kViewWidth; x += 10)
            ASSERT_NE(image.pixelColor(x, y), kBlank) << x << ", " << y;
}

// The floor pixel is checked too, so that a view which drew nothing at all would not pass.
TEST_F(RoomTest, WithoutWallsTheBackgroundShowsAboveTheFloor) {
    room.SetWalls(0);
    EXPECT_EQ(At(kViewWidth / 2, 5), kBlank);
    EXPECT_NE(At(kViewWidth / 2, kViewHeight - 5), kBlank);
}

TEST_F(RoomTest, CeilingShowsWhenSwitchedOn) {
    // Unlit, the ceiling shows black against the white background (lit, its material saturates).
    view.draw = [this](int) {
        // With no global ambient light and no lamp on, a lit surface that does not glow comes out
        // black. The lamps must be switched off explicitly, as a context keeps those an earlier
        // paint enabled.
        const GLfloat none[4] = {0, 0, 0, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
        for (int i = 0; i < room.GetLightCount(); ++i)
            glDisable(static_cast<GLenum>(GL_LIGHT0 + i));
        room.Draw();
    };
    // Looks upward, 1300 up over 3000 forward or about 23 degrees, to bring the ceiling to the top
    // of the picture. The blank pixel checked first shows that nothing else covers that spot.
    view.GetRenderingContext()->GetCamera().SetEyeAndTarget(0, 2000, 1300, 0, 5000, 2600);
    room.SetWalls(0);
    EXPECT_EQ(At(kViewWidth / 2, 5), kBlank);
    room.SetCeiling(1);
    const QColor ceiling = At(kViewWidth / 2, 5);
    EXPECT_EQ(ceiling, QColor(0, 0, 0)) << Describe(ceiling);
}

TEST_F(RoomTest, GridFloorLeavesTheBackgroundBetweenItsLines) {
    room.SetWalls(0);
    room.SetFloorStyle(KxLocal::gridFloor);
    const QImage image = Grab(view);
    int white = 0, lines = 0;
    // The conditional yields the counter itself, so the increment lands on white or on lines.
    // Together they make 320, one for each column of the row.
    for (int x = 0; x < kViewWidth; ++x)
        (image.pixelColor(x, kViewHeight - 5) == kBlank ? white : lines)++;
    EXPECT_GT(white, lines);
    EXPECT_GT(lines, 3);
}

TEST_F(RoomTest, UnknownFloorStyleDrawsNoFloor) {
    room.SetWalls(0);
    // 7 is no known style. The room must then leave the floor out and not fall back to the plain
    // one.
    room.SetFloorStyle(7);
    EXPECT_EQ(At(kViewWidth / 2, kViewHeight - 5), kBlank);
}

TEST_F(RoomTest, OutlinedRoomLeavesSurfacesEmpty) {
    room.SetFilled(0);
    const QImage image = Grab(view);
    EXPECT_EQ(image.pixelColor(kViewWidth / 2 + 7, 5), kBlank);
    EXPECT_EQ(image.pixelColor(kViewWidth / 2 + 7, kViewHeight - 5), kBlank);
}

TEST_F(RoomTest, TexturedFloorModulatesTheTextureWithTheLight) {
    // A 2 x 2 pure red bitmap as the display keeps it: blue, green, red, unused.
    std::vector<BYTE> bits;
    // All four pixels are alike, so neither the repeat counts nor the filtering can alter the
    // expected colour. Red multiplied by the light stays pure red, only darker; with red and blue
    // swapped the floor would turn out blue.
    for (int i = 0; i < 4; ++i)
        bits.insert(bits.end(), {0, 0, 255, 0});
    const KxBitmap bitmap(2, 2, 32, 8, bits);
    // OpenGL calls act on the current context, so the view's own must be current while the texture
    // is handed over.
    view.makeCurrent();
    room.SetFloorTexture(bitmap);
    view.doneCurrent();
    room.SetFloorStyle(KxLocal::texturedFloor);
    room.SetFloorRepeatU(2.5f);
    room.SetFloorRepeatV(4.0f);
    const QColor floor = At(kViewWidth / 2, kViewHeight - 5);
    EXPECT_GT(floor.red(), 60) << Describe(floor);
    EXPECT_LE(floor.green(), 2) << Describe(floor);
    EXPECT_LE(floor.blue(), 2) << Describe(floor);
}

// Lights and grid geometry in the view's context, without the camera.
class RoomStateTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        // Possible only after the base SetUp has shown the view. OpenGL transforms a light's
        // position by the modelview matrix in force when it is set, so the identity matrix lets
        // the tests read back the room's own coordinates.
        view.makeCurrent();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override { view.doneCurrent(); }
};

struct LightPosition {
    float x, y, z;
};

struct LightLayoutCase {
    int count;
    // One per light the room makes.
    std::vector<LightPosition> positions;
};

void PrintTo(const LightLayoutCase& c, std::ostream* out) {
    *out << c.count << " lights";
}

// RoomStateTest is already a testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RoomLights : public RoomStateTest, public testing::WithParamInterface<LightLayoutCase> {};

TEST_P(RoomLights, HangUnderTheCeilingSharingTheDiffuseLight) {
    const LightLayoutCase& c = GetParam();
    const auto made = static_cast<int>(c.positions.size());
    room.SetLightCount(c.count);
    EXPECT_EQ(room.GetLightCount(), made);
    room.EnableLights();
    // OpenGL guarantees at least eight lights. Going through them all also proves that those
    // beyond the room's count are off.
    for (int i = 0; i < 8; ++i) {
        const auto light = static_cast<GLenum>(GL_LIGHT0 + i);
        ASSERT_EQ(glIsEnabled(light) == GL_TRUE, i < made) << "light " << i;
        if (i >= made) continue;
        std::array<GLfloat, 4> position{}, diffuse{}, ambient{}, specular{};
        glGetLightfv(light, GL_POSITION, position.data());
        glGetLightfv(light, GL_DIFFUSE, diffuse.data());
        glGetLightfv(light, GL_AMBIENT, ambient.data());
        glGetLightfv(light, GL_SPECULAR, specular.data());
        const LightPosition& p = c.positions[static_cast<size_t>(i)];
        EXPECT_EQ(position, (std::array<GLfloat, 4>{p.x, p.y, p.z, 1})) << "light " << i;
        // Not reached when made is 0, so there is no division by zero. The shares 1, 0.5 and 0.25
        // are exact in binary, which lets them be compared for equality.
        const float share = 1.0f / static_cast<float>(made);
        EXPECT_EQ(diffuse, (std::array<GLfloat, 4>{share, share, share, 1})) << "light " << i;
        EXPECT_EQ(ambient, (std::array<GLfloat, 4>{0.3f, 0.3f, 0.3f, 1})) << "light " << i;
        EXPECT_EQ(specular, (std::array<GLfloat, 4>{1, 1, 1, 1})) << "light " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RoomLights,
    testing::Values(
        LightLayoutCase{1, {{0, 4000, 2399}}}, LightLayoutCase{2, {{2500, 4000, 2399}, {-2500, 4000, 2399}}},
        LightLayoutCase{4, {{2499, 1, 2399}, {-2499, 1, 2399}, {2499, 7999, 2399}, {-2499, 7999, 2399}}},
        // Layouts the room does not know leave it without lights.
        LightLayoutCase{3, {}}, LightLayoutCase{0, {}}, LightLayoutCase{-1, {}}, LightLayoutCase{5, {}}));

// Enabled lights persist in the context, so EnableLights must also switch off those above the new
// count. The first check relies on a new room having its fourth light.
TEST_F(RoomStateTest, FewerLightsSwitchTheOthersOff) {
    room.EnableLights();
    ASSERT_TRUE(glIsEnabled(GL_LIGHT3));
    room.SetLightCount(2);
    room.EnableLights();
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT3));
}

// The grid floor seen from above in feedback mode: every line drawn, with its end points.
TEST_F(RoomStateTest, GridFloorHasItsOutlineAnd63LinesInThePlaneZ0) {
    // Filled walls would put polygon records into the feedback buffer, which the loop below
    // rejects.
    room.SetWalls(0);
    room.SetFloorStyle(KxLocal::gridFloor);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-3000, 3000, -1000, 9000, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    // Room enough: 67 lines of 7 values take 469. The buffer must be registered before feedback
    // mode starts and must not be resized until it ends.
    std::vector<GLfloat> buffer(4096);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    room.Draw();
    // Leaving feedback mode returns the number of values written, or a negative number if the
    // buffer overflowed, so the next check catches both an overflow and an empty drawing.
    const GLint size = glRenderMode(GL_RENDER);
    ASSERT_GT(size, 0);
    int lines = 0, across = 0, along = 0;
    // Each line takes 7 values: a token, then x, y and z of both ends. Hence the ends at i + 1 and
    // i + 4 and the step of 7.
    for (GLint i = 0; i < size;) {
        const auto token = static_cast<GLenum>(buffer[static_cast<size_t>(i)]);
        ASSERT_TRUE(token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) << token;
        // Window coordinates of a 6000 x 10000 area on the 320 x 240 viewport; z 0 maps to depth 0.5.
        const GLfloat* a = &buffer[static_cast<size_t>(i + 1)];
        const GLfloat* b = &buffer[static_cast<size_t>(i + 4)];
        EXPECT_FLOAT_EQ(a[2], 0.5f);
        EXPECT_FLOAT_EQ(b[2], 0.5f);
        ++lines;
        // Equal x at both ends means a line running in y, equal y one running in x.
        if (a[0] == b[0]) ++across;
        if (a[1] == b[1]) ++along;
        i += 7;
    }
    // The outline gives 4 lines, two each way; 24 inner lines split the width into 25 strips and
    // 39 split the length into 40. As 26 + 41 = 67, no line is slanted.
    EXPECT_EQ(lines, 4 + 24 + 39);
    EXPECT_EQ(across, 2 + 24);
    EXPECT_EQ(along, 2 + 39);
}

} // namespace
