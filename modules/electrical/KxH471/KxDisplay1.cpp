/*
 * Turns the settings and state of the front display into a picture that becomes the texture of its
 * face. SetPowered either renders the picture from the value, the decimal flag and the output, or
 * puts the blank face back. Both ways start from bitmaps converted once per module and replace the
 * held image under the lock. DrawGeometry uploads a copy of that image before it draws the two
 * boxes. GetModeCode turns the function letter and the range into one number for the device logic,
 * and a click opens the dialog that writes these settings.
 */
#include "KxDisplay1.h"
#include "KxDisplayDlg.h"
#include "KxH471Ids.h"

#include "framework/graphics/KxBitmap.h"
#include "framework/graphics/KxTexture.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

constexpr int kFaceColor = 56;
constexpr int kFaceTexture = 0;
// 128 × 64 pixels of 3 bytes give 24576. The held image keeps this size throughout, and the index
// arithmetic in Blit relies on it.
constexpr size_t kImageBytes = static_cast<size_t>(KxDisplay1::kWidth) * KxDisplay1::kHeight * 3;

// Mode codes of the counter ranges "CO" and "CR" by function; the time ranges give 10 × function + 2.
constexpr int kCounterCodes[10][2] = {{0, 1}, {10, 11}, {20, 21}, {0, 1}, {0, 1},
                                      {0, 1}, {0, 1},   {0, 1},   {0, 1}, {0, 1}};
// A range index below 2 picks a column of the table above; from index 2 on the code is computed.
constexpr int kCounterRanges = 2;
constexpr int kTimeCodeStep = 10;
constexpr int kTimeCode = 2;
constexpr int kDecimalDivisor = 10;

// The digits' bitmaps, "0" to "9".
constexpr int kDigitBitmaps[10] = {IDB_DIGIT_0, IDB_DIGIT_1, IDB_DIGIT_2, IDB_DIGIT_3, IDB_DIGIT_4,
                                   IDB_DIGIT_5, IDB_DIGIT_6, IDB_DIGIT_7, IDB_DIGIT_8, IDB_DIGIT_9};
// At most this many rows of a sprite are drawn: with base 38 and scale 0.5 the last lands on row
// 38 + 15 = 53, inside the picture's 64.
constexpr int kSpriteRows = 30;
// Where the text ends, and the columns of the output word and the contact symbol.
constexpr int kTextRight = 68;
// Each advance exceeds its width, which leaves 2 empty columns to the left of a digit and 1 to the
// left of the point.
constexpr int kDigitWidth = 16;
constexpr int kDigitAdvance = 18;
constexpr int kPointWidth = 4;
constexpr int kPointAdvance = 5;
constexpr int kWordLeft = 70;
constexpr int kSymbolLeft = 90;

// A picture as RGB rows from its bottom, the order the texture routines give.
struct Sprite {
    int width = 0;
    int height = 0;
    std::vector<BYTE> pixels;
};

Sprite LoadSprite(int id) {
    Sprite sprite;
    KxBitmap bitmap;
    KxTexture converter;
    // The size is set only after the conversion succeeded. A picture that fails to load stays 0 ×
    // 0, and Blit then draws nothing for it.
    if (bitmap.LoadBitmap(id) && converter.ConvertBitmap(bitmap, sprite.pixels)) {
        sprite.width = bitmap.GetWidth();
        sprite.height = bitmap.GetHeight();
    }
    return sprite;
}

// Converted once per module and shared by every display.
struct Sprites {
    Sprite face;
    std::array<Sprite, 10> digits;
    Sprite point;
    Sprite on;
    Sprite off;
    Sprite commonNc;
    Sprite commonNo;
    Sprite overflow;

    static const Sprites& Get() {
        // The language runs this initialization once even when two threads arrive together.
        // Afterwards the sprites are only read, so they need no lock.
        static const Sprites sprites = Load();
        return sprites;
    }

private:
    static Sprites Load() {
        Sprites s;
        s.face = LoadSprite(IDB_DISPLAY_FACE);
        for (size_t i = 0; i < s.digits.size(); ++i)
            s.digits[i] = LoadSprite(kDigitBitmaps[i]);
        s.point = LoadSprite(IDB_POINT);
        s.on = LoadSprite(IDB_WORD_ON);
        s.off = LoadSprite(IDB_WORD_OFF);
        s.commonNc = LoadSprite(IDB_COMMON_NC);
        s.commonNo = LoadSprite(IDB_COMMON_NO);
        s.overflow = LoadSprite(IDB_OVERFLOW);
        return s;
    }
};

