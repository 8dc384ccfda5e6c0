/*
 * Loads a panel picture into one or two OpenGL textures and draws it on a quad. Load tries a panel
 * file, a panel resource and a bitmap in turn; each source sets the size and depth before Upload,
 * which reads them. The count of textures in use tells whether there is a picture, and DrawQuad
 * draws nothing while it is 0. Texture names may be shared between objects, so HoldNames takes new
 * ones before writing over an image that another holder uses. Uploading and drawing need a current
 * OpenGL context.
 */
#include "framework/graphics/KxTexture.h"

#include "framework/graphics/KxBitmap.h"
#include "framework/graphics/KxFrontPanelFile.h"
#include "framework/graphics/KxModuleResources.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace {

// The panel size that is kept as two square textures.
constexpr int kSplitWidth = 1024;
constexpr int kSplitHeight = 512;
constexpr int kHalf = 512;

// The values index the points array in DrawQuad, so both must keep the same order.
enum QuadPoint { pa, pb, pc, pd, pM1, pM2 };

// How an orientation lays the image on the quad a, b, c, d: corner j of a quad takes texture
// coordinate (j + rotation) mod 4. A split image is cut through the midpoints M1 and M2, taken
// across d-a and c-b, or across a-b and d-c.
struct QuadLayout {
    int orientation;
    int rotation;
    bool cutAcrossDA;
    std::array<QuadPoint, 4> left;
    std::array<QuadPoint, 4> right;
};

// In each piece the points stand in the corner order of the whole quad, so the same rotation
// serves both. For orientation 1, a and b take the image's right edge, hence the right piece runs
// from there to the midpoints.
constexpr QuadLayout kLayouts[] = {
    {1, 0, true, {pM1, pM2, pc, pd}, {pa, pb, pM2, pM1}},
    {2, 1, false, {pM1, pb, pc, pM2}, {pa, pM1, pM2, pd}},
    {4, 2, true, {pa, pb, pM2, pM1}, {pM1, pM2, pc, pd}},
    {8, 3, false, {pa, pM1, pM2, pd}, {pM1, pb, pc, pM2}},
};

const QuadLayout* FindLayout(int orientation) {
    for (const QuadLayout& layout : kLayouts)
        if (layout.orientation == orientation) return &layout;
    // An orientation outside the table, a combination of values included, has no layout, and
    // DrawQuad then draws nothing.
    return nullptr;
}

using Point = std::array<double, 3>;

Point Midpoint(const double p[3], const double q[3]) {
    return {(p[0] + q[0]) / 2.0, (p[1] + q[1]) / 2.0, (p[2] + q[2]) / 2.0};
}

// 16-bit channels widened to 8 bits, the top value reaching 255.
BYTE Widen5(uint32_t v) {
    // 31 gives 248 + 7 = 255, while 30 gives 240.
    return static_cast<BYTE>(v * 8 + (v == 31 ? 7 : 0));
}
BYTE Widen6(uint32_t v) {
    return static_cast<BYTE>(v * 4 + (v == 63 ? 3 : 0));
}

} // namespace

KxTexture::KxTexture() {
    SetTexCoordHeight(0.0f);
}

KxTexture::KxTexture(const KxTexture& other) : KxTexture() {
    *this = other;
}

KxTexture& KxTexture::operator=(const KxTexture& other) {
    if (this == &other) return *this;
    // Shares the GL textures instead of copying their images; HoldNames later sees through
    // IsShared that they may not be overwritten.
    m_names = other.m_names;
    m_envMode = other.m_envMode;
    m_height = other.m_height;
    m_width = other.m_width;
    m_minFilter = other.m_minFilter;
    m_magFilter = other.m_magFilter;
    m_bitmapFormat = other.m_bitmapFormat;
    m_envColor = other.m_envColor;
    m_wrap = other.m_wrap;
    m_resourceId = other.m_resourceId;
    m_id = other.m_id;
    return *this;
}

void KxTexture::SetEnvColor(const float color[4]) {
    std::copy(color, color + 4, m_envColor.begin());
}

void KxTexture::SetDimensions(int height, int width) {
    m_height = height;
    m_width = width;
}

// Replaces all four coordinates, as SetTexCoordHeight does, so the later call wins and the two do
// not combine.
void KxTexture::SetTexCoordWidth(float u) {
    m_texCoords = {TexCoord{u, 0.0f}, {u, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}};
}

void KxTexture::SetTexCoordHeight(float v) {
    m_texCoords = {TexCoord{1.0f, v}, {1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, v}};
}

// With name Panel, letter A, variant 1 and id 20 this gives Panel_A_120.fpl. Without a letter both
// underscores remain.
std::string KxTexture::GetFileName() const {
    std::string file = m_name + "_";
    if (m_letter != 0) file += m_letter;
    return file + "_" + std::to_string(m_variant) + std::to_string(m_id) + ".fpl";
}

