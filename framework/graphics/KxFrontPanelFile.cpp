#include "framework/graphics/KxFrontPanelFile.h"

#include "framework/graphics/KxModuleResources.h"
#include "platform/exceptions.h"
#include "platform/file.h"

namespace {

int32_t ReadInt32(const BYTE* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

std::optional<size_t> KxFrontPanelFile::PixelBytes(int32_t bitsPerPixel, int32_t width, int32_t height) {
    if (bitsPerPixel != 8 && bitsPerPixel != 24) return std::nullopt;
    if (width <= 0 || height <= 0) return std::nullopt;
    size_t pixels = 0;
    if (__builtin_mul_overflow(static_cast<size_t>(width), static_cast<size_t>(height), &pixels))
        return std::nullopt;
    size_t bytes = 0;
    if (__builtin_mul_overflow(pixels, static_cast<size_t>(bitsPerPixel / 8), &bytes)) return std::nullopt;
    return bytes;
}

int KxFrontPanelFile::ReadHeader(const BYTE* data) {
    for (size_t i = 0; i < m_header.size(); ++i)
        m_header[i] = ReadInt32(data + 4 * i);
    return static_cast<int>(kHeaderSize);
}

bool KxFrontPanelFile::ReadImage(const BYTE* data, size_t size) {
    if (!data || size < kHeaderSize) return false;
    KxFrontPanelFile image;
    image.ReadHeader(data);
    const auto bytes = PixelBytes(image.GetBitsPerPixel(), image.GetWidth(), image.GetHeight());
    if (!bytes || *bytes > size - kHeaderSize) return false;
    image.m_pixels.assign(data + kHeaderSize, data + kHeaderSize + *bytes);
    m_header = image.m_header;
    m_pixels = std::move(image.m_pixels);
    return true;
}

bool KxFrontPanelFile::ReadFile(const std::string& path) {
    try {
        pf::File file(path, pf::File::modeRead);
        BYTE header[kHeaderSize];
        if (file.Read(header, kHeaderSize) != kHeaderSize) return false;
        KxFrontPanelFile image;
        image.ReadHeader(header);
        const auto bytes = PixelBytes(image.GetBitsPerPixel(), image.GetWidth(), image.GetHeight());
        const int64_t available = file.GetLength() - static_cast<int64_t>(kHeaderSize);
        if (!bytes || available < 0 || *bytes > static_cast<uint64_t>(available)) return false;
        image.m_pixels.resize(*bytes);
        if (file.Read(image.m_pixels.data(), *bytes) != *bytes) return false;
        m_header = image.m_header;
        m_pixels = std::move(image.m_pixels);
        return true;
    } catch (const pf::FileException&) {
        return false;
    }
}

bool KxFrontPanelFile::ReadResource(const int& id) {
    std::vector<BYTE> bytes;
    if (!KxLoadModuleResource("FRONTPANEL", id, bytes)) return false;
    return ReadImage(bytes.data(), bytes.size());
}
