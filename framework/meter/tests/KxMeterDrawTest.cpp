// The disk and the textured cylinder in a headless OpenGL context: their outlines, their pictures
// and the GL state they leave behind.
#include "framework/graphics/KxBitmap.h"
#include "framework/graphics/KxCyl.h"
#include "framework/graphics/KxDisk.h"
#include "framework/graphics/tests/GLTestSupport.h"
#include "framework/meter/KxTexturedCyl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Initialising this variable is what registers the environment: the call runs during static
// initialisation, before the first test starts.
testing::Environment* const g_cache =
    quortest::AddEnvironment(quortest::EnvironmentOptions("graphics").On(quortest::Platform::None));

// The middle of the 200 by 200 window on both axes. The tests place shapes at this coordinate and
// probe pixels at the same one, so world units and pixels must coincide.
constexpr int kCentre = 100;
// The test window's size.
constexpr int kWindow = 200;
constexpr int kWhiteMaterial = 43;
constexpr int kRedMaterial = 37;

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// A bitmap as the display keeps it (blue, green, red, unused; rows top-down) from rows of colours
// listed top row first.
KxBitmap MakeBitmap(const std::vector<std::vector<Rgb>>& rows) {
    // The width comes from the first row, so there must be at least one row, and each row needs as
    // many colours as the first; otherwise the stride of width * 4 would not fit the data.
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows.front().size());
    std::vector<BYTE> bits;
    // Each colour becomes four bytes in reversed order: kRed {255, 0, 0} is stored as 0, 0, 255,
    // 0.
    for (const auto& row : rows)
        for (const Rgb& c : row)
            for (int value : {c[2], c[1], c[0], 0})
                bits.push_back(static_cast<BYTE>(value));
    return KxBitmap(width, height, 32, width * 4, bits);
}

// Red and green along the bottom, blue and white along the top.
KxBitmap Quadrants() {
    // The first row listed is the top of the picture, while window y runs upwards, so kBlue is
    // expected at the upper left, offset (-25, +25) from the disk's centre.
    return MakeBitmap({{kBlue, kWhite}, {kRed, kGreen}});
}

// Reads the whole window, 200 * 200 * 4 = 160000 bytes, so that two drawings can be compared byte
// for byte. Rows of four-byte pixels need no padding under OpenGL's default pack alignment.
std::vector<GLubyte> Frame() {
    std::vector<GLubyte> pixels(static_cast<size_t>(kWindow) * kWindow * 4);
    glReadPixels(0, 0, kWindow, kWindow, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

class KxDiskDraw : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        m_disk.SetPositionXYZ(kCentre, kCentre, 0);
        m_disk.SetRadius(50);
        // With 20 facets the edges come no closer to the centre than 50 * cos(9 degrees), about
        // 49.4, so the outline passes for a circle at the distances probed.
        m_disk.SetSlices(20);
        m_disk.SetColor(kRedMaterial);
    }

    KxDisk m_disk{nullptr, 1};
};

TEST_F(KxDiskDraw, IsRoundAtItsFacetCountAndFourFacetedInTheLowDetailPass) {
    m_disk.Draw(0);
    // The offset (30, 30) lies 42.4 from the centre, inside the radius of 50; (40, 40) lies 56.6
    // away, outside it.
    ExpectColor(Pixel(kCentre + 30, kCentre + 30), Lit(kRedMaterial));
    EXPECT_TRUE(IsBlack(Pixel(kCentre + 40, kCentre + 40))) << "outside the radius";
    // The round disk has already coloured both probes below, so without this the low-detail
    // outline could not be told apart.
    Clear();
    m_disk.Draw(4);
    // Four facets make a square with its corners on the axes, where |x| + |y| stays within 50:
    // (30, 30) sums to 60 and is outside, (45, 0) is inside, close to a corner.
    EXPECT_TRUE(IsBlack(Pixel(kCentre + 30, kCentre + 30))) << "outside the square on its corner";
    ExpectColor(Pixel(kCentre + 45, kCentre), Lit(kRedMaterial));
}

