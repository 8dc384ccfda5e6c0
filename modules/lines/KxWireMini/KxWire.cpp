// The wire as a line: its colour, its geometry, its defaults and the wire part of its record.
#include "KxWire.h"
#include "framework/core/KxPoint3DMath.h"
#include "framework/core/KxUnknownFormat.h"

#include "framework/app/KxRegKey.h"
#include "framework/core/KxStoredNumber.h"
#include "framework/equipment/KxTerminal.h"
#include "platform/exceptions.h"

#include <cstdlib>

namespace {

constexpr char kColorToolKey[] = "Software\\Quandrel\\Quor\\Color Tool";
constexpr char kDefaultColor[] = "37";
// ReadWirePart accepts 1 up to this number, so a change to what WriteWirePart stores needs a
// higher number here and a branch for the older layout there.
constexpr int32_t kWireVersion = 3;
constexpr int32_t kChildrenVersion = 2;
// Same number as ID_WIRE_PROPERTIES in KxWireMiniIds.h; the two must change together or the menu
// entry stops reaching OnCommand.
constexpr int kPropertiesCommand = 42103;

} // namespace

KxWire::KxWire(KxGraphicObject* owner, int descriptionId) : KxLinkCyl(owner, descriptionId) {}

// Reaches the plugs through the terminal slots, so these must be filled first; Initialize does
// that before BuildEnds calls here. The sockets are not touched.
int KxWire::SetColor(int index) {
    Plug(0)->SetColor(index);
    Plug(1)->SetColor(index);
    return KxLinkCyl::SetColor(index);
}

// With the frame at the world origin, AttachTo can store a mounted component's world position as
// its own position without converting it.
KxPoint3D KxWire::GetWorldPosition() const {
    return kOrigin3D;
}

void KxWire::GetOrientation(Matrix& matrix) const {
    KxGraphicObject::GetOrientation(matrix);
}

// Callers test the returned object with GetUnknown before they use the terminal, which starts at 0
// and means nothing without a partner.
KxCOMObject KxWire::PartnerOf(int number, int* partnerTerminal) const {
    KxCOMObject partner;
    int terminal = 0;
    TerminalAt(number)->GetPartner(partner, &terminal);
    if (partnerTerminal) *partnerTerminal = terminal;
    return partner;
}

bool KxWire::IsWire(const KxCOMObject& component) {
    // The test for an empty object comes first, so the name is asked only of a real component.
    return component.GetUnknown() && component.GetName() == kWireName;
}

// The name is that of the recorded equipment at the bottom of the stack, not of the wire below. It
// stays as the caller passed it when the number is too high or the end has no recorded component.
void KxWire::GetTerminalName(int terminal, std::string& name) {
    if (terminal > GetTerminalCount()) return;
    KxCOMObject component;
    int recorded = -1;
    GetEndConnection(terminal, component, recorded);
    if (component.GetUnknown()) component.GetTerminalName(recorded, name);
}

void KxWire::MoveLastChildTo(KxCOMObject& child, int index) {
    KxCOMObject component;
    int terminal = -1;
    child.GetEndConnection(kPlug1, component, terminal);
    if (component.GetUnknown()) component.MoveLastChildTo(KxCOMObject(), index);
}

void KxWire::SelectPath(KxUIntArray& path) {
    // front() on an empty path would be undefined, so the path is refused before it is read.
    if (path.empty()) throw pf::InvalidArgException();
    SetActivePart(static_cast<int>(path.front()));
}

void KxWire::GetTerminalWorldPosition(int terminal, KxPoint3D& position) {
    position = TerminalAt(terminal)->GetPosition();
}

void KxWire::GetTerminalWorldDirection(int terminal, KxPoint3D& direction) {
    TerminalAt(terminal);
    // A plug and its socket share one stored direction: for terminal 3, (3 - 1) % 2 gives end 0,
    // and for terminal 4 it gives end 1.
    direction = m_endDirections[EndOf(terminal)];
}

void KxWire::OnCommand(int command, std::string&) {
    if (command == kPropertiesCommand) ShowProperties(0, 1);
}

void KxWire::EditDefaultProperties() {
    DefaultColorText();
}

// Geometry

