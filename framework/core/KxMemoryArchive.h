// A growable byte buffer in task memory with a 16-byte header, written and read with typed
// operations: equipment snapshots for undo, the states of sub-parts, dialogs and views. A finished
// block is handed to its owner as raw task memory and can be reopened later to read it back.
//
// Block header (little-endian int32): capacity, cursor offset, end offset, mode. The data area
// follows: ints (4 bytes), doubles (8), floats (4), strings (the characters and a NUL), points
// (x, y), rectangles (top, right, bottom, left), with no alignment and no type tags; each reader
// reads exactly the sequence it wrote, guarded by a version number of its own.
//
// Reads never pass the end of the data written: a read beyond it, or a string without its NUL,
// throws pf::ArchiveException(endOfFile) and leaves the argument and the cursor as they were.
#pragma once

#include "framework/core/ComRecords.h"
#include "framework/core/KxPoint3D.h"
#include "platform/archive.h"

#include <string>

class KxMemoryArchive : public pf::Object {
public:
    static constexpr int kHeaderSize = 16;
    enum Mode { loading = 0, storing = 1 };

    // A new, storing archive; the capacity is that of the first allocation (callers pass 16).
    explicit KxMemoryArchive(int capacity);
    // Opens a block handed out by Detach without copying it; the block stays its owner's. Unless
    // rewind is -1 the archive is rewound for reading. A header whose offsets contradict its
    // capacity throws pf::ArchiveException(generic).
    KxMemoryArchive(BYTE* block, int rewind);
    // An archive on someone else's block records its header there; its own block is freed.
    ~KxMemoryArchive() override;
    KxMemoryArchive(const KxMemoryArchive&) = delete;
    KxMemoryArchive& operator=(const KxMemoryArchive&) = delete;

    // Mode 0 rewinds for reading the data written; any other value switches to storing.
    void SetMode(int mode);
    // Makes room for bytes at the cursor. A block that is someone else's is never moved, so it
    // cannot grow: pf::ArchiveException(generic). Out of task memory: KxException 2.
    void Reserve(size_t bytes);

    KxMemoryArchive& WriteInt(int32_t value);
    KxMemoryArchive& WriteDouble(double value);
    KxMemoryArchive& WriteFloat(float value);
    KxMemoryArchive& WritePoint(const POINT& point);
    KxMemoryArchive& WriteRect(const RECT& rect);
    // The characters up to the first NUL, then a NUL.
    KxMemoryArchive& WriteString(const std::string& text);

    KxMemoryArchive& ReadInt(int32_t& value);
    KxMemoryArchive& ReadDouble(double& value);
    KxMemoryArchive& ReadFloat(float& value);
    KxMemoryArchive& ReadPoint(POINT& point);
    KxMemoryArchive& ReadRect(RECT& rect);
    // Appends the characters up to the NUL.
    KxMemoryArchive& ReadString(std::string& text);

    // Whether a double or float written was no number (a NaN, an infinity), which a stream never
    // stores; reading one back throws the text "Unknown file format!" and leaves the cursor.
    bool HoldsNonFinite() const { return m_heldNonFinite; }

    // Writes the header and returns the block (null before the first write).
    BYTE* GetBlock();
    // Hands the block out with its header written; the archive no longer frees it.
    BYTE* Detach();

    // Version 1, capacity, mode, length, the data written, then 1234789. Loading accepts only
    // version 1 and a length and capacity that fit, keeps the current block when the stream is
    // damaged, and afterwards owns the loaded block, rewound for reading.
    void Serialize(pf::Archive& archive) override;

private:
    BYTE* Start() const { return m_block + kHeaderSize; }
    void WriteHeader();
    KxMemoryArchive& WriteBytes(const void* data, size_t count);
    KxMemoryArchive& ReadBytes(void* data, size_t count);
    template <class Number> KxMemoryArchive& ReadNumber(Number& value);

    BYTE* m_block = nullptr;
    int32_t m_capacity;
    int32_t m_mode = storing;
    bool m_attached = false;
    int32_t m_cursor = 0;
    int32_t m_end = 0;
    bool m_heldNonFinite = false;
};

// Reads the version of a state record; another than expected throws the text "Unknown file format!".
void KxReadVersion(KxMemoryArchive& archive, int32_t expected);

KxMemoryArchive& WritePoint3D(KxMemoryArchive& archive, const KxPoint3D& point);
KxMemoryArchive& ReadPoint3D(KxMemoryArchive& archive, KxPoint3D& point);

// Reads a state record with load; when that throws, the state that store wrote just before is read
// back, so a record that cannot be read leaves the object as it was (nothing half-restored). The
// exception then goes on to the caller.
template <class Store, class Load>
void KxLoadOrRestore(KxMemoryArchive& archive, Store&& store, Load&& load) {
    KxMemoryArchive before(16);
    store(before);
    try {
        load(archive);
    } catch (...) {
        before.SetMode(KxMemoryArchive::loading);
        load(before);
        throw;
    }
}

// An equipment's state record: storing writes it with store; loading reads it with load, guarded
// by KxLoadOrRestore.
template <class Store, class Load>
void KxSerializeState(KxMemoryArchive& archive, bool storing, Store&& store, Load&& load) {
    if (storing) {
        store(archive);
        return;
    }
    KxLoadOrRestore(archive, store, load);
}
