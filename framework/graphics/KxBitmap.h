// A bitmap as the display keeps it: the stand-in for a device bitmap loaded from a module's bitmap
// resource. Whatever the depth of the stored picture, a loaded bitmap holds the display's format,
// 32 bits per pixel (blue, green, red, unused), rows top-down, as the bitmap's bits are read back.
#pragma once

#include "platform/types.h"

#include <QImage>

#include <cstddef>
#include <vector>

class KxBitmap {
public:
    KxBitmap() = default;
    // A bitmap from bits already in a device format (rows top-down, widthBytes per row). The
    // bits must hold widthBytes × height bytes, else the bitmap stays empty.
    KxBitmap(int width, int height, int bitsPixel, int widthBytes, std::vector<BYTE> bits);

    // Loads the module's bitmap resource with this id; false when it is absent or not a picture
    // this loader reads.
    bool LoadBitmap(int resourceId);
    // Decodes a .bmp picture (uncompressed, 1, 4, 8, 16, 24 or 32 bits per pixel).
    bool LoadFromBmp(const BYTE* data, size_t size);

    // Makes this a bitmap of the source's size that is white where the source pixel has the key
    // colour (0x00BBGGRR) and black elsewhere: the mask of a picture whose key colour shows through.
    // False, and nothing changed, when the source is empty.
    bool CreateMask(const KxBitmap& source, DWORD key);

    // The bitmap as a Qt picture (a copy), and a bitmap from one; an empty one gives an empty other.
    QImage ToImage() const;
    static KxBitmap FromImage(const QImage& image);

    bool IsEmpty() const { return m_bits.empty(); }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetBitsPixel() const { return m_bitsPixel; }
    int GetWidthBytes() const { return m_widthBytes; }
    const std::vector<BYTE>& GetBits() const { return m_bits; }

private:
    int m_width = 0;
    int m_height = 0;
    int m_bitsPixel = 0;
    int m_widthBytes = 0;
    std::vector<BYTE> m_bits;
};
