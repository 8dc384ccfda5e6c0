/*
 * Turns an old bench file into components of m_document: a base, instruments standing on it in two
 * stacks, and cables, with tees where several share a terminal. Read drives the whole in the
 * file's order: header, instrument records, cable records. m_entries and m_objects share one
 * index, and the entries are sorted before their objects are created, so a cable finds its
 * instrument through fileId and EntryOf. Tees join the same arrays behind the instruments, which
 * lets CreateCable treat both alike. m_base, m_stackRoot, m_previous and m_column carry the
 * placing from one CreateInstrument call to the next.
 */
#include "workbench/document/KxOldACOMFile.h"

#include "workbench/document/KxOldFileReader.h"
#include "workbench/document/QuorDoc.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace {

constexpr size_t kHeaderLength = 38;
constexpr char kBaseModel[] = "KxTable";
constexpr char kBaseName[] = "1";
constexpr char kTeeModel[] = "KxTeeFMF";
constexpr char kCableModel[] = "KxCableBNC";
constexpr int16_t kMainUnit = 7727;
constexpr int16_t kSideUnit = 7733;
// The two stacks stand on these columns; instruments elsewhere are not placed.
constexpr float kFirstColumn = 165.0f;
constexpr float kSecondColumn = 3360.0f;
constexpr size_t kCableGap = 4;
constexpr size_t kCableTail = 8;

struct ChannelMap {
    int16_t type;
    std::initializer_list<std::pair<int, int>> terminals;
};
// Channel numbers of the file against terminal numbers, by instrument type. A channel without a
// pair keeps its number: for 7735, 113 becomes 22 while 3 stays 3.
const ChannelMap kChannelMaps[] = {
    {7727, {{1, 3}, {2, 8}, {3, 7}, {4, 6}}},
    {7729, {{1, 2}, {2, 1}, {3, 5}, {4, 3}, {5, 4}}},
    {7731, {{1, 5}, {2, 6}, {3, 4}, {4, 3}, {5, 7}}},
    {7735, {{1, 5}, {2, 4}, {4, 2}, {5, 1}, {6, 7}, {7, 6}, {113, 22}}},
    {7737, {{1, 6}, {2, 5}, {3, 8}, {5, 3}, {6, 2}, {7, 1}, {8, 7}}},
    {7739, {{1, 4}, {2, 5}, {3, 1}, {4, 3}, {5, 2}, {6, 7}, {7, 6}}},
    {7741, {{1, 4}, {2, 6}, {4, 8}, {6, 7}}},
    {7743, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1}, {106, 13}, {115, 22}, {120, 27}}},
    {7745,
     {{1, 15},
      {2, 5},
      {5, 3},
      {6, 2},
      {7, 1},
      {8, 6},
      {9, 7},
      {11, 14},
      {12, 9},
      {13, 10},
      {14, 11},
      {15, 12},
      {16, 13},
      {102, 19},
      {105, 22},
      {114, 31},
      {120, 37},
      {123, 40}}},
};

// Terminal of an instrument as the one below in a stack, and as the one placed on it.
struct StackTerminals {
    const char* model;
    int below;
    int own;
};
constexpr StackTerminals kStackTerminals[] = {
    {"KxD729", 7, 6},  {"KxD731", 2, 1}, {"KxD735", 9, 8}, {"KxD737", 10, 9},
    {"KxD739", 10, 9}, {"KxD741", 1, 2}, {"KxD743", 7, 6}, {"KxD745", 17, 16},
};
constexpr char kMainModel[] = "KxD727";

std::string NameOf(KxCOMObject& component) {
    std::string name;
    component.GetComponentName(name);
    return name;
}

bool NearMinusOne(double value) {
    return std::fabs(value + 1.0) < 0.01;
}

} // namespace

// Only the odd types from 7727 to 7745 have a model: 7731 gives KxD731, 7728 an empty string.
std::string KxOldACOMFile::InstrumentModel(int16_t type) {
    if (type < 7727 || type > 7745 || type % 2 == 0) return std::string();
    return "KxD" + std::to_string(type - 7000);
}

