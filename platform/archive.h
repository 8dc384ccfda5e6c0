// The platform archive: a buffered binary stream on a File, either storing or loading.
//
// Numbers are little-endian. Strings use the length-prefixed single-byte form: a length below 255
// in one byte; else 0xFF and a 16-bit length; else 0xFF, 0xFFFF and a 32-bit length; then the
// characters without a NUL. Counts of arrays: a 16-bit count below 0xFFFF, else 0xFFFF and a
// 32-bit count.
//
// Several writers share one file (a document and the components stored in it): Flush hands the
// file back positioned exactly after the last byte written or consumed, so another archive can
// carry on at that position.
//
// Objects are stored by run-time class: a tag byte (0 none, 1 a class seen for the first time,
// 2 a class seen before), then for a new class its uint32 schema and its name as a string, for a
// known class its uint32 index in the order of first use, then the object's own Serialize data.
#pragma once

#include "platform/types.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class Archive;
class File;
class Object;

// What the archive needs to know to store and re-create an object.
struct RuntimeClass {
    const char* className;
    UINT schema;
    Object* (*createObject)();
};

// Base of the classes that store themselves in an archive.
class PF_API Object {
public:
    Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;
    virtual ~Object();
    // Null for classes that cannot be stored as objects.
    virtual const RuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(Archive& archive);
};

// Makes a class known to ReadObject for as long as the registration lives. Every module may
// register its own copy of a class; the earliest live registration of a name is the one used.
class PF_API ClassRegistration {
public:
    explicit ClassRegistration(const RuntimeClass& runtimeClass);
    ~ClassRegistration();
    ClassRegistration(const ClassRegistration&) = delete;
    ClassRegistration& operator=(const ClassRegistration&) = delete;

private:
    const RuntimeClass* m_class;
};

PF_API const RuntimeClass* FindRuntimeClass(std::string_view className);

class PF_API Archive {
public:
    enum Mode { load, store };

    Archive(File& file, Mode mode);
    // A storing archive that was not closed writes its buffer here, ignoring failures: call Close
    // to learn of them.
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }
    File* GetFile() const { return m_file; }

    // Storing: writes the buffer. Loading: moves the file back over what was read ahead.
    void Flush();
    // Flushes and lets go of the file; the archive cannot be used afterwards.
    void Close();

    void Write(const void* data, size_t count);
    // Reads exactly count bytes or throws ArchiveException(endOfFile).
    void Read(void* data, size_t count);

    Archive& operator<<(int8_t value);
    Archive& operator<<(uint8_t value);
    Archive& operator<<(int16_t value);
    Archive& operator<<(uint16_t value);
    Archive& operator<<(int32_t value);
    Archive& operator<<(uint32_t value);
    Archive& operator<<(int64_t value);
    Archive& operator<<(uint64_t value);
    Archive& operator<<(float value);
    Archive& operator<<(double value);
    Archive& operator<<(std::string_view text);

    Archive& operator>>(int8_t& value);
    Archive& operator>>(uint8_t& value);
    Archive& operator>>(int16_t& value);
    Archive& operator>>(uint16_t& value);
    Archive& operator>>(int32_t& value);
    Archive& operator>>(uint32_t& value);
    Archive& operator>>(int64_t& value);
    Archive& operator>>(uint64_t& value);
    Archive& operator>>(float& value);
    Archive& operator>>(double& value);
    Archive& operator>>(std::string& text);

    void WriteString(std::string_view text);
    // Replaces text with the string read.
    void ReadString(std::string& text);
    void WriteCount(uint32_t count);
    uint32_t ReadCount();

    // Null is stored as such; an object without a run-time class throws ArchiveException(badClass).
    void WriteObject(const Object* object);
    // With expected set the stored class must have its name, and expected creates the object.
    // Unknown class: ArchiveException(badClass); another schema: ArchiveException(badSchema).
    std::unique_ptr<Object> ReadObject(const RuntimeClass* expected = nullptr);

private:
    template <class T> Archive& Put(T value);
    template <class T> Archive& Get(T& value);
    void CheckMode(Mode mode) const;
    void FlushBuffer();
    const RuntimeClass* ReadClass(const RuntimeClass* expected);

    File* m_file;
    Mode m_mode;
    std::vector<BYTE> m_buffer;
    size_t m_position = 0; // storing: bytes buffered; loading: bytes consumed
    size_t m_filled = 0;   // loading: bytes in the buffer
    std::vector<std::string> m_storedClasses;
    std::vector<std::string> m_loadedClasses;
};

} // namespace pf