void KxWire::UpdateGeometry(int end, const KxPoint3D& point, const KxPoint3D& direction) {
    KxLinkCyl::UpdateGeometry(end, point, direction);
    if (end != 0 && end != 1) return;
    const double depth = Plug(end)->GetInsertionDepth();
    KxTerminal* socket = Socket(end);
    // While the wire is carried, what is stacked on it stays where it was.
    if (!(m_moving && socket->IsLinked())) {
        // The socket lies one insertion depth along the direction and faces back. With point
        // (0,0,0), direction (0,0,1) and depth 5 it lands at (0,0,5), facing (0,0,-1).
        socket->SetPosition(point.Plus(direction.Scaled(depth)));
        socket->SetDirection(direction.Negated());
    }
    const int other = 1 - end;
    const KxPoint3D otherDirection = Plug(other)->GetDirection();
    Socket(other)->SetPosition(m_placedPoints[other].Plus(otherDirection.Scaled(depth)));
    Socket(other)->SetDirection(otherDirection.Negated());
}

// Position and direction come from different objects: the direct partner gives the place, so a
// stacked plug sits on the wire below, while the recorded bottom component gives the facing. An
// end without a partner is left where it is.
void KxWire::FollowEnds() {
    for (int end = 0; end < 2; ++end) {
        int partnerTerminal = 0;
        KxCOMObject partner = PartnerOf(end + 1, &partnerTerminal);
        if (!partner.GetUnknown()) continue;
        KxCOMObject bottom;
        int bottomTerminal = -1;
        GetEndConnection(end + 1, bottom, bottomTerminal);
        // The stored direction stands in when no bottom component is recorded.
        KxPoint3D direction = m_endDirections[end];
        if (bottom.GetUnknown()) bottom.GetTerminalWorldDirection(bottomTerminal, direction);
        KxPoint3D position = m_endPoints[end];
        partner.GetTerminalWorldPosition(partnerTerminal, position);
        // Geometry is rebuilt only for an end that really moved or turned.
        if (HasEndChanged(end, position, direction)) UpdateGeometry(end, position, direction);
    }
}

// Defaults

int KxWire::ColorOf(const std::string& text) {
    // Parsing stops at the first character that is no digit, so "37" gives 37 and "12x" gives 12.
    return std::atoi(text.c_str());
}

std::string KxWire::DefaultColorText() {
    KxRegKey opened;
    std::string value;
    if (opened.Open(HKEY_CURRENT_USER, kDefaultsKey, KEY_READ | KEY_WRITE) &&
        opened.QueryStringValue(value, kColorValue))
        return value;
    KxRegKey created;
    if (created.Create(HKEY_CURRENT_USER, kDefaultsKey)) created.SetStringValue(kDefaultColor, kColorValue);
    return kDefaultColor;
}

std::string KxWire::ColorToolText() {
    KxRegKey opened;
    // Unlike DefaultColorText, a missing key is not created here; the fallback is returned and the
    // registry stays as it was.
    if (!opened.Open(HKEY_CURRENT_USER, kColorToolKey, KEY_READ | KEY_WRITE)) return kDefaultColor;
    std::string value;
    if (opened.QueryStringValue(value, kColorValue)) return value;
    KxRegKey created;
    if (created.Create(HKEY_CURRENT_USER, kColorToolKey)) created.SetStringValue(kDefaultColor, kColorValue);
    return kDefaultColor;
}

// The record

void KxWire::WriteWirePart(pf::Archive& archive) {
    KxCheckedStore(m_rotation);
    // The order from here on, version, graphic record, rotation, name, is the order ReadWirePart
    // reads; the two must stay in step.
    archive << kWireVersion;
    KxGraphicObject::Serialize(archive);
    archive << m_rotation;
    archive.WriteString(m_instanceName);
}

// Version 1 holds nothing more; version 2 also the children of older documents.
void KxWire::ReadWirePart(pf::Archive& archive) {
    int32_t version = 0;
    archive >> version;
    if (version < 1 || version > kWireVersion) throw kUnknownFormat;
    if (version == 1) return;
    KxGraphicObject::Serialize(archive);
    // Both values are read into locals, so the members change only after the whole pair has been
    // taken from the archive.
    double rotation = 0.0;
    std::string name;
    archive >> rotation;
    archive.ReadString(name);
    m_rotation = KxCheckedRead(rotation, kxstored::kAngle);
    SetName(name);
    if (version != kChildrenVersion) return;
    m_dependantsStored = true;
    LoadChildren(archive, kChildrenVersion);
}
