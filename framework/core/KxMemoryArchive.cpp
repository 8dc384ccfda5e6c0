/*
 * Packs typed values one after another into a task-memory block and reads them back in the same
 * order. Writes go through WriteBytes, which has Reserve make room and moves the end of the data
 * along with the cursor; reads stop at that end, so SetMode has to rewind the archive before it
 * can read what it has just written. The members reach the block's header only in GetBlock, Detach
 * and the destructor. An attached block is neither freed nor moved here.
 */
#include "framework/core/KxMemoryArchive.h"
#include "framework/core/KxUnknownFormat.h"

#include "framework/core/KxException.h"
#include "framework/core/KxFreeTaskMem.h"
#include "platform/exceptions.h"
#include "platform/taskmem.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

static_assert(std::endian::native == std::endian::little, "the data area holds numbers in host byte order");

namespace {

constexpr int32_t kStreamVersion = 1;
constexpr int32_t kStreamTrailer = 1234789;
// Growth doubles the capacity, and the capacity is an int32.
constexpr int64_t kMaxCapacity = int64_t{1} << 30;
// A stored capacity beyond this comes from a damaged document: component states are far smaller.
constexpr int32_t kMaxLoadCapacity = 1 << 26;

struct TaskMemDeleter {
    void operator()(BYTE* block) const { KxFreeTaskMem(block); }
};
using TaskBlock = std::unique_ptr<BYTE, TaskMemDeleter>;

// The header comes on top of the capacity: 16 asks for 32 bytes. The exception is thrown as a
// pointer, so a handler must catch KxException*.
BYTE* AllocateBlock(int64_t capacity) {
    auto* block =
        static_cast<BYTE*>(CoTaskMemAlloc(static_cast<size_t>(capacity) + KxMemoryArchive::kHeaderSize));
    if (!block) throw new KxException(KxException::outOfMemory);
    return block;
}

int32_t HeaderField(const BYTE* block, int index) {
    int32_t value;
    std::memcpy(&value, block + 4 * index, sizeof value);
    return value;
}

[[noreturn]] void Fail(pf::ArchiveException::Cause cause) {
    throw pf::ArchiveException(cause);
}

} // namespace

KxMemoryArchive::KxMemoryArchive(int capacity) : m_capacity(capacity > 0 ? capacity : 0) {}

KxMemoryArchive::KxMemoryArchive(BYTE* block, int rewind) : m_capacity(0), m_mode(loading) {
    // Without a block the archive is empty and in loading mode, so each read throws endOfFile.
    if (!block) return;
    const int32_t capacity = HeaderField(block, 0);
    const int32_t cursor = HeaderField(block, 1);
    const int32_t end = HeaderField(block, 2);
    // ReadBytes subtracts the cursor from the end and casts to an unsigned size, where a negative
    // difference would pass as a huge one. With capacity 64, a cursor and end of 20 are accepted,
    // an end of 80 is refused.
    if (capacity < 0 || cursor < 0 || end < cursor || end > capacity) Fail(pf::ArchiveException::generic);
    m_block = block;
    m_attached = true;
    m_capacity = capacity;
    m_cursor = cursor;
    m_end = end;
    m_mode = HeaderField(block, 3);
    if (rewind != -1) SetMode(loading);
}

KxMemoryArchive::~KxMemoryArchive() {
    if (!m_block) return;
    if (!m_attached) {
        KxFreeTaskMem(m_block);
        return;
    }
    // The owner must keep the block alive until the archive is gone, since this still writes 16
    // bytes into it.
    WriteHeader();
}

void KxMemoryArchive::SetMode(int mode) {
    // Rewinding keeps the end of the data written as the limit of reading: what lies beyond it
    // in the block was never written.
    if (mode == loading) m_cursor = 0;
    m_mode = mode == loading ? loading : storing;
}

