/*
 * Turns .bmp data, module resources and Qt images into 32-bit top-down bitmaps, and makes
 * colour-key masks from them. ParseBmp checks the headers against the data and fills a Dib, which
 * points into the caller's bytes and decodes one pixel at a time; LoadFromBmp copies those pixels
 * out. Results are built in a separate buffer and assigned to the bitmap at the end, so a failed
 * load or mask leaves the old picture in place.
 */
#include "framework/graphics/KxBitmap.h"

#include "framework/graphics/KxModuleResources.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderMinSize = 40;
constexpr uint32_t kUncompressed = 0;
// No texture is larger; a picture beyond it is not one of ours.
constexpr int32_t kMaxDimension = 16384;
constexpr int kDeviceBitsPixel = 32;

// Joins the bytes by hand, low byte first, so the address needs no alignment.
uint16_t ReadU16(const BYTE* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t ReadU32(const BYTE* p) {
    // The casts come before the shifts because a top byte of 0x80 or more, shifted by 24 as an
    // int, would reach the sign bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

using Bgr = std::array<BYTE, 3>;

// The picture's pixels, once every size in its headers has been checked against the data.
struct Dib {
    int32_t width = 0;
    int32_t height = 0;
    bool topDown = false;
    int bits = 0;
    size_t stride = 0;
    const BYTE* pixels = nullptr;
    std::vector<Bgr> palette;

    const BYTE* Row(int32_t y) const {
        // Files usually store the bottom row first: with height 3, row 0 of the picture is stored
        // row 2.
        const int32_t stored = topDown ? y : height - 1 - y;
        return pixels + static_cast<size_t>(stored) * stride;
    }

    // A palette may hold fewer colours than the depth can index; an index past its end gives
    // black.
    Bgr PaletteColor(uint32_t index) const { return index < palette.size() ? palette[index] : Bgr{}; }

    // Repeats the high bits in the low ones so the full range is reached: 31 becomes 248 | 7 =
    // 255, and 0 stays 0.
    static BYTE Expand5(uint32_t v) { return static_cast<BYTE>(v << 3 | v >> 2); }

    Bgr Pixel(const BYTE* row, int32_t x) const {
        const auto ux = static_cast<size_t>(x);
        switch (bits) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
            return PaletteColor(row[ux / 8] >> (7 - ux % 8) & 0x1);
        case 4:
            // Even x takes the high half of the byte, odd x the low half.
            return PaletteColor(row[ux / 2] >> (ux % 2 ? 0 : 4) & 0xF);
        case 8:
            return PaletteColor(row[ux]);
        case 16: {
            // Five bits per channel with blue lowest; the top bit is ignored. 0x7C00 gives pure
            // red, 255.
            const uint32_t v = ReadU16(row + 2 * ux);
            return {Expand5(v & 31), Expand5(v >> 5 & 31), Expand5(v >> 10 & 31)};
        }
        case 24:
            return {row[3 * ux], row[3 * ux + 1], row[3 * ux + 2]};
        default:
            return {row[4 * ux], row[4 * ux + 1], row[4 * ux + 2]};
        }
    }
};

bool IsSupportedDepth(int bits) {
    constexpr int kDepths[] = {1, 4, 8, 16, 24, 32};
    for (int depth : kDepths)
        if (depth == bits) return true;
    return false;
}

// Deeper pictures hold their colours in the pixels, so they pass without a palette. A used count
// of 0 means the full table, 16 entries at 4 bits.
bool ReadPalette(const BYTE* data, size_t size, size_t offset, uint32_t used, Dib& dib) {
    if (dib.bits > 8) return true;
    const uint32_t maximum = 1u << dib.bits;
    const uint32_t count = used == 0 ? maximum : used;
    // The offset is tested before the subtraction, which would otherwise wrap, and dividing the
    // remainder by 4 avoids a product that could overflow.
    if (count > maximum || offset > size || (size - offset) / 4 < count) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const BYTE* entry = data + offset + 4 * i;
        dib.palette.push_back({entry[0], entry[1], entry[2]});
    }
    return true;
}

bool ParseBmp(const BYTE* data, size_t size, Dib& dib) {
    if (!data || size < kFileHeaderSize + kInfoHeaderMinSize || data[0] != 'B' || data[1] != 'M')
        return false;
    const uint32_t pixelOffset = ReadU32(data + 10);
    const uint32_t infoSize = ReadU32(data + 14);
    // The first check guarantees at least 54 bytes, so this subtraction cannot wrap.
    if (infoSize < kInfoHeaderMinSize || infoSize > size - kFileHeaderSize) return false;
    const BYTE* info = data + kFileHeaderSize;
    dib.width = static_cast<int32_t>(ReadU32(info + 4));
    const auto height = static_cast<int32_t>(ReadU32(info + 8));
    dib.bits = ReadU16(info + 14);
    if (ReadU32(info + 16) != kUncompressed || !IsSupportedDepth(dib.bits)) return false;
    // These limits also protect what follows: negating the height cannot overflow, and the pixel
    // size stays within 2^30 bytes.
    if (dib.width <= 0 || dib.width > kMaxDimension || height == 0 || height < -kMaxDimension ||
        height > kMaxDimension)
        return false;
    dib.topDown = height < 0;
    dib.height = dib.topDown ? -height : height;
    // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits, which gives 16
    // bytes.
    dib.stride = (static_cast<size_t>(dib.width) * static_cast<size_t>(dib.bits) + 31) / 32 * 4;
    const size_t pixelBytes = dib.stride * static_cast<size_t>(dib.height);
    if (pixelOffset > size || pixelBytes > size - pixelOffset) return false;
    dib.pixels = data + pixelOffset;
    // The palette follows the info header at its stated size, which may be more than 40 bytes.
    return ReadPalette(data, size, kFileHeaderSize + infoSize, ReadU32(info + 32), dib);
}

} // namespace

