// The importer of the older communications edition's documents: one instrument table at the top
// level, two instruments at fixed places and the others stacked in two columns, a tee wherever two
// cables end on one instrument terminal, and one cable per cable record.
#pragma once

#include "framework/com/KxCOMObject.h"
#include "framework/core/KxVector.h"

#include <array>
#include <cstdint>
#include <string>

namespace pf {
class File;
}
class QuorDoc;

class KxOldACOMFile {
public:
    explicit KxOldACOMFile(QuorDoc* document) : m_document(document) {}

    // Reads the whole file from its start. 1 when all was processed, 0 when there is no document.
    // Bad data shows its message and leaves by QuorUserException.
    int Read(pf::File& file);

    // Room for instruments and tees together, and for cables; a file needing more is refused.
    static constexpr int kMaxEntries = 30;
    static constexpr int kMaxCables = 100;

    // The instrument of a type; empty for a type the format does not know.
    static std::string InstrumentModel(int16_t type);
    // The instrument's terminal of a channel of the file; unlisted channels keep their number.
    static int MapChannel(int16_t type, int channel);

private:
    static constexpr int kValueCount = 26;

    struct Entry {
        int16_t type = 0;
        float x = 0.0f;
        float y = 0.0f;
        std::array<KxVector, kValueCount> values;
        std::string model;
        int fileId = 0;
    };
    struct End {
        int16_t id = 0;
        int16_t channel = 0;
        bool operator==(const End&) const = default;
    };
    struct Cable {
        std::array<End, 2> ends;
    };

    int CreateBase();
    void ReadInstrument(pf::File& file, Entry& entry);
    void SortByHeight();
    int CreateInstrument(int index);
    void ReadCable(pf::File& file, Cable& cable);
    void InsertTees();
    void InsertTee(int i, int j, int e, int f);
    int CreateCable(int index);
    // The entry holding the created component of a file id; a file naming no such entry is refused.
    int EntryOf(int16_t id);
    int StackTerminalBelow(KxCOMObject& instrument) const;
    static int StackTerminalOwn(KxCOMObject& instrument);

    QuorDoc* m_document;
    KxCOMObject m_base;
    KxCOMObject m_stackRoot;
    KxCOMObject m_previous;
    int m_column = -1;
    std::array<Entry, kMaxEntries> m_entries;
    std::array<KxCOMObject, kMaxEntries> m_objects;
    std::array<Cable, kMaxCables> m_cables;
    int16_t m_entryCount = -1;
    int16_t m_cableCount = -1;
};
