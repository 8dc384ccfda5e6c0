/*
 * Follows front-panel images from their source to the screen: a file beside the module, a panel
 * resource or a bitmap resource is loaded by PrepareTextures, and Draw puts it on a face of a box.
 * Tests write small images with known colours, then compare the four quadrants of the drawn face
 * or read the GL texture back. PrepareTextures comes before Draw wherever a panel is expected; its
 * argument decides whether an image already loaded is kept (0) or loaded again (1).
 */
#include "framework/graphics/KxFrontPanelFile.h"
#include "framework/graphics/KxModuleResources.h"
#include "framework/graphics/KxTexturedBox.h"
#include "framework/graphics/tests/GLTestSupport.h"
#include "framework/graphics/tests/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// The resources of graphics_test.rc.
constexpr int kPanelResource = 150;
// The colours expected from this one, yellow, cyan, magenta and black, differ from those of the
// panel resource, so a test can tell which was used.
constexpr int kBitmapResource = 151;
// Its panel data is refused, but a bitmap under the same number can still be used in its place.
constexpr int kLyingPanelResource = 152;
constexpr int kMissingResource = 999;

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};
const Rgb kYellow{255, 255, 0}, kCyan{0, 255, 255}, kMagenta{255, 0, 255}, kBlack{0, 0, 0};

// Appends the value lowest byte first, whatever the byte order of the machine: 1024 becomes 0, 4,
// 0, 0. The cast to unsigned gives negative values well-defined bits to shift.
void PutInt(Bytes& bytes, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<BYTE>(static_cast<uint32_t>(value) >> (8 * i)));
}

// A front-panel image whose byte k of the pixel at row (from the bottom) and column is value().
template <class Value> Bytes PanelImage(int bits, int width, int height, Value value) {
    Bytes bytes;
    // The header is four 32-bit words, so the width starts at byte 8 and the height at byte 12. A
    // test below relies on this to falsify the width.
    for (int32_t word : {0, bits, width, height})
        PutInt(bytes, word);
    // Rows run from the bottom up and follow one another without padding.
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            for (int k = 0; k < bits / 8; ++k)
                bytes.push_back(value(row, column, k));
    return bytes;
}

Bytes GreyPanel(BYTE bottomLeft, BYTE bottomRight, BYTE topLeft, BYTE topRight) {
    // Indexed by row first, with row 0 at the bottom to match PanelImage.
    const BYTE grey[2][2] = {{bottomLeft, bottomRight}, {topLeft, topRight}};
    return PanelImage(8, 2, 2, [&](int row, int column, int) { return grey[row][column]; });
}

// A front-panel file beside the running module, found by the texture with that stem, variant and id.
class PanelFileBesideModule {
public:
    PanelFileBesideModule(const std::string& fileName, const Bytes& bytes)
        : m_path(KxModuleDirectory() + fileName) {
        Write(bytes);
    }
    // The file lives exactly as long as this object. One left behind would be picked up by later
    // tests, because a file is preferred to a resource.
    ~PanelFileBesideModule() { std::remove(m_path.c_str()); }
    // A copy would delete the file while the original still counted on it.
    PanelFileBesideModule(const PanelFileBesideModule&) = delete;
    PanelFileBesideModule& operator=(const PanelFileBesideModule&) = delete;

    void Write(const Bytes& bytes) const { WriteVersion(m_path, bytes); }

private:
    std::string m_path;
};

// Reads level 0 back from GL, sized by what GL reports. It leaves the texture bound and the pack
// alignment at 1.
Bytes TextureImage(GLuint name, int bytesPerPixel) {
    glBindTexture(GL_TEXTURE_2D, name);
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    Bytes image(static_cast<size_t>(width) * static_cast<size_t>(height) *
                static_cast<size_t>(bytesPerPixel));
    // By default GL pads rows to four bytes. A row of two RGB pixels would then take 8 bytes
    // instead of 6, and the read would run past the end of the image.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, bytesPerPixel == 1 ? GL_LUMINANCE : GL_RGB, GL_UNSIGNED_BYTE,
                  image.data());
    return image;
}

class TextureDrawTest : public GLTest {
protected:
    // The process id keeps test runs going on at the same time from finding each other's files.
    static std::string Stem() { return "KxGraphicsTest" + std::to_string(::getpid()); }
    // The 0 before the id is the variant, so this matches the name a texture builds while its
    // variant is 0.
    static std::string FileName(int id) { return Stem() + "__0" + std::to_string(id) + ".fpl"; }