TEST_F(KxDiskDraw, LaysItsPictureUprightOverTheWholeFace) {
    m_disk.SetTexture(Quadrants());
    ASSERT_TRUE(m_disk.IsTextured());
    // Replacing the material's colour leaves the texels' own colours on screen, so they can be
    // compared without reckoning with the lighting.
    m_disk.SetTextureEnvMode(static_cast<float>(GL_REPLACE));
    m_disk.Draw(0);
    // Half a pixel off each texel's centre, the linear filter blends in a little of its neighbours.
    constexpr int kFiltered = 8;
    // The 2 by 2 picture covers the disk's bounding square of 100 by 100. Each texel is thus 50
    // pixels wide, and its centre lies 25 from the disk's centre along both axes.
    ExpectColor(Pixel(kCentre - 25, kCentre - 25), kRed, kFiltered);
    ExpectColor(Pixel(kCentre + 25, kCentre - 25), kGreen, kFiltered);
    ExpectColor(Pixel(kCentre - 25, kCentre + 25), kBlue, kFiltered);
    ExpectColor(Pixel(kCentre + 25, kCentre + 25), kWhite, kFiltered);
}

TEST_F(KxDiskDraw, ShowsNoPictureInTheLowDetailPass) {
    m_disk.SetTexture(Quadrants());
    m_disk.Draw(4);
    // The offsets sum to 40, inside the limit of 50 for the four-faceted outline; the (-25, -25)
    // probed in other tests would fall right on its edge.
    ExpectColor(Pixel(kCentre - 20, kCentre - 20), Lit(kRedMaterial));
}

TEST_F(KxDiskDraw, HandsItsEnvironmentToTheTextureUnit) {
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    m_disk.SetTexture(Quadrants());
    m_disk.SetTextureEnvColor(colour);
    m_disk.SetTextureEnvMode(static_cast<float>(GL_BLEND));
    m_disk.Draw(0);
    // The settings are read back from the texture unit after the draw, so this test depends on
    // Draw leaving the environment in place; it looks at no pixels.
    GLfloat mode = 0;
    GLfloat unit[4] = {};
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, unit);
    EXPECT_EQ(mode, static_cast<float>(GL_BLEND));
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(unit[i], colour[i]);
}

TEST_F(KxDiskDraw, ABitmapThatCannotBeConvertedLeavesTheDiskPlain) {
    m_disk.SetTexture(KxBitmap());
    EXPECT_FALSE(m_disk.IsTextured());
    m_disk.Draw(0);
    ExpectColor(Pixel(kCentre - 25, kCentre - 25), Lit(kRedMaterial));
}

TEST_F(KxDiskDraw, LeavesTexturingAsItFoundIt) {
    m_disk.SetTexture(Quadrants());
    // Both starting states are needed: a Draw that simply switched texturing off at its end would
    // pass with GL_FALSE alone.
    for (GLboolean before : {GL_FALSE, GL_TRUE})
        for (int mode : {0, 4}) {
            if (before)
                glEnable(GL_TEXTURE_2D);
            else
                glDisable(GL_TEXTURE_2D);
            m_disk.Draw(mode);
            EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), before) << "mode " << mode;
        }
    glDisable(GL_TEXTURE_2D);
}

// A cylinder 100 across: standing towards the viewer (its top cap seen) or lying along y (its side
// seen), in white with a plain green picture, so that a textured surface shows no red.
class KxTexturedCylDraw : public GLTest {
protected:
    // Takes the base type so that the plain and the textured cylinder get identical geometry,
    // which the frame comparison of the picking passes depends on.
    static void Shape(KxCyl& cylinder, bool lying, int flags) {
        cylinder.SetSizeXYZ(100, 100, 100);
        cylinder.SetSides(24);
        cylinder.SetColor(kWhiteMaterial);
        cylinder.AddFlags(flags);
        if (lying) {
            // The axis runs from y = 50 to y = 150, which puts the middle of the side at the
            // window's centre.
            cylinder.SetPositionXYZ(kCentre, kCentre - 50, 0);
            cylinder.SetDirectionXYZ(0, 1, 0);
        } else {
            // The base sits at z = -100, so the top cap, 100 higher, lies at z = 0.
            cylinder.SetPositionXYZ(kCentre, kCentre, -100);
        }
    }
    std::unique_ptr<KxTexturedCyl> Make(bool lying, int flags = 0) {
        auto cylinder = std::make_unique<KxTexturedCyl>(nullptr, 1);
        Shape(*cylinder, lying, flags);
        // With one colour throughout, the result does not depend on which part of the wrapped
        // picture faces the viewer.
        cylinder->SetTextureBitmap(MakeBitmap({{kGreen, kGreen}, {kGreen, kGreen}}));
        return cylinder;
    }
    // Green texels cancel the material's red and blue completely, hence the exact zeros. The green
    // channel still varies with the lighting, so it only has to exceed 100.
    static bool ShowsPicture(const Rgb& c) { return c[0] == 0 && c[2] == 0 && c[1] > 100; }
    static bool ShowsMaterial(const Rgb& c) { return c[0] > 100 && c[1] > 100 && c[2] > 100; }
};

