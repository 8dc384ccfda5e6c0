// Construction, parts, colours, the record and the node row of the mini banana-plug wire.
#include "KxWireMini.h"
#include "framework/core/KxPoint3DMath.h"
#include "framework/core/KxUnknownFormat.h"

#include "KxWireMiniIds.h"
#include "framework/core/KxMatrix.h"

namespace {

constexpr int32_t kTubeVersion = 2;
constexpr int32_t kTubeColorVersion = 1;
constexpr int kSocketColor = 2;
constexpr int kTubeColor = 55;
constexpr double kTubeSize = 0.5;
// Row values of the outside electromechanical solver: the element type whose terminals 7 and 8 are
// counted the other way round, and the row's last value.
constexpr double kSwappedTerminalsType = 2003.0;
constexpr double kRowKind = 2.0;
constexpr int kRowLength = 5;

// Swaps the count of the two terminals: 7 becomes 2 and 8 becomes 1, while any other number, -1
// for an open end included, passes unchanged.
int Remapped(int terminal) {
    if (terminal == 7) return 2;
    if (terminal == 8) return 1;
    return terminal;
}

constexpr KxEquipment::Declaration kDeclaration{
    .modelName = KxWire::kWireName,
    .contextMenu = IDR_WIRE_MENU,
};

} // namespace

KxWireMini::KxWireMini(KxGraphicObject* owner, int drawFlags) : KxWire(owner, IDS_WIRE_DESCRIPTION) {
    m_drawFlags = drawFlags;
    Declare(kDeclaration);
}

// The parts were built with a pointer to this wire, so they are released here, before the base
// classes are torn down. Left to the members' own destruction, the order would be the reverse:
// tube, plugs, sockets.
KxWireMini::~KxWireMini() {
    m_sockets = {};
    m_plugs = {};
    m_tube.reset();
}

void KxWireMini::Initialize() {
    // The tube is the last part made, so its presence marks a finished build. Serialize relies on
    // this, as it calls Initialize each time.
    if (m_tube) return;
    for (size_t end = 0; end < 2; ++end)
        m_sockets[end] = std::make_unique<KxJackMiniF>(this, m_drawFlags);
    for (size_t end = 0; end < 2; ++end)
        m_plugs[end] = std::make_unique<KxJackMiniM>(this, m_drawFlags);
    // Slots count from 0 and terminal numbers from 1: slots 0 and 1 are plugs 1 and 2, slots 2 and
    // 3 are sockets 3 and 4. KxWire's Plug and Socket depend on this layout.
    SetTerminal(0, m_plugs[0].get());
    SetTerminal(2, m_sockets[0].get());
    SetTerminal(1, m_plugs[1].get());
    SetTerminal(3, m_sockets[1].get());
    m_tube = std::make_unique<KxFlexCyl>(this, m_drawFlags);
    SetTube(m_tube.get());
    // Must follow the terminals and the tube, since it uses them all without a check.
    BuildEnds();
    m_stateGuard = false;
}

void KxWireMini::BuildEnds() {
    for (const auto& socket : m_sockets) {
        socket->SetColor(kSocketColor);
        socket->SetPositionXYZ(0.0, 0.0, 0.0);
        socket->SetSizeXYZ(1.0, 1.0, 6.0);
        socket->SetDirection(kUp3D);
        socket->SetAngle(0.0);
    }
    m_tube->SetColor(kTubeColor);
    m_tube->SetPositionXYZ(0.0, 0.0, 0.0);
    m_tube->SetDirection(kUp3D);
    m_tube->SetAngle(0.0);
    m_tube->SetSize(kTubeSize);
    SetColor(ColorOf(DefaultColorText()));
}

void KxWireMini::ApplyDefaultProperties(KxUIntArray&, int) {
    SetColor(ColorOf(ColorToolText()));
}

void KxWireMini::HasDefaultProperties(bool& has) {
    has = true;
}

void KxWireMini::HasDefaultPropertiesAt(KxUIntArray&, bool& has) {
    has = true;
}

void KxWireMini::Serialize(pf::Archive& archive) {
    Initialize();
    if (archive.IsStoring()) {
        WriteWirePart(archive);
        archive << kTubeVersion;
        Tube().Serialize(archive);
        return;
    }
    ReadWirePart(archive);
    int32_t version = 0;
    archive >> version;
    if (version == kTubeColorVersion) {
        int32_t color = 0;
        archive >> color;
        // A version 1 tube record is a single colour number; going through SetColor gives it to
        // the plugs as well.
        SetColor(color);
        return;
    }
    // Read on past an unknown tube record and every later component would be read from its middle.
    if (version != kTubeVersion) throw kUnknownFormat;
    Tube().Serialize(archive);
    // The tube's record brings back its colour, which is then passed on to the plugs.
    SetColor(Tube().GetColorIndex());
}

// The remap of a terminal looks at the first type its own end appended.
void KxWireMini::AppendNodeRows(KxMatrix* matrix) {
    KxWire::AppendNodeRows(matrix);
    KxVector row(kRowLength);
    KxVector types;
    KxCOMObject first;
    int firstTerminal = -1;
    GetEndConnection(kPlug1, first, firstTerminal);
    int index = 0;
    first.GetFirstElementIndex(index);
    row[0] = index;
    row[1] = firstTerminal;
    first.AppendElementTypes(types);
    if (types.empty()) return;
    if (types[0] == kSwappedTerminalsType) row[1] = Remapped(firstTerminal);
    // Both ends append to the same list, so its length now marks where end 2's types begin: after
    // three types from end 1, end 2's first is types[3].
    const size_t secondTypes = types.size();
    KxCOMObject second;
    int secondTerminal = -1;
    GetEndConnection(kPlug2, second, secondTerminal);
    // Reset so that end 1's index cannot carry over into end 2's place.
    index = 0;
    second.GetFirstElementIndex(index);
    row[2] = index;
    row[3] = secondTerminal;
    row[4] = kRowKind;
    second.AppendElementTypes(types);
    if (secondTerminal != -1) {
        // Without a type of its own, end 2 would be read past the end of the list.
        if (types.size() <= secondTypes) return;
        if (types[secondTypes] == kSwappedTerminalsType) row[3] = Remapped(secondTerminal);
    }
    if (row[1] != -1 && row[3] != -1 && matrix) matrix->AddRow(row, matrix->GetRows());
}