void KxMemoryArchive::Reserve(size_t bytes) {
    if (!m_block) m_block = AllocateBlock(m_capacity);
    const int64_t needed = int64_t{m_cursor} + static_cast<int64_t>(bytes);
    if (needed <= m_capacity) return;
    if (m_attached) Fail(pf::ArchiveException::generic);
    // With capacity 16 and cursor 12, a double needs 20 bytes; the loop looks for at least 36 and
    // stops at 64, so 80 are allocated. Beyond the limit it ends at 2^31, which is refused before
    // the cast to int32.
    int64_t capacity = 1;
    while (capacity < needed + kHeaderSize && capacity <= kMaxCapacity)
        capacity *= 2;
    if (capacity > kMaxCapacity) throw new KxException(KxException::outOfMemory);
    auto* block = static_cast<BYTE*>(CoTaskMemRealloc(m_block, static_cast<size_t>(capacity) + kHeaderSize));
    // A failed CoTaskMemRealloc leaves the old block valid, so m_block is replaced only after this
    // check and the archive keeps its data.
    if (!block) throw new KxException(KxException::outOfMemory);
    m_block = block;
    m_capacity = static_cast<int32_t>(capacity);
}

void KxMemoryArchive::WriteHeader() {
    const int32_t header[] = {m_capacity, m_cursor, m_end, m_mode};
    std::memcpy(m_block, header, sizeof header);
}

KxMemoryArchive& KxMemoryArchive::WriteBytes(const void* data, size_t count) {
    Reserve(count);
    // Start() has to be taken after Reserve, which may have moved the block.
    std::memcpy(Start() + m_cursor, data, count);
    m_cursor += static_cast<int32_t>(count);
    // A write ends the data at the cursor: after a partial read and a switch to storing, what lay
    // behind it can no longer be read.
    m_end = m_cursor;
    return *this;
}

KxMemoryArchive& KxMemoryArchive::ReadBytes(void* data, size_t count) {
    if (count > static_cast<size_t>(m_end - m_cursor)) Fail(pf::ArchiveException::endOfFile);
    std::memcpy(data, Start() + m_cursor, count);
    m_cursor += static_cast<int32_t>(count);
    return *this;
}

KxMemoryArchive& KxMemoryArchive::WriteInt(int32_t value) {
    return WriteBytes(&value, sizeof value);
}

KxMemoryArchive& KxMemoryArchive::WriteDouble(double value) {
    if (!std::isfinite(value)) m_heldNonFinite = true;
    return WriteBytes(&value, sizeof value);
}

KxMemoryArchive& KxMemoryArchive::WriteFloat(float value) {
    if (!std::isfinite(value)) m_heldNonFinite = true;
    return WriteBytes(&value, sizeof value);
}

KxMemoryArchive& KxMemoryArchive::WritePoint(const POINT& point) {
    const int32_t values[] = {point.x, point.y};
    return WriteBytes(values, sizeof values);
}

KxMemoryArchive& KxMemoryArchive::WriteRect(const RECT& rect) {
    // Not the field order of RECT: left 1, top 2, right 3, bottom 4 are stored as 2, 3, 4, 1, and
    // ReadRect puts them back.
    const int32_t values[] = {rect.top, rect.right, rect.bottom, rect.left};
    return WriteBytes(values, sizeof values);
}

KxMemoryArchive& KxMemoryArchive::WriteString(const std::string& text) {
    // Characters behind an embedded NUL are dropped because ReadString stops at the first one and
    // would leave the rest to be taken for the next value.
    return WriteBytes(text.c_str(), std::strlen(text.c_str()) + 1);
}

KxMemoryArchive& KxMemoryArchive::ReadInt(int32_t& value) {
    return ReadBytes(&value, sizeof value);
}

KxMemoryArchive& KxMemoryArchive::ReadDouble(double& value) {
    return ReadNumber(value);
}

KxMemoryArchive& KxMemoryArchive::ReadFloat(float& value) {
    return ReadNumber(value);
}

