// The banana jack drawn in a headless OpenGL context inside its equipment's display lists: its face
// shows its picture, also after the lists are built again.
#include "framework/equipment/KxEquipment.h"
#include "framework/graphics/tests/GLTestSupport.h"
#include "framework/parts/KxJackMiniF.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

testing::Environment* const g_cache =
    quortest::AddEnvironment(quortest::EnvironmentOptions("jack").On(quortest::Platform::None));

// The face, 5 units in radius, shows this many pixels across each unit.
constexpr double kScale = 10.0;

class JackDevice : public KxEquipment {
public:
    JackDevice() : KxEquipment(nullptr), m_jack(std::make_unique<KxJackMiniF>(this, 1)) {
        m_jack->SetColor(0);
        SetTerminal(0, m_jack.get());
    }
    void DrawStaticParts(int mode) override { m_jack->Draw(mode); }

private:
    std::unique_ptr<KxJackMiniF> m_jack;
};

class KxJackMiniFDrawTest : public GLTest {
protected:
    static constexpr int kCentre = kSize / 2;
    // A point of the face's light ring, 4.5 units from its middle.
    static constexpr int kRing = kCentre + 45;

    void Draw() {
        Clear();
        glLoadIdentity();
        glTranslated(kCentre, kCentre, 0.0);
        glScaled(kScale, kScale, kScale);
        glEnable(GL_NORMALIZE);
        m_device.Draw(0);
        glFinish();
    }
    static int Brightness(int x, int y) {
        const Rgb pixel = Pixel(x, y);
        return pixel[0] + pixel[1] + pixel[2];
    }

    JackDevice m_device;
};

// The picture must be loaded outside the list's compilation: loaded inside, it lives only in that
// list, and the face goes blank when the equipment's lists are built again.
TEST_F(KxJackMiniFDrawTest, TheFaceShowsItsPictureAlsoWhenTheListsAreBuiltAgain) {
    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE(build);
        m_device.SetGraphicModified();
        Draw();
        const int middle = Brightness(kCentre, kCentre);
        const int ring = Brightness(kRing, kCentre);
        EXPECT_GT(ring, 300) << "the face is lit";
        EXPECT_LT(middle, ring / 4) << "the picture's dark middle shows: " << middle;
    }
}

} // namespace