int KxOldACOMFile::MapChannel(int16_t type, int channel) {
    for (const ChannelMap& map : kChannelMaps) {
        if (map.type != type) continue;
        for (const auto& [from, to] : map.terminals)
            if (from == channel) return to;
    }
    return channel;
}

int KxOldACOMFile::Read(pf::File& file) {
    if (!CreateBase()) return 0;
    QuorDocSite& site = m_document->GetSite();
    kxold::SkipHeader(file, kHeaderLength);
    kxold::ReadKeeping(file, m_entryCount);
    if (m_entryCount > kMaxEntries) QuorDocFile::ReportInvalidFileFormat(site);
    // A negative count is taken as no instruments.
    const int instruments = std::max<int>(m_entryCount, 0);
    for (int i = 0; i < instruments; ++i) {
        ReadInstrument(file, m_entries[i]);
        m_entries[i].fileId = i;
    }
    // Each stacked instrument is attached to the one created before it, so the order must be
    // settled before the first is created.
    SortByHeight();
    // A file with fewer than two instruments places those it has.
    for (int i = 0; i < std::min(instruments, 2); ++i)
        if (!CreateInstrument(i)) return 0;
    // StackTerminalBelow reads the column to choose the main unit's terminal, 1 for the first
    // stack and 2 for the second.
    m_column = 0;
    for (float column : {kFirstColumn, kSecondColumn}) {
        // Both stacks start from the main unit; without this the second would go on from the top
        // of the first.
        m_previous = m_stackRoot;
        for (int i = 2; i < instruments; ++i)
            if (m_entries[i].x == column && !CreateInstrument(i)) return 0;
        ++m_column;
    }
    kxold::ReadKeeping(file, m_cableCount);
    if (m_cableCount > kMaxCables) QuorDocFile::ReportInvalidFileFormat(site);
    for (int j = 0; j < m_cableCount; ++j)
        ReadCable(file, m_cables[j]);
    // From here the count is also the next free slot for InsertTee and the start of EntryOf's
    // search.
    m_entryCount = static_cast<int16_t>(instruments);
    InsertTees();
    for (int j = 0; j < m_cableCount; ++j)
        if (!CreateCable(j)) return 0;
    return 1;
}

int KxOldACOMFile::CreateBase() {
    if (!m_document) return 0;
    KxCOMObject base;
    if (!base.Create(kBaseModel)) QuorDocFile::ReportInvalidComponent(m_document->GetSite(), kBaseModel);
    kxold::Prepare(base, m_document->GetSite());
    m_document->AddComponent(base);
    base.SetDirection(KxPoint3D(0, 0, 1, 1));
    base.SetPosition(KxPoint3D(-120, 4200, 0, 1));
    base.SetName(kBaseName);
    m_base = base;
    return 1;
}

void KxOldACOMFile::ReadInstrument(pf::File& file, Entry& entry) {
    QuorDocSite& site = m_document->GetSite();
    kxold::ReadKeeping(file, entry.type);
    entry.model = InstrumentModel(entry.type);
    for (KxVector& values : entry.values) {
        float value = 0.0f;
        kxold::ReadExact(file, site, value);
        values.assign(1, value);
    }
    kxold::ReadExact(file, site, entry.x);
    kxold::ReadExact(file, site, entry.y);
}

// Stable: an entry passes another only when it stands strictly higher. The first two keep their places.
void KxOldACOMFile::SortByHeight() {
    // Sorting begins at index 2, so three entries or fewer leave nothing to compare. Heights 5, 9,
    // 9 from there become 9, 9, 5, the equal ones in file order.
    if (m_entryCount <= 3) return;
    for (int i = 3; i < m_entryCount; ++i)
        for (int k = i; k > 2 && m_entries[k].y > m_entries[k - 1].y; --k)
            std::swap(m_entries[k], m_entries[k - 1]);
}

