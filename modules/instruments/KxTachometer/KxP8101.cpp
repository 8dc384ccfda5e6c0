/*
 * Composes a speed reading as a small picture and shows it as a texture on a box. SetValue only
 * stores the value and marks the picture stale; the next DrawGeometry has RenderReading compose it
 * from the shared glyphs and uploads it before the boxes are drawn. FormatReading measures the
 * text with the same widths and gaps by which RenderReading then places it, so the two must change
 * together. A glyph that could not be loaded is simply left out of the picture.
 */
#include "KxP8101.h"
#include "KxTachometerIds.h"
#include "framework/graphics/KxDrawModes.h"

#include "framework/graphics/KxBitmap.h"
#include "framework/graphics/KxTexture.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kColor = 11;
constexpr int kTexture = 0;
constexpr int kTextureOrientation = 4;

// A picture of 3 bytes a pixel, rows from the bottom; empty when its bitmap could not be read.
struct Glyph {
    int width = 0;
    int height = 0;
    std::vector<BYTE> pixels;
};

struct Glyphs {
    Glyph background, unit, point, positive, negative, overflow;
    std::array<Glyph, 10> digits;
};

// Where each piece goes on the image: columns from the left, rows from the bottom.
constexpr int kUnitColumn = 39;
constexpr int kUnitRow = 2;
constexpr int kSymbolColumn = 3;
constexpr int kSymbolRow = 2;
// The last column a character may cover: the rightmost digit fills columns 54 to 61.
constexpr int kTextRight = 61;
constexpr int kTextRow = 15;
constexpr int kDigitWidth = 8;
constexpr int kPointWidth = 2;
// The overflow mark: a dash in each of the four rightmost digit places.
constexpr int kOverflowPlaces = 4;
// Below this the reading shows one decimal.
constexpr double kDecimalLimit = 1000.0;

Glyph Convert(int bitmapId, int width, int height) {
    KxBitmap bitmap;
    Glyph glyph;
    if (!bitmap.LoadBitmap(bitmapId)) return glyph;
    KxTexture scratch;
    std::vector<BYTE> pixels;
    // Copy and RenderReading rely on the size matching the pixels, so a bitmap of any other size
    // counts as unreadable.
    if (!scratch.ConvertBitmap(bitmap, pixels) || bitmap.GetWidth() != width || bitmap.GetHeight() != height)
        return glyph;
    glyph.width = width;
    glyph.height = height;
    glyph.pixels = std::move(pixels);
    return glyph;
}

// Converted at the first call, which the first draw of any readout makes.
const Glyphs& SharedGlyphs() {
    // A bitmap that fails here stays empty, since nothing converts it a second time.
    static const Glyphs glyphs = [] {
        Glyphs made;
        made.background = Convert(IDB_BACKGROUND, KxP8101::imageWidth, KxP8101::imageHeight);
        made.unit = Convert(IDB_UNIT, 23, 5);
        made.point = Convert(IDB_POINT, kPointWidth, 15);
        made.positive = Convert(IDB_POSITIVE, 13, 11);
        made.negative = Convert(IDB_NEGATIVE, 13, 11);
        made.overflow = Convert(IDB_OVERFLOW, kDigitWidth, 15);
        // Indexed by the digit's value; the ids do not run in that order, so they cannot be
        // computed from the first.
        constexpr int kDigitIds[] = {IDB_DIGIT_0, IDB_DIGIT_1, IDB_DIGIT_2, IDB_DIGIT_3, IDB_DIGIT_4,
                                     IDB_DIGIT_5, IDB_DIGIT_6, IDB_DIGIT_7, IDB_DIGIT_8, IDB_DIGIT_9};
        for (size_t i = 0; i < made.digits.size(); ++i)
            made.digits[i] = Convert(kDigitIds[i], kDigitWidth, 15);
        return made;
    }();
    return glyphs;
}

// Copies the glyph with its lower left corner at (column, row); what falls outside the image is cut.
void Copy(KxP8101::Image& image, const Glyph& glyph, int column, int row) {
    for (int y = 0; y < glyph.height; ++y) {
        const int targetRow = row + y;
        if (targetRow < 0 || targetRow >= KxP8101::imageHeight) continue;
        for (int x = 0; x < glyph.width; ++x) {
            const int targetColumn = column + x;
            if (targetColumn < 0 || targetColumn >= KxP8101::imageWidth) continue;
            const size_t from = static_cast<size_t>(y * glyph.width + x) * 3;
            const size_t to = static_cast<size_t>(targetRow * KxP8101::imageWidth + targetColumn) * 3;
            std::copy_n(glyph.pixels.begin() + static_cast<std::ptrdiff_t>(from), 3, image.begin() + to);
        }
    }
}