// Sprite row i goes to image row base + trunc(scale × (i + 1)); of the rows that meet on one image
// row the first stays. Columns outside the picture are left out, so a sprite never writes past it.
void Blit(KxDisplay1::Image& image, const Sprite& sprite, int left, int base, double scale) {
    const int rows = std::min(sprite.height, kSpriteRows);
    int lastRow = -1;
    for (int i = 0; i < rows; ++i) {
        // With base 38 and scale 0.4, i = 0 and i = 1 both give row 38 and i = 2 gives row 39, so
        // i = 1 is dropped. Only the height shrinks this way; the width stays as it is.
        const int row = base + static_cast<int>(scale * (i + 1));
        if (row == lastRow || row < 0 || row >= KxDisplay1::kHeight) continue;
        lastRow = row;
        for (int column = 0; column < sprite.width; ++column) {
            const int x = left + column;
            if (x < 0 || x >= KxDisplay1::kWidth) continue;
            const size_t from = (static_cast<size_t>(i) * sprite.width + column) * 3;
            const size_t to = (static_cast<size_t>(row) * KxDisplay1::kWidth + x) * 3;
            std::memcpy(&image[to], &sprite.pixels[from], 3);
        }
    }
}

// The text of the value: modulo 1000, three digits, one after the point in the decimal ranges. One
// that needs more digits or holds anything but digits is shown as the overflow mark in each.
std::string Format(double value, bool decimal) {
    char text[64];
    // The modulo comes before the rounding: 1234 shows as "234", but 99.96 in a decimal range
    // becomes "100.0", one character too long, and ends as the mark.
    std::snprintf(text, sizeof text, decimal ? "%04.1f" : "%03.0f", std::fmod(value, 1000.0));
    const std::string shown = text;
    const std::string fits = decimal ? "00.0" : "000";
    // The length alone is not enough: -3 prints as "-03", which has three characters and is turned
    // down only by the check of each one.
    const bool digits = shown.size() == fits.size() &&
                        std::equal(shown.begin(), shown.end(), fits.begin(), [](char c, char pattern) {
                            return pattern == '.' ? c == '.' : c >= '0' && c <= '9';
                        });
    if (digits) return shown;
    return decimal ? "--.-" : "---";
}

} // namespace

// The image starts black at its full size, so it can be copied or uploaded before anything has
// been rendered.
KxDisplay1::KxDisplay1(KxGraphicObject* owner, int drawFlags)
    : KxSubPart(owner), m_face(this, drawFlags), m_body(this, drawFlags), m_image(kImageBytes, 0) {
    m_drawFlags = drawFlags;
    m_face.SetColor(kFaceColor);
    m_face.SetPositionXYZ(-22.0, -22.0, 70.0);
    m_face.SetSizeXYZ(44.0, 44.0, 3.0);
    m_face.SetDirectionXYZ(0.0, 0.0, 1.0);
    m_face.SetAngle(0.0);
    m_face.AddTexture(kFaceTexture, static_cast<float>(GL_MODULATE));
    m_face.SetTexCoordWidth(1.0f, kFaceTexture);
    m_face.SetTextureFace(KxTexturedBox::faceZs, kFaceTexture);
    m_face.SetTextureOrientation(4, kFaceTexture);
    AddTexturedObject(&m_face);
    SetTextureName("");
    SetTextureVariant(0);
    SetTextureResource(IDB_DISPLAY_FACE, kFaceTexture);
    m_body.SetColor(kFaceColor);
    // The z of 1.5 and the depth of 68.5 add up to 70, the z given to the face, so a change to one
    // box calls for a change to the other.
    m_body.SetPositionXYZ(-22.5, -22.5, 1.5);
    m_body.SetSizeXYZ(45.0, 45.0, 68.5);
    m_body.SetDirectionXYZ(0.0, 0.0, 1.0);
    m_body.SetAngle(0.0);
}

// Defined here because the dialog's class is complete only in this file, and the owning pointer
// needs that to delete it. As the last member the dialog goes first, while the display it refers
// to still has its other members.
KxDisplay1::~KxDisplay1() = default;

void KxDisplay1::SetValue(double value) {
    // One exchange stores and compares, so no other write slips in between. The value is in place
    // before the flag goes up, so whoever takes the flag reads this value or a newer one.
    if (m_value.exchange(value) != value) m_changed.store(true);
}

void KxDisplay1::SetFunction(const std::string& letter) {
    std::lock_guard lock(m_lock);
    m_function = letter;
}

void KxDisplay1::SetRange(const std::string& range) {
    std::lock_guard lock(m_lock);
    m_range = range;
}

std::string KxDisplay1::GetFunction() const {
    std::lock_guard lock(m_lock);
    return m_function;
}

std::string KxDisplay1::GetRange() const {
    std::lock_guard lock(m_lock);
    return m_range;
}