int KxOldACOMFile::StackTerminalBelow(KxCOMObject& instrument) const {
    const std::string name = NameOf(instrument);
    if (name == kMainModel) return m_column == 0 ? 1 : 2;
    for (const StackTerminals& stack : kStackTerminals)
        if (name == stack.model) return stack.below;
    return 0;
}

int KxOldACOMFile::StackTerminalOwn(KxCOMObject& instrument) {
    const std::string name = NameOf(instrument);
    for (const StackTerminals& stack : kStackTerminals)
        if (name == stack.model) return stack.own;
    return 0;
}

// Types 7727 and 7733 stand on the base at fixed positions; every other type stands on m_previous
// and then becomes m_previous itself, so successive calls build a stack.
int KxOldACOMFile::CreateInstrument(int index) {
    if (!m_base.GetUnknown()) return 0;
    QuorDocSite& site = m_document->GetSite();
    Entry& entry = m_entries[index];
    KxCOMObject& instrument = m_objects[index];
    if (!instrument.Create(entry.model.c_str())) QuorDocFile::ReportInvalidComponent(site, entry.model);
    kxold::Prepare(instrument, site);
    m_document->MarkCatalogueEntry(instrument, 0);
    if (entry.type == kMainUnit || entry.type == kSideUnit) {
        instrument.AttachToParent(2, -1, m_base);
        if (entry.type == kMainUnit) {
            m_stackRoot = instrument;
            instrument.SetPosition(KxPoint3D(20, -370, 792.5, 1));
        } else {
            instrument.SetPosition(KxPoint3D(500, -400, 795, 1));
        }
        m_document->AssignLabel(instrument);
        m_base.SetActivePart(0);
    } else {
        // Nothing to stand on: the file placed no main unit before it.
        if (!m_previous.GetUnknown()) QuorDocFile::ReportInvalidFileFormat(site);
        const int below = StackTerminalBelow(m_previous);
        const int own = StackTerminalOwn(instrument);
        instrument.AttachToParent(2, below, m_previous);
        KxPoint3D at;
        KxPoint3D plug;
        // The instrument is moved so that its own terminal meets the one below: with that at z 50
        // and the plug at z -5, it goes to z 55. m_previous may change only after its terminal was
        // read.
        m_previous.GetTerminalPosition(below, at);
        instrument.GetTerminalPosition(own, plug);
        m_previous = instrument;
        instrument.SetPosition(KxPoint3D(at.x - plug.x, at.y - plug.y, at.z - plug.z, 1));
        m_document->AssignLabel(instrument);
        instrument.SetActivePart(0);
    }
    for (int value = 0; value < kValueCount; ++value)
        instrument.SetChannelValues(value, entry.values[value]);
    return 1;
}

void KxOldACOMFile::ReadCable(pf::File& file, Cable& cable) {
    QuorDocSite& site = m_document->GetSite();
    kxold::ReadExact(file, site, cable.ends[0].id);
    kxold::ReadExact(file, site, cable.ends[0].channel);
    kxold::ReadExact(file, site, cable.ends[1].id);
    kxold::ReadExact(file, site, cable.ends[1].channel);
    kxold::Skip(file, site, kCableGap);
    int16_t kind = 0;
    kxold::ReadExact(file, site, kind);
    kxold::Skip(file, site, kCableTail);
}

// Turns a file id into the entry's index after sorting. An instrument that was not placed has no
// object, so a cable to it ends in the format report, which must not return.
int KxOldACOMFile::EntryOf(int16_t id) {
    for (int entry = m_entryCount - 1; entry >= 0; --entry)
        if (m_entries[entry].fileId == id && m_objects[entry].GetUnknown()) return entry;
    QuorDocFile::ReportInvalidFileFormat(m_document->GetSite());
}

