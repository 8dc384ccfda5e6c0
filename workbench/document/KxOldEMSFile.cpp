/*
 * Rebuilds an older document in one pass over the file, creating a component as soon as its record
 * has been read. Read puts the base into the document, then alternates ReadComponent with
 * CreateComponent and later ReadWire with CreateWire, the reading half leaving its record in
 * members that the creating half uses. Those members outlive the record, so an unknown module code
 * or wire kind falls back on the model before it. The modules have to be mounted before the first
 * wire, because wires name them by child index of the base.
 */
#include "workbench/document/KxOldEMSFile.h"

#include "workbench/document/KxOldFileReader.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/document/QuorDocFile.h"
#include "workbench/document/QuorDocSite.h"

#include <climits>
#include <cmath>
#include <iterator>

namespace {

// Must stay within the 64 bytes SkipHeader can take at once; a longer length would be cut short
// and shift every later read.
constexpr size_t kEmsHeaderLength = 35;
// Far more modules than a station has places for: a file counting more is refused before any is
// made, as a bench of tens of thousands of modules on one base would take minutes to close.
constexpr int16_t kMaxModules = 4096;
constexpr char kEmsBaseModel[] = "KxE517";
constexpr char kEmsBaseName[] = "1";
// Bytes of a wire record that the format does not use.
constexpr size_t kWireGap = 4;
// Eight is also the most Skip accepts; a larger value would refuse any file that has a wire.
constexpr size_t kWireTail = 8;

struct CodeModel {
    int16_t code;
    const char* model;
};
constexpr CodeModel kModels[] = {
    {1001, "KxD723"}, {1002, "KxE533"}, {1003, "KxE537"}, {1004, "KxE535"},
    {1005, "KxE541"}, {1006, "KxE539"}, {1007, "KxE543"}, {1008, "KxE531"},
    {2001, "KxE545"}, {2002, "KxE523"}, {2003, "KxE547"}, {2004, "KxE525"},
    {2005, "KxE527"}, {2006, "KxE521"}, {2007, "KxE529"}, {2008, "KxE519"},
};

enum WireKind { kindBanana = 1, kindMini = 2, kindCable = 3, kindBelt = 5 };

// Grid value to base coordinate; a grid value not listed keeps the first row or column.
struct GridPlace {
    int grid;
    double shortModule;
    double tallModule;
};
constexpr double kLeft = -285.68;
constexpr double kHeight = -244.55;
constexpr double kFront = 1436.44;
constexpr GridPlace kColumns[] = {{165, -285.68, -285.68}, {2160, 0.32, 0.32}, {4155, 286.32, 286.32}};
// A tall module lands on 1289.44 for both 165 and 1275, and on 766.44 for both 3885 and 4995.
constexpr GridPlace kRows[] = {{165, 1436.44, 1289.44},
                               {1275, 1289.44, 1289.44},
                               {2580, 1103.44, 1103.44},
                               {3885, 913.44, 766.44},
                               {4995, 766.44, 766.44}};

double Place(const GridPlace* places, size_t count, int grid, bool tall, double fallback) {
    for (size_t i = 0; i < count; ++i)
        if (places[i].grid == grid) return tall ? places[i].tallModule : places[i].shortModule;
    return fallback;
}

// Towards zero; a value no int holds (a damaged file) matches no grid place.
int GridValue(float value) {
    // Converting a float outside int's range is undefined, so the test comes before the cast. The
    // cast then cuts the fraction: 165.9 still matches grid 165, 164.9 does not.
    constexpr float kLimit = 1e9f;
    return std::isfinite(value) && std::fabs(value) < kLimit ? static_cast<int>(value) : INT_MIN;
}

} // namespace

std::string KxOldEMSFile::ModelName(int16_t code) {
    for (const CodeModel& entry : kModels)
        if (entry.code == code) return entry.model;
    return std::string();
}