void KxDisplay1::SetSettings(const std::string& letter, int hundreds, int tens, int units,
                             const std::string& range) {
    // The preset, the decimal flag and the settings-changed flag are left alone here; the caller
    // sets them afterwards.
    SetFunction(letter);
    SetRange(range);
    SetHundreds(hundreds);
    SetTens(tens);
    SetUnits(units);
}

int KxDisplay1::GetModeCode() {
    std::string function;
    std::string range;
    {
        // Both texts are copied under one lock, and the search runs outside it.
        std::lock_guard lock(m_lock);
        function = m_function;
        range = m_range;
    }
    const auto found =
        std::find_if(kRanges.begin(), kRanges.end(), [&](const char* r) { return range == r; });
    const int r = found == kRanges.end() ? -1 : static_cast<int>(found - kRanges.begin());
    const bool decimal = range == "S-1" || range == "M-1" || range == "H-1";
    // Stored before the check below, so the divisor follows the range even when a bad function
    // letter makes the answer -1.
    m_divisor.store(decimal ? kDecimalDivisor : 1);
    if (r < 0 || function.size() != 1 || function[0] < kFirstFunction || function[0] > kLastFunction)
        return -1;
    // Function "B" gives f = 1: with "CR" the code is 11, with "M" it is 10 × 1 + 2 = 12.
    const int f = function[0] - kFirstFunction;
    return r < kCounterRanges ? kCounterCodes[f][r] : kTimeCodeStep * f + kTimeCode;
}

void KxDisplay1::SetPowered(int powered) {
    m_powered.store(powered);
    if (powered == 1)
        Render();
    else
        Blank();
}

void KxDisplay1::Blank() {
    const Sprite& face = Sprites::Get().face;
    std::lock_guard lock(m_lock);
    // A face that failed to load or has another size is replaced by black, which keeps the image
    // at its fixed size.
    if (face.pixels.size() == kImageBytes)
        m_image = face.pixels;
    else
        std::fill(m_image.begin(), m_image.end(), BYTE{0});
}

void KxDisplay1::Render() {
    const Sprites& sprites = Sprites::Get();
    Image image = sprites.face.pixels.size() == kImageBytes ? sprites.face.pixels : Image(kImageBytes, 0);
    // The decimal flag picks the format, not the range text, so whoever changes the range has to
    // keep the flag in step.
    const std::string text = Format(m_value.load(), m_decimal.load());
    int x = kTextRight;
    // Placed from the right: "12.3" puts the 3 at column 52, the point at 46, the 2 at 29 and the
    // 1 at 11.
    for (auto c = text.rbegin(); c != text.rend(); ++c) {
        if (*c == ' ') continue;
        if (*c == '.') {
            Blit(image, sprites.point, x - kPointWidth, 38, 0.5);
            x -= kPointAdvance;
            continue;
        }
        // Format lets through nothing but digits, the point and the dashes of the mark, so the
        // index stays within 0 to 9.
        const Sprite& glyph = *c == '-' ? sprites.overflow : sprites.digits[static_cast<size_t>(*c - '0')];
        Blit(image, glyph, x - kDigitWidth, 38, 0.4);
        x -= kDigitAdvance;
    }
    const bool on = m_output.load() == 1;
    Blit(image, on ? sprites.on : sprites.off, kWordLeft, 37, 0.5);
    Blit(image, on ? sprites.commonNo : sprites.commonNc, kSymbolLeft, 37, 0.5);
    // The picture is composed in a local image and the lock covers only the handover, so a drawing
    // thread never meets a half-built one.
    std::lock_guard lock(m_lock);
    m_image = std::move(image);
}

KxDisplay1::Image KxDisplay1::GetImage() const {
    std::lock_guard lock(m_lock);
    return m_image;
}

void KxDisplay1::OnButtonDown(int, const POINT&, const KxPoint3D&, const KxUIntArray&, std::string& action,
                              int) {
    if (!m_dialog) m_dialog = std::make_unique<KxDisplayDlg>(*this);
    m_dialog->Open();
    action = kxOpenedWindow;
}

void KxDisplay1::DrawGeometry(int mode) {
    if (!m_textureLoaded) {
        // The first draw loads the blank face, which gives the texture its size and depth.
        KxTexturedSubPart::PrepareTextures(1);
        m_textureLoaded = true;
        // A powered display keeps the picture it may have rendered before this first draw.
        if (m_powered.load() != 1) Blank();
    }
    KxTexture& texture = m_face.FindTexture(kFaceTexture);
    if (texture.GetTexturesInUse() > 0) {
        // The upload works on a copy, so the lock is not held meanwhile and a render on another
        // thread cannot touch these bytes.
        const Image image = GetImage();
        texture.Upload(image.data(), image.size());
    }
    m_face.Draw(mode);
    m_body.Draw(mode);
}