KxBitmap::KxBitmap(int width, int height, int bitsPixel, int widthBytes, std::vector<BYTE> bits) {
    if (width <= 0 || height <= 0 || widthBytes <= 0) return;
    // Dividing avoids overflow in widthBytes × height. An early return leaves every field at its
    // default, so the size is never set without bits.
    if (bits.size() / static_cast<size_t>(widthBytes) < static_cast<size_t>(height)) return;
    m_width = width;
    m_height = height;
    m_bitsPixel = bitsPixel;
    m_widthBytes = widthBytes;
    m_bits = std::move(bits);
}

bool KxBitmap::LoadFromBmp(const BYTE* data, size_t size) {
    Dib dib;
    if (!ParseBmp(data, size, dib)) return false;
    const int widthBytes = dib.width * kDeviceBitsPixel / 8;
    // The buffer starts zeroed and the loop writes three bytes per pixel, so the unused fourth
    // stays 0.
    std::vector<BYTE> bits(static_cast<size_t>(widthBytes) * static_cast<size_t>(dib.height));
    BYTE* out = bits.data();
    for (int32_t y = 0; y < dib.height; ++y) {
        const BYTE* row = dib.Row(y);
        for (int32_t x = 0; x < dib.width; ++x, out += 4) {
            const Bgr bgr = dib.Pixel(row, x);
            out[0] = bgr[0];
            out[1] = bgr[1];
            out[2] = bgr[2];
        }
    }
    *this = KxBitmap(dib.width, dib.height, kDeviceBitsPixel, widthBytes, std::move(bits));
    return true;
}

bool KxBitmap::LoadBitmap(int resourceId) {
    std::vector<BYTE> bytes;
    if (!KxLoadModuleResource("BITMAP", resourceId, bytes)) return false;
    return LoadFromBmp(bytes.data(), bytes.size());
}

bool KxBitmap::CreateMask(const KxBitmap& source, DWORD key) {
    if (source.IsEmpty()) return false;
    // The key holds red in its low byte, while the pixels store blue first: key 0x00FF0000 matches
    // pixels with bytes 255, 0, 0.
    const BYTE keyBlue = static_cast<BYTE>(key >> 16 & 0xFF);
    const BYTE keyGreen = static_cast<BYTE>(key >> 8 & 0xFF);
    const BYTE keyRed = static_cast<BYTE>(key & 0xFF);
    const int widthBytes = source.m_width * kDeviceBitsPixel / 8;
    std::vector<BYTE> bits(static_cast<size_t>(widthBytes) * static_cast<size_t>(source.m_height));
    for (int y = 0; y < source.m_height; ++y) {
        const BYTE* in =
            source.m_bits.data() + static_cast<size_t>(y) * static_cast<size_t>(source.m_widthBytes);
        BYTE* out = bits.data() + static_cast<size_t>(y) * static_cast<size_t>(widthBytes);
        for (int x = 0; x < source.m_width; ++x, in += 4, out += 4) {
            const BYTE level = in[0] == keyBlue && in[1] == keyGreen && in[2] == keyRed ? 0xFF : 0x00;
            out[0] = out[1] = out[2] = level;
        }
    }
    *this = KxBitmap(source.m_width, source.m_height, kDeviceBitsPixel, widthBytes, std::move(bits));
    return true;
}

QImage KxBitmap::ToImage() const {
    // Bits of another depth cannot be read as RGB32, so they give a null image like an empty
    // bitmap.
    if (IsEmpty() || m_bitsPixel != kDeviceBitsPixel) return QImage();
    // A QImage made over outside memory does not own it; without the copy the image would point
    // into m_bits after this bitmap has changed or gone.
    return QImage(m_bits.data(), m_width, m_height, m_widthBytes, QImage::Format_RGB32).copy();
}

KxBitmap KxBitmap::FromImage(const QImage& image) {
    if (image.isNull()) return KxBitmap();
    const QImage device = image.convertToFormat(QImage::Format_RGB32);
    const int widthBytes = device.width() * kDeviceBitsPixel / 8;
    std::vector<BYTE> bits(static_cast<size_t>(widthBytes) * static_cast<size_t>(device.height()));
    // Copied row by row, so the layout of rows inside the QImage does not matter.
    for (int y = 0; y < device.height(); ++y)
        std::memcpy(bits.data() + static_cast<size_t>(y) * static_cast<size_t>(widthBytes),
                    device.constScanLine(y), static_cast<size_t>(widthBytes));
    return KxBitmap(device.width(), device.height(), kDeviceBitsPixel, widthBytes, std::move(bits));
}
