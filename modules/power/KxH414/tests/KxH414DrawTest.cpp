// The power unit drawn in a headless OpenGL context: picking by part, the front panel's picture,
// the switch's lamp, and the body following a coupled rod.
#include "KxH414Parts.h"
#include "KxSwitch0.h"
#include "PowerUnitScene.h"
#include "PowerUnitTestSupport.h"

#include "platform/glheadless.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace powertest {
namespace {

constexpr int kSize = 400;
// The document index the view pushes before it draws a top-level component.
constexpr GLuint kDocumentIndex = 4;
constexpr int kAttachment = 3;

using Names = std::vector<GLuint>;
using Rgb = std::array<int, 3>;

class PowerUnitDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        m_gl = std::make_unique<pf::HeadlessGL>(kSize, kSize);
        glClearColor(0, 0, 0, 0);
        glEnable(GL_DEPTH_TEST);
    }
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

    // The name stack of the nearest hit at a point of the unit's frame, as the view picks; empty
    // when nothing is there.
    Names Pick(const OrthoView& view, const KxPoint3D& point, int mode = 1) {
        return PickNearest(
            point, kDocumentIndex, [&](const double* pick) { SetOrthoCamera(view, kSize, kSize, pick); },
            [&] { m_unit.component.Draw(mode); });
    }

    void Render(const OrthoView& view, bool lit) {
        SetOrthoCamera(view, kSize, kSize);
        if (lit)
            SetShoulderLight(view);
        else
            glDisable(GL_LIGHTING);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_unit.component.Draw(0);
        glFinish();
    }

    static Rgb PixelAt(const OrthoView& view, const KxPoint3D& point) {
        SetOrthoCamera(view, kSize, kSize);
        return PixelAtPoint(point);
    }

    // A point of the front panel's picture, by texel, on its outer face.
    KxPoint3D PanelTexel(double column, double row) {
        auto& panel =
            const_cast<KxP8227&>(static_cast<const KxP8227&>(m_unit.model->GetPiece(KxH414::p8227)));
        const KxPoint3D corner = panel.GetBox().GetPosition();
        const KxPoint3D size = panel.GetBox().GetSize();
        const double x = (column + 0.5) / 256.0 / 0.671875 * size.x;
        const double y = (row + 0.5) / 256.0 * size.y;
        return panel.LocalToWorld(KxPoint3D(corner.x + x, corner.y + y, corner.z + size.z, 1.0));
    }

    double Z(KxH414::Piece piece) const { return m_unit.model->GetPiece(piece).GetPosition().z; }

    std::unique_ptr<pf::HeadlessGL> m_gl;
    InProcess<KxH414> m_unit = MakeUnit();
};

// Seen from the front, each part answers its own name in every picking pass, the switch all over its
// plate; the body answers none of its own.
TEST_F(PowerUnitDrawing, EachPartIsPickedByItsName) {
    const std::pair<KxPoint3D, GLuint> parts[] = {
        {KxPoint3D(-95, -98, 735, 1), 1},     // port T
        {KxPoint3D(103, -98, 735, 1), 2},     // port P
        {KxPoint3D(12, 14.5, 740, 1), 3},     // lifting attachment
        {KxPoint3D(65.25, -80, 549, 1), 4},   // the switch's lever
        {KxPoint3D(45.25, -80, 553.5, 1), 4}, // the switch's lamp
        {KxPoint3D(65.25, -80, 569, 1), 4},   // the switch's plate, above the lever
        {KxPoint3D(53, -73, 388, 1), 5},      // relief knob
    };
    for (int mode : {1, 2, 3}) {
        for (const auto& [point, name] : parts)
            EXPECT_EQ(Pick(kFrontView, point, mode), (Names{kDocumentIndex, name}))
                << name << " mode " << mode;
        EXPECT_EQ(Pick(kFrontView, KxPoint3D(241, -20, 895, 1), mode), Names{kDocumentIndex}) << mode;
    }
}

