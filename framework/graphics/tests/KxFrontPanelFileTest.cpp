/*
 * Checks how picture bytes become pixels along two paths: front panel images, read from memory or
 * through a cache of files, and bitmaps, which are decoded from .bmp bytes, turned into masks and
 * converted for textures. Small builders assemble both formats byte by byte, so a test can damage
 * one field or cut the data short. One table of panel cases runs through both the memory reader
 * and the file reader, which have to agree. Refused input has to leave an object as it was.
 */
#include "framework/graphics/KxFrontPanelFile.h"
#include "framework/graphics/KxBitmap.h"
#include "framework/graphics/KxTexture.h"
#include "framework/graphics/tests/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Appends the lowest size bytes of value, least significant first, whatever the byte order of the
// machine: 0x1234 with size 2 gives 0x34, 0x12. The size must not exceed 4, because shifting a
// 32-bit value by 32 or more is undefined.
void PutInt(Bytes& bytes, uint32_t value, int size = 4) {
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// Builds a header of four 32-bit words, 16 bytes in all, followed by pixelBytes bytes of pixels.
// That count is independent of the width, height and bits in the header, which lets a case
// announce more data than it carries.
Bytes Panel(int32_t bits, int32_t width, int32_t height, size_t pixelBytes) {
    Bytes bytes;
    for (int32_t word : {0x51554F52, bits, width, height})
        PutInt(bytes, static_cast<uint32_t>(word));
    // The bytes run 1, 8, 15 and so on, wrapping at 256, so neighbours differ and a copy that
    // starts a few bytes off does not compare equal.
    for (size_t i = 0; i < pixelBytes; ++i)
        bytes.push_back(static_cast<BYTE>(i * 7 + 1));
    return bytes;
}

struct PanelCase {
    const char* what;
    Bytes bytes;
    bool accepted;
};

// Works on its own copy, so the caller's bytes keep their length. A size beyond the end would
// append zeros instead of cutting.
Bytes Prefix(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// Two by two RGB pixels need 12 bytes, so 20 are enough and 11 are not. The huge sizes guard the
// arithmetic: 65536 times 65536 is 2 to the 32nd, which wraps to 0 in 32 bits and would make 64
// bytes look sufficient. The cases one past kMaxSide carry all their pixels, so only the limit on
// the side can refuse them.
std::vector<PanelCase> PanelCases() {
    return {
        {"luminance, exact", Panel(8, 3, 2, 6), true},
        {"RGB, trailing bytes", Panel(24, 2, 2, 20), true},
        {"pixels short by one", Panel(24, 2, 2, 11), false},
        {"header cut short", Prefix(Panel(8, 1, 1, 1), 10), false},
        {"nothing", Bytes(), false},
        {"16 bits", Panel(16, 2, 2, 8), false},
        {"32 bits", Panel(32, 2, 2, 16), false},
        {"no bits", Panel(0, 2, 2, 0), false},
        {"negative bits", Panel(-8, 2, 2, 4), false},
        {"zero width", Panel(8, 0, 2, 0), false},
        {"negative height", Panel(24, 2, -1, 6), false},
        {"sizes that overflow", Panel(24, 0x7FFFFFFF, 0x7FFFFFFF, 64), false},
        {"four gigabytes announced", Panel(8, 65536, 65536, 64), false},
        {"as wide as allowed", Panel(8, KxFrontPanelFile::kMaxSide, 1, KxFrontPanelFile::kMaxSide), true},
        {"wider than allowed, every pixel there",
         Panel(8, KxFrontPanelFile::kMaxSide + 1, 1, KxFrontPanelFile::kMaxSide + 1), false},
        {"taller than allowed, every pixel there",
         Panel(24, 1, KxFrontPanelFile::kMaxSide + 1, 3 * (KxFrontPanelFile::kMaxSide + 1)), false},
    };
}

TEST(KxFrontPanelFileTest, ImagesInMemoryAreCheckedAgainstTheirData) {
    for (const PanelCase& c : PanelCases()) {
        SCOPED_TRACE(c.what);
        KxFrontPanelFile panel;
        // A wrong verdict ends the test here, since the pixels of an image that was not read
        // cannot be compared.
        ASSERT_EQ(panel.ReadImage(c.bytes.data(), c.bytes.size()), c.accepted);
        if (!c.accepted) continue;
        // Multiplied in size_t and divided last: 2 * 2 * 24 / 8 gives 12, so the 8 trailing bytes
        // of the second case must not appear among the pixels, which start after the 16 header
        // bytes.
        const size_t size =
            static_cast<size_t>(panel.GetWidth()) * panel.GetHeight() * panel.GetBitsPerPixel() / 8;
        EXPECT_EQ(panel.GetPixels(), Bytes(c.bytes.begin() + 16, c.bytes.begin() + 16 + size));
    }
}

TEST(KxFrontPanelFileTest, FilesAreCheckedAgainstTheirLength) {
    const TempPath file("kxfrontpanel.fpl");
    for (const PanelCase& c : PanelCases()) {
        SCOPED_TRACE(c.what);
        WriteVersion(file.Path(), c.bytes);
        KxFrontPanelFile panel;
        ASSERT_EQ(panel.ReadFile(file.Path()), c.accepted);
        if (c.accepted) {
            // The first pixel byte from Panel is 0 * 7 + 1; finding it in front shows that the
            // header was skipped.
            EXPECT_EQ(panel.GetPixels().front(), 1);
        }
    }
}

TEST(KxFrontPanelFileTest, ARejectedImageKeepsThePreviousOne) {
    const Bytes good = Panel(24, 2, 1, 6);
    KxFrontPanelFile panel;
    ASSERT_TRUE(panel.ReadImage(good.data(), good.size()));
    // Announces 100 by 100 RGB pixels, 30000 bytes, but carries 6.
    const Bytes lying = Panel(24, 100, 100, 6);
    EXPECT_FALSE(panel.ReadImage(lying.data(), lying.size()));
    EXPECT_FALSE(panel.ReadFile("/nonexistent/folder/panel.fpl"));
    // A directory: on some systems opening one for reading succeeds and only the read fails, so a
    // check of the open alone would not be enough.
    EXPECT_FALSE(panel.ReadFile("/tmp"));
    EXPECT_EQ(panel.GetWidth(), 2);
    EXPECT_EQ(panel.GetHeight(), 1);
    EXPECT_EQ(panel.GetBitsPerPixel(), 24);
    EXPECT_EQ(panel.GetPixels().size(), 6u);
}

// Drawing asks for a panel on every texture pass: the file is read once per version, and a file
// that is not an image is not read again either until it changes.
TEST(KxFrontPanelFileTest, SharedFilesAreReadOncePerVersion) {
    const TempPath file("kxsharedpanel.fpl");
    WriteVersion(file.Path(), Panel(8, 2, 1, 2));
    const auto first = KxFrontPanelFile::Shared(file.Path());
    ASSERT_NE(first, nullptr);
    // The same pointer, not just equal pixels, shows that the second call handed out the image
    // already held.
    EXPECT_EQ(KxFrontPanelFile::Shared(file.Path()), first);

    const Bytes second = Panel(24, 1, 1, 3);
    WriteVersion(file.Path(), second);
    const auto changed = KxFrontPanelFile::Shared(file.Path());
    ASSERT_NE(changed, nullptr);
    // A changed file yields a new object. Refilling the old one in place would alter the picture
    // under everyone still holding first.
    EXPECT_NE(changed, first);
    EXPECT_EQ(changed->GetPixels(), Bytes(second.begin() + 16, second.end()));
    EXPECT_EQ(first->GetWidth(), 2) << "a texture holding the old image keeps it";

    WriteVersion(file.Path(), Panel(24, 100, 100, 6));
    EXPECT_EQ(KxFrontPanelFile::Shared(file.Path()), nullptr);
    // Asked a second time so that the answer for a file already known to hold no image is checked
    // too.
    EXPECT_EQ(KxFrontPanelFile::Shared(file.Path()), nullptr);
    // A refusal must not stick to the path: once the file holds an image again, it has to be
    // found.
    WriteVersion(file.Path(), second);
    EXPECT_NE(KxFrontPanelFile::Shared(file.Path()), nullptr);
    std::remove(file.Path().c_str());
    // With the file gone the path gives nothing, although a good image was handed out for it just
    // before.
    EXPECT_EQ(KxFrontPanelFile::Shared(file.Path()), nullptr);
    EXPECT_EQ(KxFrontPanelFile::Shared("/nonexistent/folder/panel.fpl"), nullptr);
}

// A .bmp picture: bits per pixel, width, height (negative: rows top-down), palette, and the
// stored rows (each already padded).
Bytes Bmp(int bits, int32_t width, int32_t height, const Bytes& palette, const Bytes& rows,
          uint32_t compression = 0) {
    Bytes bytes{'B', 'M'};
    // The pixels follow a 14-byte file header, a 40-byte info header and the palette: at 54
    // without a palette, at 62 with two colours of four bytes each.
    const auto offset = static_cast<uint32_t>(14 + 40 + palette.size());
    PutInt(bytes, offset + static_cast<uint32_t>(rows.size()));
    PutInt(bytes, 0);
    PutInt(bytes, offset);
    PutInt(bytes, 40);
    PutInt(bytes, static_cast<uint32_t>(width));
    // A negative height survives the cast as its two's complement, so a reader that takes the
    // field as signed gets -2 back.
    PutInt(bytes, static_cast<uint32_t>(height));
    // This field and the next are the only 16-bit ones; writing them with four bytes would shift
    // everything after them.
    PutInt(bytes, 1, 2);
    PutInt(bytes, static_cast<uint32_t>(bits), 2);
    PutInt(bytes, compression);
    PutInt(bytes, static_cast<uint32_t>(rows.size()));
    PutInt(bytes, 0);
    PutInt(bytes, 0);
    PutInt(bytes, static_cast<uint32_t>(palette.size() / 4));
    PutInt(bytes, 0);
    bytes.insert(bytes.end(), palette.begin(), palette.end());
    bytes.insert(bytes.end(), rows.begin(), rows.end());
    return bytes;
}

// Stored bottom-up: the first stored row is the bottom one.
const Bytes kRgbRows = {/* bottom */ 0, 0, 255, 0,   255, 0,   0, 0,
                        /* top */ 255,  0, 0,   255, 255, 255, 0, 0};

TEST(KxBitmapTest, PicturesBecomeTopDownDeviceBits) {
    KxBitmap bitmap;
    // Each stored row has two pixels of three bytes, blue first, and two bytes of padding up to a
    // multiple of four.
    const Bytes rgb = Bmp(24, 2, 2, {}, kRgbRows);
    ASSERT_TRUE(bitmap.LoadFromBmp(rgb.data(), rgb.size()));
    EXPECT_EQ(bitmap.GetBitsPixel(), 32);
    EXPECT_EQ(bitmap.GetWidthBytes(), 8);
    // Four bytes per pixel, top row first: blue and white, then red and green. The row padding is
    // gone and the fourth byte of each pixel is 0.
    EXPECT_EQ(bitmap.GetBits(), (Bytes{255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0}));

    // With a height of -2 the same rows are taken in stored order, so red and green now come
    // first.
    const Bytes topDown = Bmp(24, 2, -2, {}, kRgbRows);
    ASSERT_TRUE(bitmap.LoadFromBmp(topDown.data(), topDown.size()));
    EXPECT_EQ(bitmap.GetBits(), (Bytes{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0}));

    const Bytes palette = {10, 20, 30, 0, 200, 100, 50, 0};
    // The indexes are 1, 0 and 7 plus one byte of padding. Index 7 lies beyond the two palette
    // colours and has to come out black.
    const Bytes indexed = Bmp(8, 3, 1, palette, {1, 0, 7, 0});
    ASSERT_TRUE(bitmap.LoadFromBmp(indexed.data(), indexed.size()));
    EXPECT_EQ(bitmap.GetBits(), (Bytes{200, 100, 50, 0, 10, 20, 30, 0, 0, 0, 0, 0}));

    // Pixels start at the highest bit, so 101 picks colours 1, 0 and 1; the other bits are
    // padding.
    const Bytes mono = Bmp(1, 3, 1, palette, {0b10100000, 0, 0, 0});
    ASSERT_TRUE(bitmap.LoadFromBmp(mono.data(), mono.size()));
    EXPECT_EQ(bitmap.GetBits(), (Bytes{200, 100, 50, 0, 10, 20, 30, 0, 200, 100, 50, 0}));
}

TEST(KxBitmapTest, DamagedPicturesAreRefused) {
    Bytes wrongMagic = Bmp(24, 2, 2, {}, kRgbRows);
    wrongMagic[0] = 'X';
    Bytes offsetPastTheEnd = Bmp(24, 2, 2, {}, kRgbRows);
    // Byte 10 is the low byte of the pixel offset: 54 becomes 240, beyond the 70 bytes of this
    // picture.
    offsetPastTheEnd[10] = 0xF0;
    // Each picture breaks one rule. For example, 300 palette colours are more than the 256 that 8
    // bits can address, and a cut at 30 bytes ends inside the 54 bytes of headers.
    const Bytes cases[] = {
        wrongMagic,
        offsetPastTheEnd,
        Bmp(24, 2, 2, {}, Bytes(kRgbRows.begin(), kRgbRows.end() - 1)),
        Bmp(24, 2, 2, {}, kRgbRows, 1),
        Bmp(12, 2, 2, {}, kRgbRows),
        Bmp(24, 0, 2, {}, {}),
        Bmp(24, 2, 0, {}, {}),
        Bmp(24, 0x7FFFFFFF, 0x7FFFFFFF, {}, kRgbRows),
        Bmp(8, 2, 1, Bytes(4 * 300, 0), {0, 0, 0, 0}),
        Prefix(Bmp(24, 2, 2, {}, kRgbRows), 30),
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        KxBitmap bitmap;
        EXPECT_FALSE(bitmap.LoadFromBmp(cases[i].data(), cases[i].size())) << i;
        // A refused load must not leave a size or part of the pixels behind.
        EXPECT_TRUE(bitmap.IsEmpty()) << i;
    }
}

TEST(KxTextureConvertTest, DeviceBitsBecomeRgbBottomRowFirst) {
    KxBitmap bitmap;
    const Bytes rgb = Bmp(24, 2, 2, {}, kRgbRows);
    ASSERT_TRUE(bitmap.LoadFromBmp(rgb.data(), rgb.size()));
    KxTexture texture;
    Bytes out;
    ASSERT_TRUE(texture.ConvertBitmap(bitmap, out));
    // The rows change places and each pixel becomes three bytes, red first: red and green from the
    // bottom row, then blue and white from the top one.
    EXPECT_EQ(out, (Bytes{255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}));
    EXPECT_EQ(texture.GetWidth(), 2);
    EXPECT_EQ(texture.GetHeight(), 2);
    // This reports the depth of the source bitmap, not the 24 bits of the converted pixels.
    EXPECT_EQ(texture.GetBitsPerPixel(), 32);
}

TEST(KxTextureConvertTest, SixteenBitPixelsFollowTheBitmapFormat) {
    struct Case {
        int format;
        uint16_t pixel;
        Bytes rgb;
    };
    // Format 0 has five bits per channel with red on top (0x7C00), while format 2 gives green a
    // sixth bit (0x07E0). Under format 1 the single bit 0x0020 has to come out as green 4.
    const Case cases[] = {
        {0, 0x7FFF, {255, 255, 255}}, {0, 0x03E0, {0, 255, 0}},     {0, 0x7C00, {255, 0, 0}},
        {0, 0x0010, {0, 0, 128}},     {2, 0xFFFF, {255, 255, 255}}, {2, 0x07E0, {0, 255, 0}},
        {2, 0xF800, {255, 0, 0}},     {1, 0x0020, {0, 4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.pixel);
        // The pixel is stored low byte first, so 0x7C00 becomes 0x00, 0x7C; these two bytes are
        // the whole row.
        const KxBitmap bitmap(1, 1, 16, 2, {static_cast<BYTE>(c.pixel), static_cast<BYTE>(c.pixel >> 8)});
        KxTexture texture;
        texture.SetBitmapFormat(c.format);
        Bytes out;
        ASSERT_TRUE(texture.ConvertBitmap(bitmap, out));
        EXPECT_EQ(out, c.rgb);
    }
}

TEST(KxTextureConvertTest, BitsThatDoNotHoldThePictureAreRefused) {
    KxTexture texture;
    Bytes out;
    // Four rows of 16 bytes need 64, so the buffer is one byte short.
    EXPECT_FALSE(texture.ConvertBitmap(KxBitmap(4, 4, 32, 16, Bytes(63)), out));
    // The buffer matches the stated row length, but four pixels of four bytes need 16 bytes and
    // the row has 8.
    EXPECT_FALSE(texture.ConvertBitmap(KxBitmap(4, 1, 32, 8, Bytes(8)), out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(texture.GetWidth(), 0);
}

// Masks of toolbar pictures, and the way between bitmaps and Qt pictures.

constexpr DWORD kMagenta = 0xFF00FF;

// A picture of plain colours with magenta corners.
QImage CornersPicture() {
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    for (const QPoint corner : {QPoint(0, 0), QPoint(4, 0), QPoint(0, 3), QPoint(4, 3)})
        image.setPixel(corner, qRgb(255, 0, 255));
    // Nearly magenta is not the key.
    image.setPixel(2, 1, qRgb(255, 0, 254));
    return image;
}

TEST(KxBitmapTest, AMaskIsWhereTheKeyColourIsAndBlackElsewhere) {
    const KxBitmap source = KxBitmap::FromImage(CornersPicture());
    KxBitmap mask;
    // The key 0xFF00FF reads the same with red and blue exchanged, so this test does not depend on
    // the channel order of the key.
    ASSERT_TRUE(mask.CreateMask(source, kMagenta));
    ASSERT_EQ(mask.GetWidth(), 5);
    ASSERT_EQ(mask.GetHeight(), 4);
    const QImage picture = mask.ToImage();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool corner = (x == 0 || x == 4) && (y == 0 || y == 3);
            // The top byte is masked off because only the colour matters here. The pixel at (2,
            // 1), one step of blue away from the key, has to be black like the rest.
            EXPECT_EQ(picture.pixel(x, y) & 0xFFFFFF, corner ? 0xFFFFFFu : 0u) << x << "," << y;
        }
}

TEST(KxBitmapTest, AnEmptySourceMakesNoMaskAndLeavesTheBitmap) {
    // The target starts with a picture of its own, so the width of 5 afterwards shows that the
    // failed call did not clear it.
    KxBitmap mask = KxBitmap::FromImage(CornersPicture());
    EXPECT_FALSE(mask.CreateMask(KxBitmap(), kMagenta));
    EXPECT_EQ(mask.GetWidth(), 5);
    EXPECT_TRUE(KxBitmap().ToImage().isNull());
    EXPECT_TRUE(KxBitmap::FromImage(QImage()).IsEmpty());
}

TEST(KxBitmapTest, APictureComesBackAsItWent) {
    const QImage picture = CornersPicture();
    const QImage back = KxBitmap::FromImage(picture).ToImage();
    // The sizes have to agree before the loops run, because they read both pictures at the same
    // coordinates.
    ASSERT_EQ(back.size(), picture.size());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            EXPECT_EQ(back.pixel(x, y) & 0xFFFFFF, picture.pixel(x, y) & 0xFFFFFF);
}

} // namespace