    // A white box whose top face (towards the viewer) shows texture 0, upright.
    static std::unique_ptr<KxTexturedBox> PanelBox(int resourceId) {
        auto box = std::make_unique<KxTexturedBox>(nullptr, 1);
        box->SetSizeXYZ(160, 160, 20);
        box->SetPositionXYZ(20, 20, 0);
        // The material is white and GL_MODULATE multiplies it with the image, so the panel's own
        // colours reach the screen.
        box->SetColor(43);
        // The texture has to exist first: SetTextureFace throws on a box without textures.
        box->AddTexture(0, static_cast<float>(GL_MODULATE));
        box->SetTextureFace(KxTexturedBox::faceZs, 0);
        box->SetTextureOrientation(4, 0);
        box->SetTextureResource(resourceId, 0);
        box->SetTextureName(Stem());
        return box;
    }

    // The centre of quadrant (column, row) of the panel face, (0, 0) bottom left.
    static Rgb Quadrant(int column, int row) { return Pixel(60 + 80 * column, 60 + 80 * row); }

    static void ExpectQuadrants(const Rgb& bottomLeft, const Rgb& bottomRight, const Rgb& topLeft,
                                const Rgb& topRight) {
        ExpectColor(Quadrant(0, 0), bottomLeft, 3);
        ExpectColor(Quadrant(1, 0), bottomRight, 3);
        ExpectColor(Quadrant(0, 1), topLeft, 3);
        ExpectColor(Quadrant(1, 1), topRight, 3);
    }
};

TEST_F(TextureDrawTest, TexturedBoxShowsItsFrontPanel) {
    const auto box = PanelBox(kPanelResource);
    box->PrepareTextures(1);
    ASSERT_EQ(box->GetTexture(0).GetTexturesInUse(), 1);
    for (int mode : {0, 3, 5}) {
        Clear();
        box->Draw(mode);
        ExpectQuadrants(kRed, kGreen, kBlue, kWhite);
    }
    // The low-detail and the dragging pick passes show the plain material.
    Clear();
    box->Draw(4);
    ExpectQuadrants(kWhite, kWhite, kWhite, kWhite);
    // The pass that shows no panel must still let the face be hit.
    EXPECT_EQ(Pick(60, 60,
                   [&] {
                       glPushName(3);
                       box->Draw(1);
                       glPopName();
                   }),
              std::optional<GLuint>(3));
}

TEST_F(TextureDrawTest, ImagesAreLookedForInFileResourceAndBitmapOrder) {
    struct Case {
        const char* what;
        std::optional<Bytes> file;
        int resource;
        int bitsPerPixel;
        Rgb bottomLeft, bottomRight, topLeft, topRight;
    };
    const Rgb grey64{64, 64, 64}, grey128{128, 128, 128}, grey192{192, 192, 192};
    // Its header announces 64 columns where only 2 are stored.
    Bytes lyingFile = GreyPanel(1, 2, 3, 4);
    // Replaces the low byte of the width, 2, by 64. The header now promises 64 x 2 pixels where 4
    // are stored.
    lyingFile[8] = 64;
    // All its pixels are there, but it is wider than any panel may be.
    const Bytes overlargeFile =
        PanelImage(8, KxFrontPanelFile::kMaxSide + 1, 1, [](int, int, int) { return 9; });
    // The depth tells which source was used: the files have 8 bits per pixel, the resources 24. A
    // refused file must therefore end with 24 and the resource's colours.
    const Case cases[] = {
        {"file beside the module", GreyPanel(64, 128, 192, 255), kPanelResource, 8, grey64, grey128, grey192,
         kWhite},
        {"lying file, then resource", lyingFile, kPanelResource, 24, kRed, kGreen, kBlue, kWhite},
        {"overlarge file, then resource", overlargeFile, kPanelResource, 24, kRed, kGreen, kBlue, kWhite},
        {"bitmap resource", std::nullopt, kBitmapResource, 24, kYellow, kCyan, kMagenta, kBlack},
        {"lying resource, then bitmap", std::nullopt, kLyingPanelResource, 24, kYellow, kCyan, kMagenta,
         kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop so that the file is gone before the next case, which may expect
        // none. It is built in place because the class cannot be copied.
        std::optional<PanelFileBesideModule> file;
        if (c.file) file.emplace(FileName(0), *c.file);
        const auto box = PanelBox(c.resource);
        box->PrepareTextures(1);
        EXPECT_EQ(box->GetTexture(0).GetBitsPerPixel(), c.bitsPerPixel);
        EXPECT_EQ(box->GetTexture(0).GetWidth(), 2);
        Clear();
        box->Draw(0);
        ExpectQuadrants(c.bottomLeft, c.bottomRight, c.topLeft, c.topRight);
    }
}

// Modules load their panels again on every texture pass; the resource is decoded only the first time.
TEST_F(TextureDrawTest, PanelResourcesAreDecodedOnce) {
    const auto panel = KxFrontPanelFile::SharedResource(kPanelResource);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetWidth(), 2);
    // An equal pointer means that the second call handed out the same decoded panel.
    EXPECT_EQ(KxFrontPanelFile::SharedResource(kPanelResource), panel);
    // A resource that cannot be decoded gives null, just as one that does not exist.
    EXPECT_EQ(KxFrontPanelFile::SharedResource(kLyingPanelResource), nullptr);
    EXPECT_EQ(KxFrontPanelFile::SharedResource(kMissingResource), nullptr);
}

