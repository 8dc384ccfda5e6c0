// The raw front-panel image: four little-endian int32 header words (unused, bits per pixel, width,
// height), then the pixels, rows bottom-up with no padding. Files and resources are outside input:
// only 8- or 24-bit images with positive dimensions whose pixels are all present are accepted.
#pragma once

#include "platform/types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class KxFrontPanelFile {
public:
    static constexpr size_t kHeaderSize = 16;

    KxFrontPanelFile() = default;
    virtual ~KxFrontPanelFile() = default;

    // Each read replaces header and pixels on success and changes nothing on failure.
    bool ReadFile(const std::string& path);
    bool ReadResource(const int& id);
    // Reads an image held in memory (header followed by pixels).
    bool ReadImage(const BYTE* data, size_t size);

    // Decodes the four header words; returns the bytes consumed.
    int ReadHeader(const BYTE* data);

    int GetBitsPerPixel() const { return m_header[1]; }
    int GetWidth() const { return m_header[2]; }
    int GetHeight() const { return m_header[3]; }
    const std::vector<BYTE>& GetPixels() const { return m_pixels; }

    // Bytes of pixels an image with this header holds, or nothing when the header is not one we
    // accept (bit depth other than 8 or 24, a dimension not positive, a size that overflows).
    static std::optional<size_t> PixelBytes(int32_t bitsPerPixel, int32_t width, int32_t height);

private:
    std::array<int32_t, 4> m_header{};
    std::vector<BYTE> m_pixels;
};