// The text of a reading, or nothing when the places cannot show it: the speed is not a number or
// endless, or has more digits than fit before the left edge.
bool FormatReading(double magnitude, std::string& text) {
    if (!std::isfinite(magnitude)) return false;
    char buffer[16];
    // 999.96 is below the limit yet rounds to "1000.0", which still fits.
    const int length =
        std::snprintf(buffer, sizeof buffer, magnitude < kDecimalLimit ? "%3.1f" : "%5.0f", magnitude);
    if (length < 0 || static_cast<size_t>(length) >= sizeof buffer) return false;
    text.assign(buffer, static_cast<size_t>(length));
    int edge = kTextRight;
    // Each character takes its width and one blank column. Seven digits fit: the edge goes 61, 52,
    // 43, 34, 25, 16, 7, and the seventh starts at column 0; an eighth is refused.
    for (auto c = text.rbegin(); c != text.rend(); ++c) {
        if (*c == ' ') continue;
        const int width = *c == '.' ? kPointWidth : kDigitWidth;
        // Refusing everything but digits and the point also keeps RenderReading's digit index
        // within 0 to 9.
        if ((*c != '.' && (*c < '0' || *c > '9')) || edge - width + 1 < 0) return false;
        edge -= width + 1;
    }
    return true;
}

} // namespace

KxP8101::KxP8101(KxGraphicObject* owner, int drawFlags)
    : KxGraphicObject(owner), m_display(this, drawFlags), m_body(this, drawFlags) {
    m_drawFlags = drawFlags;
    for (KxBox* box : {static_cast<KxBox*>(&m_display), &m_body}) {
        box->SetColor(kColor);
        box->SetDirectionXYZ(0.0, 0.0, 1.0);
        box->SetAngle(0.0);
    }
    // Both boxes are 35 high, so the offset of 1 lifts the display's top face clear of the body's.
    m_display.SetPositionXYZ(0.0, 105.0, 1.0);
    m_display.SetSizeXYZ(60.0, 25.0, 35.0);
    m_body.SetPositionXYZ(-5.0, 100.0, 0.0);
    m_body.SetSizeXYZ(70.0, 35.0, 35.0);
    m_display.AddTexture(kTexture, static_cast<float>(GL_DECAL));
    m_display.SetTextureFace(KxTexturedBox::faceZs, kTexture);
    m_display.SetTextureOrientation(kTextureOrientation, kTexture);
    AddTexturedObject(&m_display);
}

void KxP8101::SetValue(double value) {
    // NaN differs even from itself; without the second test it would mark the image stale at every
    // draw.
    if (value == m_value || (std::isnan(value) && std::isnan(m_value))) return;
    m_value = value;
    m_dirty = true;
}

void KxP8101::RenderReading(double value) {
    const Glyphs& glyphs = SharedGlyphs();
    const double magnitude = std::fabs(value);
    // The background covers the whole image and so wipes out the previous reading.
    if (glyphs.background.pixels.empty())
        m_image.fill(0);
    else
        std::copy(glyphs.background.pixels.begin(), glyphs.background.pixels.end(), m_image.begin());
    Copy(m_image, glyphs.unit, kUnitColumn, kUnitRow);
    // The arrow follows the value, not the printed text: -0.04 shows 0.0 with the negative arrow,
    // while an exact zero has none.
    if (magnitude != 0.0 && !std::isnan(value))
        Copy(m_image, value < 0.0 ? glyphs.negative : glyphs.positive, kSymbolColumn, kSymbolRow);
    std::string text;
    if (!FormatReading(magnitude, text)) {
        // The marks start at columns 54, 45, 36 and 27, the same places digits would take.
        for (int place = 0; place < kOverflowPlaces; ++place)
            Copy(m_image, glyphs.overflow, kTextRight - kDigitWidth + 1 - place * (kDigitWidth + 1),
                 kTextRow);
        return;
    }
    int edge = kTextRight;
    for (auto c = text.rbegin(); c != text.rend(); ++c) {
        if (*c == ' ') continue;
        if (*c == '.') {
            Copy(m_image, glyphs.point, edge - kPointWidth + 1, kTextRow);
            edge -= kPointWidth + 1;
            continue;
        }
        Copy(m_image, glyphs.digits[static_cast<size_t>(*c - '0')], edge - kDigitWidth + 1, kTextRow);
        edge -= kDigitWidth + 1;
    }
}

void KxP8101::DrawGeometry(int mode) {
    // The texture pass loads the plain background again, so the reading must be uploaded over it
    // even when unchanged.
    if (m_dirty || mode == kTextureMode) {
        RenderReading(m_value);
        m_display.FindTexture(kTexture).Upload(m_image.data(), m_image.size());
        m_dirty = false;
    }
    m_display.Draw(mode);
    m_body.Draw(mode);
}