// No component writes a value that is no number: such a value is refused as any record refuses a
// value out of range, and the cursor stays.
template <class Number> KxMemoryArchive& KxMemoryArchive::ReadNumber(Number& value) {
    Number read{};
    ReadBytes(&read, sizeof read);
    if (!std::isfinite(read)) {
        m_cursor -= static_cast<int32_t>(sizeof read);
        throw "Unknown file format!";
    }
    value = read;
    return *this;
}

KxMemoryArchive& KxMemoryArchive::ReadPoint(POINT& point) {
    int32_t values[2];
    ReadBytes(values, sizeof values);
    point = POINT{values[0], values[1]};
    return *this;
}

KxMemoryArchive& KxMemoryArchive::ReadRect(RECT& rect) {
    int32_t values[4];
    ReadBytes(values, sizeof values);
    rect = RECT{values[3], values[0], values[1], values[2]};
    return *this;
}

KxMemoryArchive& KxMemoryArchive::ReadString(std::string& text) {
    const BYTE* at = m_block ? Start() + m_cursor : nullptr;
    const size_t left = static_cast<size_t>(m_end - m_cursor);
    const void* nul = left ? std::memchr(at, 0, left) : nullptr;
    if (!nul) Fail(pf::ArchiveException::endOfFile);
    const size_t length = static_cast<size_t>(static_cast<const BYTE*>(nul) - at);
    text.append(reinterpret_cast<const char*>(at), length);
    // The text "ab" appends two characters but moves the cursor by three, past the NUL.
    m_cursor += static_cast<int32_t>(length + 1);
    return *this;
}

// The pointer holds until a write makes the block grow, and the header in it is as of this call.
BYTE* KxMemoryArchive::GetBlock() {
    if (m_block) WriteHeader();
    return m_block;
}

BYTE* KxMemoryArchive::Detach() {
    if (!m_block) return nullptr;
    m_attached = true;
    WriteHeader();
    return m_block;
}

void KxMemoryArchive::Serialize(pf::Archive& archive) {
    if (archive.IsStoring()) {
        archive << kStreamVersion << m_capacity << m_mode << m_cursor;
        if (m_cursor > 0) archive.Write(Start(), static_cast<size_t>(m_cursor));
        archive << kStreamTrailer;
        return;
    }
    int32_t version, capacity, mode, length, trailer;
    archive >> version;
    if (version != kStreamVersion) Fail(pf::ArchiveException::badSchema);
    archive >> capacity >> mode >> length;
    if (capacity < 0 || capacity > kMaxLoadCapacity || length < 0 || length > capacity)
        Fail(pf::ArchiveException::generic);
    // The stream is read completely into a second block; a throw before release() frees that one
    // and leaves the members untouched.
    TaskBlock block(AllocateBlock(capacity));
    archive.Read(block.get() + kHeaderSize, static_cast<size_t>(length));
    archive >> trailer;
    // A block that came from its owner is not the archive's to free.
    if (!m_attached) KxFreeTaskMem(m_block);
    m_block = block.release();
    m_attached = false;
    m_capacity = capacity;
    m_mode = loading;
    m_cursor = 0;
    m_end = length;
}

KxMemoryArchive& WritePoint3D(KxMemoryArchive& archive, const KxPoint3D& point) {
    return archive.WriteDouble(point.x).WriteDouble(point.y).WriteDouble(point.z).WriteDouble(point.w);
}

void KxReadVersion(KxMemoryArchive& archive, int32_t expected) {
    int32_t version = 0;
    archive.ReadInt(version);
    if (version != expected) throw kUnknownFormat;
}

KxMemoryArchive& ReadPoint3D(KxMemoryArchive& archive, KxPoint3D& point) {
    // Read into a local, so a coordinate that throws leaves the point whole, though the cursor has
    // passed the ones before it.
    KxPoint3D read;
    archive.ReadDouble(read.x).ReadDouble(read.y).ReadDouble(read.z).ReadDouble(read.w);
    point = read;
    return archive;
}