// Code 1003 at grid 2160, 3885 stands at 0.32, -244.55, 913.44; code 2003 at the same grid takes
// the tall value 766.44 as its last coordinate.
KxPoint3D KxOldEMSFile::GridPosition(int16_t code, float gridX, float gridY) {
    const bool tall = code > kLastShortCode;
    const int x = GridValue(gridX);
    const int y = GridValue(gridY);
    return KxPoint3D(Place(kColumns, std::size(kColumns), x, tall, kLeft), kHeight,
                     Place(kRows, std::size(kRows), y, tall, kFront), 1.0);
}

int KxOldEMSFile::Read(pf::File& file) {
    if (!CreateBase()) return 0;
    kxold::SkipHeader(file, kEmsHeaderLength);
    int16_t components = 0;
    kxold::ReadKeeping(file, components);
    if (components > kMaxModules) QuorDocFile::ReportInvalidFileFormat(m_document->GetSite());
    for (int16_t i = 0; i < components; ++i)
        if (!ReadComponent(file) || !CreateComponent()) return 0;
    // Starts from the module count because ReadKeeping leaves it alone at the end of the file. A
    // file that stops after its modules is then refused at the first missing wire.
    int16_t wires = components;
    kxold::ReadKeeping(file, wires);
    for (int16_t i = 0; i < wires; ++i)
        if (!ReadWire(file) || !CreateWire()) return 0;
    return 1;
}

void KxOldEMSFile::Prepare(KxCOMObject& component) {
    kxold::Prepare(component, m_document->GetSite());
}

int KxOldEMSFile::CreateBase() {
    if (!m_document) return 0;
    KxCOMObject base;
    if (!base.Create(kEmsBaseModel))
        QuorDocFile::ReportInvalidComponent(m_document->GetSite(), kEmsBaseModel);
    Prepare(base);
    m_document->AddComponent(base);
    base.SetDirection(KxPoint3D(0, 0, 1, 1));
    base.SetPosition(KxPoint3D(0, 4200, 0, 1));
    base.SetName(kEmsBaseName);
    // Kept for the rest of the import: CreateComponent mounts on it and Module looks its children
    // up.
    m_base = base;
    return 1;
}

int KxOldEMSFile::ReadComponent(pf::File& file) {
    QuorDocSite& site = m_document->GetSite();
    kxold::ReadKeeping(file, m_code);
    // An unknown code repeats the module before it.
    const std::string model = ModelName(m_code);
    if (!model.empty()) m_model = model;
    for (int i = 0; i < kValueCount; ++i) {
        // The vectors survive from the record before; without clearing, they would grow by one
        // value per module.
        m_values[i].clear();
        // These two values are stored as doubles and the other 48 as floats, so the values take 48
        // * 4 + 2 * 8 = 208 bytes. With the code and the two grid floats a record has 218 bytes,
        // and a wrong width here would misplace all that follows.
        if (i == 8 || i == 9) {
            double value = 0.0;
            kxold::ReadExact(file, site, value);
            m_values[i].push_back(value);
        } else {
            float value = 0.0f;
            kxold::ReadExact(file, site, value);
            m_values[i].push_back(value);
        }
    }
    kxold::ReadExact(file, site, m_gridX);
    kxold::ReadExact(file, site, m_gridY);
    return 1;
}

int KxOldEMSFile::CreateComponent() {
    if (!m_base.GetUnknown()) return 0;
    KxCOMObject module;
    if (!module.Create(m_model.c_str())) QuorDocFile::ReportInvalidComponent(m_document->GetSite(), m_model);
    Prepare(module);
    m_document->MarkCatalogueEntry(module, 0);
    module.AttachToParent(2, -1, m_base);
    // The height class follows the record's own code, even where the model was carried over from
    // the module before.
    module.SetPosition(GridPosition(m_code, m_gridX, m_gridY));
    m_document->AssignLabel(module);
    m_base.SetActivePart(0);
    for (int column = 0; column < kResultColumns; ++column)
        module.SetElementResults(column, m_values[column]);
    // Counted only once mounted, so ReadWire accepts exactly the indices 0 to m_moduleCount - 1.
    ++m_moduleCount;
    return 1;
}