template <class Source> bool KxTexture::Attempt(Source&& source) {
    try {
        if (source()) return true;
    } catch (const std::exception&) {
    }
    // A source may have set the size or count before it failed, so these are cleared for the next
    // one.
    m_height = 0;
    m_width = 0;
    m_texturesInUse = 0;
    return false;
}

void KxTexture::Load() {
    m_height = 0;
    m_width = 0;
    m_texturesInUse = 0;
    // A source that fails in any way, a lack of memory included, hands over to the next, so that
    // the picture built into the module shows whatever lies beside it.
    const std::string file = KxModuleDirectory() + GetFileName();
    // The holder returned by Shared lives until ShowPanel returns, and by then OpenGL has its own
    // copy of the pixels.
    if (Attempt([&] { return ShowPanel(KxFrontPanelFile::Shared(file).get()); })) return;
    if (Attempt([&] { return ShowPanel(KxFrontPanelFile::SharedResource(m_resourceId).get()); })) return;
    Attempt([&] {
        KxBitmap bitmap;
        std::vector<BYTE> rgb;
        if (!bitmap.LoadBitmap(m_resourceId) || !ConvertBitmap(bitmap, rgb)) return false;
        // ConvertBitmap leaves the bitmap's own depth here, but its output has 3 bytes per pixel.
        // Upload computes sizes from this value, so it has to be corrected first.
        m_bitsPerPixel = 24;
        Upload(rgb.data(), rgb.size());
        return m_texturesInUse > 0;
    });
}

bool KxTexture::ShowPanel(const KxFrontPanelFile* panel) {
    if (!panel) return false;
    m_width = panel->GetWidth();
    m_height = panel->GetHeight();
    m_bitsPerPixel = panel->GetBitsPerPixel();
    Upload(panel->GetPixels().data(), panel->GetPixels().size());
    return m_texturesInUse > 0;
}

void KxTexture::HoldNames(int count) {
    // Names shared with another texture are left to it: uploading into them would change its image.
    if (m_names.GetCount() != count || m_names.IsShared()) {
        m_names.Allocate(count);
        glGenTextures(count, m_names.GetNames());
    }
    // The size travels with the names, and ShareNames reads it from there. It is set after
    // Allocate, which clears it.
    m_names.SetSize(m_width, m_height);
    m_texturesInUse = count;
}

void KxTexture::Upload(const BYTE* pixels, size_t size) {
    if (!pixels || m_width <= 0 || m_height <= 0) return;
    const size_t needed = static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * BytesPerPixel();
    // A buffer too short for its stated size would be read past its end. Returning leaves the
    // count at 0, so Load moves on to the next source.
    if (size < needed) return;
    if (m_width == kSplitWidth && m_height == kSplitHeight) {
        UploadSplit(pixels);
        return;
    }
    HoldNames(1);
    UploadImage(0, m_width, m_height, pixels);
}

void KxTexture::UploadSplit(const BYTE* pixels) {
    HoldNames(2);
    const size_t p = static_cast<size_t>(BytesPerPixel());
    // At 3 bytes per pixel half a row is 1536 bytes, and source row 1 starts at byte 3072.
    const size_t halfRow = kHalf * p;
    std::vector<BYTE> left(halfRow * kSplitHeight);
    std::vector<BYTE> right(halfRow * kSplitHeight);
    for (size_t row = 0; row < kSplitHeight; ++row) {
        const BYTE* source = pixels + row * 2 * halfRow;
        std::memcpy(&left[row * halfRow], source, halfRow);
        std::memcpy(&right[row * halfRow], source + halfRow, halfRow);
    }
    // Blend the two columns that meet, so that filtering at the seam does not show a hard edge.
    for (size_t row = 0; row < kSplitHeight; ++row) {
        for (size_t k = 0; k < p; ++k) {
            BYTE& l = left[row * halfRow + halfRow - p + k];
            BYTE& r = right[row * halfRow + k];
            // Both old values are kept because l is overwritten before r is computed. 100 and 200
            // become 125 and 175.
            const double before = l;
            const double after = r;
            l = static_cast<BYTE>(0.75 * before + 0.25 * after);
            r = static_cast<BYTE>(0.25 * before + 0.75 * after);
        }
    }
    UploadImage(0, kHalf, kHalf, left.data());
    UploadImage(1, kHalf, kHalf, right.data());
}

void KxTexture::UploadImage(int index, int width, int height, const BYTE* pixels) const {
    // The rows are packed without padding. With the default alignment of 4, a 101 pixel row of 303
    // bytes would be taken for 304 and skew the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The parameters and the image below go to whichever texture is bound, so binding comes first.
    glBindTexture(GL_TEXTURE_2D, m_names.GetName(index));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, m_wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, m_wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, m_magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, 1);
    const GLenum format = PixelFormat();
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE,
                 pixels);
}