TEST_F(TextureDrawTest, NoImageOrNoOrientationLeavesTheFaceUndrawn) {
    const auto missing = PanelBox(kMissingResource);
    missing->PrepareTextures(1);
    const KxTexture& texture = missing->GetTexture(0);
    // A failed load leaves no half-set state: count, width and height are all zero.
    EXPECT_EQ(texture.GetTexturesInUse(), 0);
    EXPECT_EQ(texture.GetWidth(), 0);
    EXPECT_EQ(texture.GetHeight(), 0);

    const auto unoriented = PanelBox(kPanelResource);
    // Orientation 0 keeps the face from being drawn even though its image loads.
    unoriented->SetTextureOrientation(0, 0);
    unoriented->PrepareTextures(1);
    for (KxTexturedBox* box : {missing.get(), unoriented.get()}) {
        Clear();
        box->Draw(0);
        // In full detail the face is left out, not painted in the plain material, so the probes
        // read the black background. Low detail does not need the image and shows white.
        ExpectQuadrants(kBlack, kBlack, kBlack, kBlack);
        Clear();
        box->Draw(4);
        ExpectQuadrants(kWhite, kWhite, kWhite, kWhite);
    }
}

TEST_F(TextureDrawTest, WidePanelIsSplitInTwoWithItsSeamBlended) {
    constexpr int kSeamLeft = 511;
    // Flat colours on both sides, with two distinct values in the columns that meet at the seam:
    // 101 at column 511 and 20 at column 512.
    const auto base = [](int column) {
        return column < kSeamLeft ? 40 : column == kSeamLeft ? 101 : column == 512 ? 20 : 200;
    };
    // Adding the byte index and the row's parity makes swapped colour bytes or a shift by one row
    // visible.
    const auto value = [&](int row, int column, int k) {
        return static_cast<BYTE>(base(column) + k + (row & 1));
    };
    for (int bits : {8, 24}) {
        SCOPED_TRACE(bits);
        const int p = bits / 8;
        const PanelFileBesideModule file(FileName(0), PanelImage(bits, 1024, 512, value));
        // The resource is missing on purpose, so the image can only come from the file.
        const auto box = PanelBox(kMissingResource);
        box->PrepareTextures(1);
        const KxTexture& texture = box->GetTexture(0);
        ASSERT_EQ(texture.GetTexturesInUse(), 2);
        const KxGLTextureName names = texture.GetNames();
        ASSERT_EQ(names.GetCount(), 2);
        const Bytes left = TextureImage(names.GetName(0), p);
        const Bytes right = TextureImage(names.GetName(1), p);
        ASSERT_EQ(left.size(), static_cast<size_t>(512 * 512 * p));
        ASSERT_EQ(right.size(), left.size());
        for (int row = 0; row < 512; ++row) {
            for (int k = 0; k < p; ++k) {
                // Offset of byte k of a column within the current row of one 512-wide half: row 1,
                // column 2, p = 3 and k = 1 give (512 + 2) * 3 + 1 = 1543.
                const auto at = [&](int column) { return static_cast<size_t>((row * 512 + column) * p + k); };
                const int l = value(row, kSeamLeft, k);
                const int r = value(row, 512, k);
                ASSERT_EQ(left[at(0)], value(row, 0, k));
                ASSERT_EQ(left[at(510)], value(row, 510, k));
                // Each edge column keeps three quarters of itself and takes one quarter of its
                // neighbour, rounded down. In row 0 with k = 0, 101 and 20 give (303 + 20) / 4 =
                // 80 on the left and (101 + 60) / 4 = 40 on the right. The columns next to them
                // stay unchanged.
                ASSERT_EQ(left[at(511)], (3 * l + r) / 4) << row;
                ASSERT_EQ(right[at(0)], (l + 3 * r) / 4) << row;
                ASSERT_EQ(right[at(1)], value(row, 513, k));
                ASSERT_EQ(right[at(511)], value(row, 1023, k));
            }
        }
        Clear();
        box->Draw(0);
        // The three bytes of a 24-bit pixel differ by k, hence 40, 41, 42. The quadrant centres
        // lie far from the blended seam.
        const Rgb leftColour = p == 1 ? Rgb{40, 40, 40} : Rgb{40, 41, 42};
        const Rgb rightColour = p == 1 ? Rgb{200, 200, 200} : Rgb{200, 201, 202};
        ExpectQuadrants(leftColour, rightColour, leftColour, rightColour);
    }
}