TEST_F(KxTexturedCylDraw, ThePictureWrapsTheSideAndTheCapsStayPlain) {
    Make(true)->Draw(0);
    EXPECT_TRUE(ShowsPicture(Pixel(kCentre, kCentre)));
    Clear();
    Make(false)->Draw(0);
    EXPECT_TRUE(ShowsMaterial(Pixel(kCentre, kCentre))) << "the top cap";
}

TEST_F(KxTexturedCylDraw, UntexturedTheSideShowsTheMaterialAlone) {
    auto cylinder = Make(true);
    cylinder->SetTextured(false);
    cylinder->Draw(0);
    EXPECT_TRUE(ShowsMaterial(Pixel(kCentre, kCentre)));
}

TEST_F(KxTexturedCylDraw, FlagsLeaveOutTheSideOrTheCaps) {
    Make(true, KxCyl::noMantle)->Draw(0);
    EXPECT_TRUE(IsBlack(Pixel(kCentre, kCentre))) << "only the caps, seen edge-on";
    Clear();
    Make(false, KxCyl::noTopCap | KxCyl::noBottomCap)->Draw(0);
    EXPECT_TRUE(IsBlack(Pixel(kCentre, kCentre))) << "only the side, seen end-on";
    Clear();
    Make(false, KxCyl::noBottomCap)->Draw(0);
    EXPECT_TRUE(ShowsMaterial(Pixel(kCentre, kCentre))) << "the top cap stays";
}

TEST_F(KxTexturedCylDraw, InThePickingAndLowDetailPassesDrawsLikeAPlainCylinder) {
    for (int mode : {1, 2, 4}) {
        KxCyl plain(nullptr, 1);
        Shape(plain, true, KxCyl::noTopCap);
        // Cleared before each of the two drawings, so that neither frame contains pixels of an
        // earlier one.
        Clear();
        plain.Draw(mode);
        const std::vector<GLubyte> expected = Frame();
        Clear();
        Make(true, KxCyl::noTopCap)->Draw(mode);
        EXPECT_TRUE(Frame() == expected) << "mode " << mode;
    }
}

TEST_F(KxTexturedCylDraw, LeavesTexturingAndTheShadeModelAsItFoundThem) {
    // Eight combinations are tried. Whichever shade model the drawing selects, one of the two
    // starting values differs from it, so a missing restore would show.
    for (int flags : {0, static_cast<int>(KxCyl::flatFacets)})
        for (GLboolean texturing : {GL_FALSE, GL_TRUE})
            for (GLint shade : {GL_SMOOTH, GL_FLAT}) {
                // Made before the starting state is set, so that uploading the picture cannot
                // disturb that state.
                auto cylinder = Make(true, flags);
                if (texturing)
                    glEnable(GL_TEXTURE_2D);
                else
                    glDisable(GL_TEXTURE_2D);
                glShadeModel(static_cast<GLenum>(shade));
                cylinder->Draw(0);
                GLint after = 0;
                glGetIntegerv(GL_SHADE_MODEL, &after);
                EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), texturing) << flags << " " << shade;
                EXPECT_EQ(after, shade) << flags << " " << static_cast<int>(texturing);
            }
    // The last round leaves texturing on and the shade model flat, so both are put back before the
    // test ends.
    glDisable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
}

} // namespace
