/*
 * Stores and loads numbers, strings, counts and objects as bytes in a File, through one buffer
 * that serves the single direction chosen at construction. The operators and the string, count and
 * object calls all end in Write or Read, which move bytes between buffer and file. An object is
 * stored behind its class; ReadObject checks that class against the expected one or looks it up
 * among the registered ones, creates the object and lets it load itself. Plain values carry no
 * type marks, so loading must follow the order and types of storing.
 */
#include "platform/archive.h"

#include "platform/exceptions.h"
#include "platform/file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>

// Put and Get copy a value's memory unchanged, so a big-endian build would read and write
// different files.
static_assert(std::endian::native == std::endian::little, "archives are stored in host byte order");

namespace pf {

namespace {

constexpr size_t kBufferSize = 4096;
// Long strings are read piece by piece, so a damaged length ends at the end of the file instead of
// allocating what the length claims.
constexpr size_t kStringChunk = 65536;
constexpr uint8_t kByteEscape = 0xFF;
constexpr uint16_t kWordEscape = 0xFFFF;
// The platform's readers take a 16-bit length of 0xFFFE as the mark of a wide string, so lengths
// from 0xFFFE on take the 32-bit form.
constexpr uint32_t kWordLengthLimit = 0xFFFE;

// These values are stored in the archives; renumbering them would make existing files unreadable.
enum ObjectTag : uint8_t { tagNull = 0, tagNewClass = 1, tagKnownClass = 2 };

// No writer stores a value that is no number, so none is read either: whatever would divide by it,
// draw with it or write it on later never sees it.
template <class Number> Number Storable(Number value) {
    if (!std::isfinite(value)) throw NotANumberException();
    return value;
}

template <class Number> Number Readable(Number value) {
    if (!std::isfinite(value)) throw ArchiveException(ArchiveException::notANumber);
    return value;
}

struct ClassTable {
    std::mutex lock;
    std::vector<const RuntimeClass*> classes;
};

// Built on first use, so that registrations made by static objects in other source files find it
// ready whatever their order of initialisation.
ClassTable& Classes() {
    static ClassTable table;
    return table;
}

// Gives names.size() for a missing name, which WriteObject takes as a new class.
size_t IndexOf(const std::vector<std::string>& names, std::string_view name) {
    return static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

} // namespace

Object::~Object() = default;

// A class that does not override this cannot be stored: WriteObject throws badClass on null.
const RuntimeClass* Object::GetRuntimeClass() const {
    return nullptr;
}

void Object::Serialize(Archive&) {}

// The table keeps the bare pointer, so runtimeClass must live as long as its registration.
ClassRegistration::ClassRegistration(const RuntimeClass& runtimeClass) : m_class(&runtimeClass) {
    ClassTable& table = Classes();
    std::lock_guard guard(table.lock);
    table.classes.push_back(m_class);
}

ClassRegistration::~ClassRegistration() {
    ClassTable& table = Classes();
    std::lock_guard guard(table.lock);
    auto found = std::find(table.classes.begin(), table.classes.end(), m_class);
    if (found != table.classes.end()) table.classes.erase(found);
}

const RuntimeClass* FindRuntimeClass(std::string_view className) {
    ClassTable& table = Classes();
    std::lock_guard guard(table.lock);
    for (const RuntimeClass* runtimeClass : table.classes)
        if (className == runtimeClass->className) return runtimeClass;
    return nullptr;
}

Archive::Archive(File& file, Mode mode) : m_file(&file), m_mode(mode), m_buffer(kBufferSize) {}

Archive::~Archive() {
    if (!m_file || m_mode != store) return;
    try {
        FlushBuffer();
    } catch (const std::exception&) {
        // Destructors must not throw; Close reports the failure to callers that need it.
    }
}

void Archive::Flush() {
    if (!m_file) throw ArchiveException(ArchiveException::generic);
    if (m_mode == store) {
        FlushBuffer();
        return;
    }
    // Bytes read ahead are given back to the file: with 4096 in the buffer and 100 consumed, it
    // moves back by 3996, to where the archive's user stopped.
    size_t unread = m_filled - m_position;
    if (unread > 0) m_file->Seek(-static_cast<int64_t>(unread), File::current);
    m_position = m_filled = 0;
}

void Archive::Close() {
    Flush();
    m_file = nullptr;
}

void Archive::FlushBuffer() {
    if (m_position == 0) return;
    size_t count = m_position;
    // Reset before the write: if that throws, the destructor's flush finds nothing waiting and
    // does not write the same bytes again.
    m_position = 0;
    m_file->Write(m_buffer.data(), count);
}

void Archive::CheckMode(Mode mode) const {
    if (!m_file || m_mode != mode) throw ArchiveException(ArchiveException::generic);
}

void Archive::Write(const void* data, size_t count) {
    CheckMode(store);
    // With 4000 bytes waiting, 200 more would make 4200, over the buffer's 4096, so the 4000 go
    // out first. Data as large as the buffer bypasses it, and this flush keeps it behind the
    // earlier bytes.
    if (m_position + count > m_buffer.size()) FlushBuffer();
    if (count >= m_buffer.size()) {
        m_file->Write(data, count);
        return;
    }
    std::memcpy(m_buffer.data() + m_position, data, count);
    m_position += count;
}

void Archive::Read(void* data, size_t count) {
    CheckMode(load);
    auto* out = static_cast<BYTE*>(data);
    while (count > 0) {
        // A value may lie across two fills of the buffer, so the loop copies what is there and
        // refills. The end of the file throws even after a part was copied, leaving the output
        // partly filled.
        if (m_position == m_filled) {
            m_position = m_filled = 0;
            m_filled = m_file->Read(m_buffer.data(), m_buffer.size());
            if (m_filled == 0) throw ArchiveException(ArchiveException::endOfFile);
        }
        size_t take = std::min(count, m_filled - m_position);
        std::memcpy(out, m_buffer.data() + m_position, take);
        m_position += take;
        out += take;
        count -= take;
    }
}

template <class T> Archive& Archive::Put(T value) {
    Write(&value, sizeof value);
    return *this;
}

template <class T> Archive& Archive::Get(T& value) {
    // Read into a local first, so that the caller's value stays as it was when the file ends
    // early.
    T read;
    Read(&read, sizeof read);
    value = read;
    return *this;
}

Archive& Archive::operator<<(int8_t value) {
    return Put(value);
}
Archive& Archive::operator<<(uint8_t value) {
    return Put(value);
}
Archive& Archive::operator<<(int16_t value) {
    return Put(value);
}
Archive& Archive::operator<<(uint16_t value) {
    return Put(value);
}
Archive& Archive::operator<<(int32_t value) {
    return Put(value);
}
Archive& Archive::operator<<(uint32_t value) {
    return Put(value);
}
Archive& Archive::operator<<(int64_t value) {
    return Put(value);
}
Archive& Archive::operator<<(uint64_t value) {
    return Put(value);
}
Archive& Archive::operator<<(float value) {
    return Put(Storable(value));
}
Archive& Archive::operator<<(double value) {
    return Put(Storable(value));
}

Archive& Archive::operator<<(std::string_view text) {
    WriteString(text);
    return *this;
}

Archive& Archive::operator>>(int8_t& value) {
    return Get(value);
}
Archive& Archive::operator>>(uint8_t& value) {
    return Get(value);
}
Archive& Archive::operator>>(int16_t& value) {
    return Get(value);
}
Archive& Archive::operator>>(uint16_t& value) {
    return Get(value);
}
Archive& Archive::operator>>(int32_t& value) {
    return Get(value);
}
Archive& Archive::operator>>(uint32_t& value) {
    return Get(value);
}
Archive& Archive::operator>>(int64_t& value) {
    return Get(value);
}
Archive& Archive::operator>>(uint64_t& value) {
    return Get(value);
}
Archive& Archive::operator>>(float& value) {
    float read = 0.0f;
    // Checked before the assignment, so a refused number never reaches the caller's variable.
    Get(read);
    value = Readable(read);
    return *this;
}
Archive& Archive::operator>>(double& value) {
    double read = 0.0;
    Get(read);
    value = Readable(read);
    return *this;
}

Archive& Archive::operator>>(std::string& text) {
    ReadString(text);
    return *this;
}

void Archive::WriteString(std::string_view text) {
    if (text.size() > UINT32_MAX) throw ArchiveException(ArchiveException::generic);
    auto length = static_cast<uint32_t>(text.size());
    // Lengths up to 254 take one byte. A length of 300 is stored as FF 2C 01, and 65534, the first
    // of the long form, as FF FF FF FE FF 00 00.
    if (length < kByteEscape) {
        Put(static_cast<uint8_t>(length));
    } else if (length < kWordLengthLimit) {
        Put(kByteEscape).Put(static_cast<uint16_t>(length));
    } else {
        Put(kByteEscape).Put(kWordEscape).Put(length);
    }
    Write(text.data(), text.size());
}

void Archive::ReadString(std::string& text) {
    uint8_t byteLength;
    Get(byteLength);
    uint32_t length = byteLength;
    if (byteLength == kByteEscape) {
        uint16_t wordLength;
        Get(wordLength);
        length = wordLength;
        if (wordLength == kWordEscape) Get(length);
    }
    std::string read;
    while (read.size() < length) {
        size_t piece = std::min<size_t>(kStringChunk, length - read.size());
        size_t at = read.size();
        read.resize(at + piece);
        Read(read.data() + at, piece);
    }
    // Handed over only when complete; a failed read leaves text unchanged.
    text = std::move(read);
}

void Archive::WriteCount(uint32_t count) {
    // Unlike a string length, 0xFFFE still takes the short form here: 65534 is stored as FE FF,
    // 65535 as FF FF FF FF 00 00.
    if (count < kWordEscape) {
        Put(static_cast<uint16_t>(count));
        return;
    }
    Put(kWordEscape).Put(count);
}

uint32_t Archive::ReadCount() {
    uint16_t wordCount;
    Get(wordCount);
    if (wordCount != kWordEscape) return wordCount;
    uint32_t count;
    Get(count);
    return count;
}

void Archive::WriteObject(const Object* object) {
    if (!object) {
        Put(static_cast<uint8_t>(tagNull));
        return;
    }
    const RuntimeClass* runtimeClass = object->GetRuntimeClass();
    if (!runtimeClass) throw ArchiveException(ArchiveException::badClass);
    // The first object of a class stores schema and name, later ones only the class's place in the
    // list: a second object of the first class is tag 2 and index 0.
    size_t index = IndexOf(m_storedClasses, runtimeClass->className);
    if (index < m_storedClasses.size()) {
        Put(static_cast<uint8_t>(tagKnownClass)).Put(static_cast<uint32_t>(index));
    } else {
        Put(static_cast<uint8_t>(tagNewClass)).Put(runtimeClass->schema);
        WriteString(runtimeClass->className);
        // Added before Serialize, so that objects nested in this one are numbered in the order in
        // which ReadClass fills m_loadedClasses.
        m_storedClasses.emplace_back(runtimeClass->className);
    }
    // Serialize works in both directions and so is not const. Identity is not recorded: an object
    // written twice is stored twice and loads as two.
    const_cast<Object*>(object)->Serialize(*this);
}

std::unique_ptr<Object> Archive::ReadObject(const RuntimeClass* expected) {
    uint8_t tag;
    Get(tag);
    if (tag == tagNull) return nullptr;
    const RuntimeClass* runtimeClass = nullptr;
    if (tag == tagKnownClass) {
        uint32_t index;
        Get(index);
        if (index >= m_loadedClasses.size()) throw ArchiveException(ArchiveException::badClass);
        // With an expected class the stored name must equal its name, so a derived class is
        // refused and the table is not searched.
        runtimeClass = expected ? expected : FindRuntimeClass(m_loadedClasses[index]);
        if (!runtimeClass || m_loadedClasses[index] != runtimeClass->className)
            throw ArchiveException(ArchiveException::badClass);
    } else if (tag == tagNewClass) {
        runtimeClass = ReadClass(expected);
    } else {
        throw ArchiveException(ArchiveException::badClass);
    }
    // Owned before it loads, so that a throw from Serialize destroys the half-loaded object.
    std::unique_ptr<Object> object(runtimeClass->createObject());
    object->Serialize(*this);
    return object;
}

const RuntimeClass* Archive::ReadClass(const RuntimeClass* expected) {
    uint32_t schema;
    Get(schema);
    std::string name;
    ReadString(name);
    const RuntimeClass* runtimeClass = expected ? expected : FindRuntimeClass(name);
    if (!runtimeClass || name != runtimeClass->className) throw ArchiveException(ArchiveException::badClass);
    // Schemas are not converted: an older or a newer one is refused alike.
    if (schema != runtimeClass->schema) throw ArchiveException(ArchiveException::badSchema);
    m_loadedClasses.push_back(std::move(name));
    return runtimeClass;
}

} // namespace pf