TEST_F(TextureDrawTest, SquarePanelStaysOneTexture) {
    const PanelFileBesideModule file(FileName(0),
                                     PanelImage(8, 512, 512, [](int, int, int) { return BYTE{77}; }));
    const auto box = PanelBox(kMissingResource);
    box->PrepareTextures(1);
    // A side of 512 alone does not cause a split; the 1024 x 512 panel above needs two textures,
    // this one does not.
    EXPECT_EQ(box->GetTexture(0).GetTexturesInUse(), 1);
    EXPECT_EQ(box->GetTexture(0).GetNames().GetCount(), 1);
    box->Draw(0);
    ExpectQuadrants({77, 77, 77}, {77, 77, 77}, {77, 77, 77}, {77, 77, 77});
}

TEST_F(TextureDrawTest, PreparingAgainReusesUnlessAskedToReload) {
    PanelFileBesideModule file(FileName(0), GreyPanel(10, 10, 10, 10));
    const auto box = PanelBox(kPanelResource);
    box->PrepareTextures(1);
    const GLuint name = box->GetTexture(0).GetNames().GetName(0);
    file.Write(GreyPanel(90, 90, 90, 90));

    // With 0 the loaded texture is kept: same GL name, and still grey 10 although the file now
    // holds 90.
    box->PrepareTextures(0);
    EXPECT_EQ(box->GetTexture(0).GetNames().GetName(0), name);
    EXPECT_EQ(TextureImage(name, 1).front(), 10);

    box->PrepareTextures(1);
    // The name is asked for again because a reload need not keep the old one.
    EXPECT_EQ(TextureImage(box->GetTexture(0).GetNames().GetName(0), 1).front(), 90);
}

TEST_F(TextureDrawTest, TexturesOfOneResourceShareAndReloadApart) {
    // Textures 0 and 1 show the same resource; each has a file of its own beside the module.
    const PanelFileBesideModule first(FileName(0), GreyPanel(30, 30, 30, 30));
    const PanelFileBesideModule second(FileName(1), GreyPanel(150, 150, 150, 150));
    const auto box = PanelBox(kPanelResource);
    box->AddTexture(1, static_cast<float>(GL_MODULATE));
    box->SetTextureResource(kPanelResource, 1);
    box->SetTextureFace(KxTexturedBox::faceZ0, 1);
    box->SetTextureOrientation(1, 1);

    // With 0 the second texture takes over the GL texture of the first, as both have the same
    // resource id. Its own file with grey 150 is not used yet.
    box->PrepareTextures(0);
    const GLuint shared = box->GetTexture(0).GetNames().GetName(0);
    EXPECT_EQ(box->GetTexture(1).GetNames().GetName(0), shared);
    EXPECT_EQ(box->GetTexture(1).GetTexturesInUse(), 1);
    EXPECT_EQ(TextureImage(shared, 1).front(), 30);

    // With 1 there is no sharing: both textures load their own file, and the greys 30 and 150 come
    // apart.
    box->PrepareTextures(1);
    EXPECT_EQ(TextureImage(box->GetTexture(0).GetNames().GetName(0), 1).front(), 30);
    EXPECT_EQ(TextureImage(box->GetTexture(1).GetNames().GetName(0), 1).front(), 150);
}

TEST_F(TextureDrawTest, BackOfATexturedFaceOnATwoSidedBoxIsPlain) {
    // The top face is seen from below through the open bottom: its back shows the plain material.
    const auto box = PanelBox(kPanelResource);
    // Without culling the inner sides of the box are drawn too. With the bottom hidden and the box
    // turned over, the viewer looks at the back of the top face.
    box->SetCullFaces(false);
    box->HideFaces(KxBox::zBottom);
    box->SetPositionXYZ(20, 180, 0);
    box->SetDirectionXYZ(0, 0, -1);
    box->PrepareTextures(1);
    // Lights back faces with reversed normals; otherwise the inside would be lit as if seen from
    // the front.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    box->Draw(0);
    GLint cullFaceMode = 0;
    // Draw has to leave back-face culling switched on as it found it, although this box does
    // without it.
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFaceMode);
    EXPECT_EQ(cullFaceMode, GL_BACK);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    ExpectQuadrants(kWhite, kWhite, kWhite, kWhite);
}

} // namespace