// The file's module number serves directly as child index, which holds as long as modules are
// mounted in file order and nothing else is mounted on the base among them.
KxCOMObject KxOldEMSFile::Module(int16_t index) {
    KxCOMObject module;
    m_base.GetChild(index, module);
    return module;
}

// A wire record is 22 bytes: four 16-bit numbers for the ends, the gap of 4, the 16-bit kind and
// the tail of 8.
int KxOldEMSFile::ReadWire(pf::File& file) {
    QuorDocSite& site = m_document->GetSite();
    kxold::ReadExact(file, site, m_firstIndex);
    kxold::ReadExact(file, site, m_firstTerminal);
    kxold::ReadExact(file, site, m_secondIndex);
    kxold::ReadExact(file, site, m_secondTerminal);
    kxold::Skip(file, site, kWireGap);
    int16_t kind = 0;
    kxold::ReadExact(file, site, kind);
    kxold::Skip(file, site, kWireTail);
    // A wire may only join modules of this file.
    for (int16_t index : {m_firstIndex, m_secondIndex})
        if (index < 0 || index >= m_moduleCount) QuorDocFile::ReportInvalidFileFormat(site);
    // Has to follow the index check, since the adjusting methods look the modules up by these
    // indices.
    switch (kind) {
    case kindBanana:
        m_wireModel = "KxWireBanana";
        break;
    case kindMini:
        m_wireModel = "KxWireMini";
        break;
    case kindCable:
        m_wireModel = "KxCable24V";
        AdjustCableEnds();
        break;
    case kindBelt:
        m_wireModel = "KxTimingBelt";
        AdjustBeltEnds();
        break;
    default:
        // Any other kind is another wire of the model before it.
        break;
    }
    return 1;
}

// Each end is judged by its own module: on a KxE547, terminal 2 becomes 7 and 7 becomes 2, while 3
// to 6 stay. A second call on the same record would undo the first.
void KxOldEMSFile::AdjustCableEnds() {
    // The cable socket of this module is mirrored: its terminals 1 and 2 face 8 and 7.
    auto adjust = [this](int16_t index, int16_t& terminal) {
        std::string name;
        Module(index).GetComponentName(name);
        if (name != "KxE547") return;
        if (terminal == 1 || terminal == 2 || terminal == 7 || terminal == 8)
            terminal = static_cast<int16_t>(9 - terminal);
    };
    adjust(m_firstIndex, m_firstTerminal);
    adjust(m_secondIndex, m_secondTerminal);
}

void KxOldEMSFile::AdjustBeltEnds() {
    // A belt runs on the module's pulley, whatever terminal the file names.
    auto adjust = [this](int16_t index, int16_t& terminal) {
        std::string name;
        Module(index).GetComponentName(name);
        if (name == "KxE525" || name == "KxE521") terminal = 7;
        if (name == "KxE529") terminal = 8;
    };
    adjust(m_firstIndex, m_firstTerminal);
    adjust(m_secondIndex, m_secondTerminal);
}

int KxOldEMSFile::CreateWire() {
    KxCOMObject wire;
    if (!wire.Create(m_wireModel.c_str()))
        QuorDocFile::ReportInvalidComponent(m_document->GetSite(), m_wireModel);
    Prepare(wire);
    KxCOMObject first = Module(m_firstIndex);
    KxCOMObject second = Module(m_secondIndex);
    // Link code 2 is the one modules are mounted with; 3 joins the second end. Both ends go to
    // modules and not to the base.
    wire.AttachToParent(2, m_firstTerminal, first);
    wire.AttachToParent(3, m_secondTerminal, second);
    first.SetActivePart(0);
    return 1;
}