// The picture is uploaded at the first draw and shown on the panel's outer face the right way up:
// "I" to the right of the lever, plate around it.
TEST_F(PowerUnitDrawing, TheFrontPanelShowsItsPicture) {
    Render(kPanelView, false);
    const Rgb ink = PixelAt(kPanelView, PanelTexel(152, 162));
    const Rgb plate = PixelAt(kPanelView, PanelTexel(20, 150));
    const Rgb border = PixelAt(kPanelView, PanelTexel(1, 100));
    for (int c = 0; c < 3; ++c) {
        EXPECT_LT(ink[c], 80) << c;
        EXPECT_GT(plate[c], 170) << c;
        EXPECT_LT(border[c], 120) << c;
    }
    // A picking pass in mode 3 loads the picture afresh; it still shows.
    Pick(kFrontView, KxPoint3D(0, 0, 0, 1), 3);
    Render(kPanelView, false);
    EXPECT_EQ(PixelAt(kPanelView, PanelTexel(152, 162)), ink);
}

// The switch is drawn with every frame: after a click its lamp shows lit.
TEST_F(PowerUnitDrawing, TheLampLightsWhenTheSwitchIsTurnedOn) {
    const KxPoint3D lamp(45.25, -84, 553.5, 1);
    Render(kPanelView, true);
    const Rgb off = PixelAt(kPanelView, lamp);
    KxUIntArray path;
    path.push_back(kDocumentIndex);
    path.push_back(4);
    std::string action;
    m_unit.component.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), path, action, 0);
    Render(kPanelView, true);
    const Rgb on = PixelAt(kPanelView, lamp);
    EXPECT_GT(on[1], off[1] + 60);
    EXPECT_GT(on[1], on[0] + 60);
}

// The unit hangs on a coupled rod: it rises by 101.6 minus the rod's position, all but the lifting
// frame, and goes back down when the rod is uncoupled.
TEST_F(PowerUnitDrawing, TheBodyFollowsTheCoupledRod) {
    const double frame = Z(KxH414::liftingFrame);
    EXPECT_EQ(Z(KxH414::p8115First), 107.5);
    EXPECT_EQ(Z(KxH414::p8192), 110.0);
    EXPECT_EQ(Z(KxH414::p8227), 551.0);

    InProcess<TestPartner> rod = Make<TestPartner>();
    rod.model->End().SetValue(17, 101.6);
    Link(m_unit, kAttachment, rod);
    Render(kFrontView, false);
    // Fully extended: the body stays where the constructor put it.
    EXPECT_EQ(m_unit.model->GetLift(), 0.0);
    EXPECT_EQ(Z(KxH414::p8227), 551.0);

    rod.model->End().SetValue(17, 51.6);
    Render(kFrontView, false);
    EXPECT_NEAR(m_unit.model->GetLift(), 50.0, 1e-9);
    EXPECT_NEAR(Z(KxH414::p8115First), 157.5, 1e-9);
    EXPECT_NEAR(Z(KxH414::p8115Fourth), 157.5, 1e-9);
    EXPECT_NEAR(Z(KxH414::p8192), 160.0, 1e-9);
    EXPECT_NEAR(Z(KxH414::returnPort), 757.5, 1e-9);
    EXPECT_EQ(Z(KxH414::liftingFrame), frame);
    // The raised port is picked where it now stands.
    EXPECT_EQ(Pick(kFrontView, KxPoint3D(103, -98, 785, 1)), (Names{kDocumentIndex, 2}));

    m_unit.model->GetTerminal(kAttachment - 1)->SetLink(KxCOMObject(), 0);
    Render(kFrontView, false);
    EXPECT_EQ(m_unit.model->GetLift(), 0.0);
    EXPECT_EQ(Z(KxH414::p8115First), 107.5);
    EXPECT_EQ(Z(KxH414::p8227), 553.5);
    EXPECT_EQ(Z(KxH414::liftingFrame), frame);
}

} // namespace
} // namespace powertest