// Repeats until no two cables share an end, since a new tee can itself be shared. With five
// instruments and three cables on one terminal, tee 5 gives the cables its terminals 1, 2 and 1;
// the first and third now meet on terminal 1, so tee 6 goes there and parts them.
void KxOldACOMFile::InsertTees() {
    constexpr std::pair<int, int> kTests[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (bool inserted = true; inserted;) {
        inserted = false;
        for (int i = 0; i < m_cableCount; ++i)
            for (int j = i + 1; j < m_cableCount; ++j)
                for (const auto& [e, f] : kTests)
                    if (m_cables[i].ends[e] == m_cables[j].ends[f]) {
                        InsertTee(i, j, e, f);
                        inserted = true;
                    }
    }
}

void KxOldACOMFile::InsertTee(int i, int j, int e, int f) {
    QuorDocSite& site = m_document->GetSite();
    // The slot index serves as the tee's id too. File ids stay below the instrument count, so the
    // two cannot clash.
    const int16_t tee = m_entryCount;
    if (tee >= kMaxEntries) QuorDocFile::ReportInvalidFileFormat(site);
    const End shared = m_cables[i].ends[e];
    const End other = m_cables[j].ends[f];
    const int c = EntryOf(shared.id);
    KxCOMObject& component = m_objects[tee];
    if (!component.Create(kTeeModel)) QuorDocFile::ReportInvalidComponent(site, kTeeModel);
    KxCOMObject& instrument = m_objects[c];
    kxold::Prepare(component, site);
    const int terminal = MapChannel(m_entries[c].type, shared.channel);
    component.AttachToParent(2, terminal, instrument);
    for (int k = 0; k < m_cableCount; ++k) {
        if (k == i || k == j) continue;
        for (End& end : m_cables[k].ends)
            if (end == shared) end = {tee, 1};
        for (End& end : m_cables[k].ends)
            if (end == other) end = {tee, 2};
    }
    m_cables[i].ends[e] = {tee, 1};
    m_cables[j].ends[f] = {tee, 2};
    Entry& entry = m_entries[tee];
    // Type 0 has no channel map, so ends 1 and 2 name the tee's terminals directly.
    entry.type = 0;
    entry.fileId = tee;

    KxPoint3D at;
    KxPoint3D direction;
    KxPoint3D worldDirection;
    KxPoint3D plug;
    instrument.GetTerminalWorldPosition(terminal, at);
    instrument.GetTerminalDirection(terminal, direction);
    instrument.GetTerminalWorldDirection(terminal, worldDirection);
    component.GetTerminalWorldPosition(0, plug);
    KxPoint3D position(at.x - plug.x, at.y - plug.y, at.z - plug.z, 1);
    // A terminal facing left or down turns the tee with it.
    if (NearMinusOne(worldDirection.x)) {
        // The position is turned along with the tee: (10, 20, 30) becomes (10, 30, -20).
        component.SetRotationOffset(90);
        position = KxPoint3D(position.x, position.z, -position.y, 1);
    }
    if (NearMinusOne(worldDirection.z)) position.z = -position.x;
    component.SetPosition(position);
    // The tests above need the world direction, but the tee is given the terminal's direction from
    // GetTerminalDirection.
    component.SetDirection(direction);
    m_document->AssignLabel(component);
    instrument.SetActivePart(0);
    ++m_entryCount;
}

// Needs InsertTees to have run, as an end may now name a tee. Channel 2 on a 7729 plugs into
// terminal 1.
int KxOldACOMFile::CreateCable(int index) {
    QuorDocSite& site = m_document->GetSite();
    KxCOMObject cable;
    if (!cable.Create(kCableModel)) QuorDocFile::ReportInvalidComponent(site, kCableModel);
    kxold::Prepare(cable, site);
    const End& firstEnd = m_cables[index].ends[0];
    const End& secondEnd = m_cables[index].ends[1];
    const int first = EntryOf(firstEnd.id);
    const int second = EntryOf(secondEnd.id);
    cable.AttachToParent(2, MapChannel(m_entries[first].type, firstEnd.channel), m_objects[first]);
    cable.AttachToParent(3, MapChannel(m_entries[second].type, secondEnd.channel), m_objects[second]);
    m_objects[first].SetActivePart(0);
    return 1;
}