// Unpacks the bitmap into tight rows of red, green and blue bytes. A refused bitmap leaves the
// members unchanged, because they are set only after the check.
bool KxTexture::ConvertBitmap(const KxBitmap& bitmap, std::vector<BYTE>& out) {
    const int bits = bitmap.GetBitsPixel();
    const size_t bytesPerPixel = static_cast<size_t>((bits + 7) / 8);
    const auto width = static_cast<size_t>(bitmap.GetWidth());
    const auto height = static_cast<size_t>(bitmap.GetHeight());
    const auto stride = static_cast<size_t>(bitmap.GetWidthBytes());
    // A row needing more bytes than the stride would run into the next one.
    if (bitmap.IsEmpty() || bits <= 0 || bits > 32 || width * bytesPerPixel > stride) return false;
    m_height = bitmap.GetHeight();
    m_width = bitmap.GetWidth();
    m_bitsPerPixel = bits;
    out.assign(width * height * 3, 0);
    // At 32 bits the fourth byte is dropped.
    const size_t valueBytes = std::min<size_t>(bytesPerPixel, 3);
    // Depths of 15 and 24 bits give channels of 5 and 8 bits.
    const int channel = bits < 25 ? bits / 3 : 8;
    const uint32_t mask = (1u << channel) - 1;
    for (size_t r = 0; r < height; ++r) {
        // Output row 0 comes from the last stored row, which turns the picture upside down
        // relative to the bitmap's memory.
        const BYTE* row = bitmap.GetBits().data() + (height - 1 - r) * stride;
        for (size_t column = 0; column < width; ++column) {
            uint32_t value = 0;
            for (size_t k = 0; k < valueBytes; ++k)
                value |= static_cast<uint32_t>(row[column * bytesPerPixel + k]) << (8 * k);
            BYTE rgb[3];
            if (bits == 16) {
                // The two 16-bit layouts differ in green, 5 or 6 bits, which moves red to bit 10
                // or 11.
                const bool fiveFiveFive = m_bitmapFormat == 0;
                rgb[2] = Widen5(value & 31);
                rgb[1] = fiveFiveFive ? Widen5(value >> 5 & 31) : Widen6(value >> 5 & 63);
                rgb[0] = Widen5(value >> (fiveFiveFive ? 10 : 11) & 31);
            } else {
                // Blue sits in the lowest bits, so the channels are filled from index 2 down. A
                // 5-bit channel of 31 becomes 31 << 3 = 248.
                for (int c = 2; c >= 0; --c) {
                    rgb[c] = static_cast<BYTE>((value & mask) << (8 - channel));
                    value >>= channel;
                }
            }
            BYTE* target = &out[(r * width + column) * 3];
            std::copy(rgb, rgb + 3, target);
        }
    }
    return true;
}

void KxTexture::Bind(int index) const {
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, m_envMode);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, m_envColor.data());
    glBindTexture(GL_TEXTURE_2D, m_names.GetName(index));
}

void KxTexture::DrawQuad(const double normal[3], const double a[3], const double b[3], const double c[3],
                         const double d[3]) const {
    const QuadLayout* layout = FindLayout(m_orientation);
    if (!layout || m_texturesInUse <= 0) return;
    const bool split = m_texturesInUse == 2;
    const Point m1 = layout->cutAcrossDA ? Midpoint(d, a) : Midpoint(a, b);
    const Point m2 = layout->cutAcrossDA ? Midpoint(c, b) : Midpoint(d, c);
    const double* points[] = {a, b, c, d, m1.data(), m2.data()};
    constexpr std::array<QuadPoint, 4> kWhole{pa, pb, pc, pd};
    // A whole image uses only the first entry, since the loop below then runs once.
    const std::array<QuadPoint, 4>* quads[] = {split ? &layout->left : &kWhole, &layout->right};
    glEnable(GL_TEXTURE_2D);
    for (int index = 0; index < (split ? 2 : 1); ++index) {
        Bind(index);
        glBegin(GL_QUADS);
        glNormal3dv(normal);
        for (size_t j = 0; j < 4; ++j) {
            // With orientation 2 the rotation is 1, so corner a takes coordinate 1, which is (1,
            // 1).
            glTexCoord2fv(m_texCoords[(j + static_cast<size_t>(layout->rotation)) % 4].data());
            glVertex3dv(points[(*quads[index])[j]]);
        }
        glEnd();
    }
    glDisable(GL_TEXTURE_2D);
}

// Takes over another texture's images with their size and count, so DrawQuad works without a Load.
// Orientation and texture coordinates stay this object's own.
void KxTexture::ShareNames(const KxGLTextureName& names) {
    m_names = names;
    m_width = names.GetWidth();
    m_height = names.GetHeight();
    m_texturesInUse = names.GetCount();
}
