/*
 * Decodes raw panel images from files, memory and module resources, and caches shared copies. The
 * reading methods decode into a temporary image, check its header with PixelBytes against the
 * bytes available, and only then move the result into the object. Shared and SharedResource keep
 * their images in two maps behind one mutex. They hand out shared pointers to const images, so a
 * holder's image stays alive after a changed file has replaced it in the cache.
 */
#include "framework/graphics/KxFrontPanelFile.h"

#include "framework/graphics/KxModuleResources.h"
#include "platform/exceptions.h"
#include "platform/file.h"

#include <map>
#include <mutex>
#include <new>

#include <sys/stat.h>

namespace {

// Assembles single bytes, so the host's byte order and the alignment of p do not matter: 18 00 00
// 00 in hex gives 24. The shifts are done unsigned because a top byte of 0x80 or more would not
// fit a signed int.
int32_t ReadInt32(const BYTE* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// One version of a file: rewriting it changes its size, its times or, when it is replaced, its inode.
struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    // Tells versions apart even when a rewrite keeps the size and the modification time is set
    // back afterwards.
    timespec changed{};
};

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool operator==(const FileVersion& a, const FileVersion& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           SameTime(a.modified, b.modified) && SameTime(a.changed, b.changed);
}

struct CachedFile {
    FileVersion version;
    std::shared_ptr<const KxFrontPanelFile> image;
};

// One cache per module: the framework is linked into each, and so are its resources.
std::mutex& CacheMutex() {
    // Built on first use, which C++ makes thread-safe, so it does not depend on the order in which
    // static objects are initialised.
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, CachedFile>& FileCache() {
    static std::map<std::string, CachedFile> cache;
    return cache;
}

std::map<int, std::shared_ptr<const KxFrontPanelFile>>& ResourceCache() {
    static std::map<int, std::shared_ptr<const KxFrontPanelFile>> cache;
    return cache;
}

} // namespace

std::optional<size_t> KxFrontPanelFile::PixelBytes(int32_t bitsPerPixel, int32_t width, int32_t height) {
    if (bitsPerPixel != 8 && bitsPerPixel != 24) return std::nullopt;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
    // The checks above bound this to 4096 * 4096 * 3 = 50331648 bytes, so it cannot overflow. An
    // 8-bit image of 1024 x 512 needs 524288.
    return static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bitsPerPixel / 8);
}

int KxFrontPanelFile::ReadHeader(const BYTE* data) {
    for (size_t i = 0; i < m_header.size(); ++i)
        m_header[i] = ReadInt32(data + 4 * i);
    return static_cast<int>(kHeaderSize);
}

bool KxFrontPanelFile::ReadImage(const BYTE* data, size_t size) {
    if (!data || size < kHeaderSize) return false;
    try {
        KxFrontPanelFile image;
        image.ReadHeader(data);
        const auto bytes = PixelBytes(image.GetBitsPerPixel(), image.GetWidth(), image.GetHeight());
        // The size is at least kHeaderSize here, so the subtraction cannot wrap. Bytes after the
        // pixels are ignored.
        if (!bytes || *bytes > size - kHeaderSize) return false;
        // This copy may run out of memory, so it comes before the members are touched.
        image.m_pixels.assign(data + kHeaderSize, data + kHeaderSize + *bytes);
        m_header = image.m_header;
        m_pixels = std::move(image.m_pixels);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool KxFrontPanelFile::Read(pf::File& file) {
    BYTE header[kHeaderSize];
    if (file.Read(header, kHeaderSize) != kHeaderSize) return false;
    KxFrontPanelFile image;
    image.ReadHeader(header);
    const auto bytes = PixelBytes(image.GetBitsPerPixel(), image.GetWidth(), image.GetHeight());
    // Comparing with the file length before the resize keeps a short file with a large header from
    // causing a big allocation.
    const int64_t available = file.GetLength() - static_cast<int64_t>(kHeaderSize);
    if (!bytes || available < 0 || *bytes > static_cast<uint64_t>(available)) return false;
    image.m_pixels.resize(*bytes);
    // The file may shrink after its length was taken, so the count read is checked as well.
    if (file.Read(image.m_pixels.data(), *bytes) != *bytes) return false;
    m_header = image.m_header;
    m_pixels = std::move(image.m_pixels);
    return true;
}

bool KxFrontPanelFile::ReadFile(const std::string& path) {
    try {
        pf::File file(path, pf::File::modeRead);
        return Read(file);
    } catch (const pf::FileException&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool KxFrontPanelFile::ReadResource(const int& id) {
    std::vector<BYTE> bytes;
    try {
        if (!KxLoadModuleResource("FRONTPANEL", id, bytes)) return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    // An empty resource fails the size check in ReadImage.
    return ReadImage(bytes.data(), bytes.size());
}

std::shared_ptr<const KxFrontPanelFile> KxFrontPanelFile::Shared(const std::string& path) {
    try {
        pf::File file(path, pf::File::modeRead);
        struct stat st {};
        // Asks the open handle, not the path, so version and pixels belong to the same file even
        // if the path is replaced meanwhile.
        if (::fstat(file.GetHandle(), &st) != 0) return nullptr;
        const FileVersion version{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
        // Held during the read too, so threads asking for the same new file read it once.
        std::lock_guard guard(CacheMutex());
        // A file that is not an image is remembered too, so that it is not read on every draw.
        auto [cached, added] = FileCache().try_emplace(path);
        if (!added && cached->second.version == version) return cached->second.image;
        auto image = std::make_shared<KxFrontPanelFile>();
        // Read lets bad_alloc pass to the handler below before the entry is assigned, so a lack of
        // memory is not remembered as a bad image.
        cached->second = {version, image->Read(file) ? std::move(image) : nullptr};
        return cached->second.image;
    } catch (const pf::FileException&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::shared_ptr<const KxFrontPanelFile> KxFrontPanelFile::SharedResource(int id) {
    try {
        std::lock_guard guard(CacheMutex());
        auto& cache = ResourceCache();
        if (auto it = cache.find(id); it != cache.end()) return it->second;
        auto image = std::make_shared<KxFrontPanelFile>();
        std::shared_ptr<const KxFrontPanelFile> result;
        if (image->ReadResource(id)) result = std::move(image);
        // A null result is stored too, so an id that failed is not tried again.
        cache.emplace(id, result);
        return result;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
