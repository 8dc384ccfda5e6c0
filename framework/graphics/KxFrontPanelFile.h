// The raw front-panel image: four little-endian int32 header words (unused, bits per pixel, width,
// height), then the pixels, rows bottom-up with no padding. Files and resources are outside input:
// only 8- or 24-bit images with positive dimensions of at most kMaxSide whose pixels are all present
// are accepted, so no image costs more than the header allows and the limit bounds.
#pragma once

#include "platform/types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {
class File;
}

class KxFrontPanelFile {
public:
    static constexpr size_t kHeaderSize = 16;
    // The largest side read. Panels are at most 1024 x 512; a larger image would only cost memory
    // (up to 48 MB at this limit) on every load.
    static constexpr int32_t kMaxSide = 4096;

    KxFrontPanelFile() = default;
    virtual ~KxFrontPanelFile() = default;

    // Each read replaces header and pixels on success and changes nothing on failure, a lack of
    // memory included.
    bool ReadFile(const std::string& path);
    bool ReadResource(const int& id);
    // Reads an image held in memory (header followed by pixels).
    bool ReadImage(const BYTE* data, size_t size);

    // The image of the file at path, read once per version of the file and shared by every texture
    // that shows it: drawing asks for it again and again, and a file is read again only when it has
    // changed (size, times or inode). Null when the file is missing or not an image we accept.
    static std::shared_ptr<const KxFrontPanelFile> Shared(const std::string& path);
    // The running module's "FRONTPANEL" resource of that id, decoded once; null as above.
    static std::shared_ptr<const KxFrontPanelFile> SharedResource(int id);

    // Decodes the four header words; returns the bytes consumed.
    int ReadHeader(const BYTE* data);

    int GetBitsPerPixel() const { return m_header[1]; }
    int GetWidth() const { return m_header[2]; }
    int GetHeight() const { return m_header[3]; }
    const std::vector<BYTE>& GetPixels() const { return m_pixels; }

    // Bytes of pixels an image with this header holds, or nothing when the header is not one we
    // accept (bit depth other than 8 or 24, a dimension not positive or above kMaxSide).
    static std::optional<size_t> PixelBytes(int32_t bitsPerPixel, int32_t width, int32_t height);

private:
    bool Read(pf::File& file);

    std::array<int32_t, 4> m_header{};
    std::vector<BYTE> m_pixels;
};
