#include "framework/equipment/KxEquipment.h"

#include "framework/core/KxException.h"
#include "platform/exceptions.h"

KxEquipment::KxEquipment(KxGraphicObject* owner) : KxGraphicObject(owner) {}

KxEquipment::~KxEquipment() = default;

void KxEquipment::ThrowNotImplemented() {
    throw new KxException(KxException::notImplemented);
}

void KxEquipment::Serialize(pf::Archive&) {
    ThrowNotImplemented();
}

void KxEquipment::SetDrawFlags(int) {
    ThrowNotImplemented();
}

void KxEquipment::DrawGeometry(int) {
    ThrowNotImplemented();
}

void KxEquipment::Draw(int) {
    ThrowNotImplemented();
}

void KxEquipment::GetTerminalName(int, std::string&) {
    ThrowNotImplemented();
}

void KxEquipment::GetToolTipText(KxUIntArray, std::string&) {
    ThrowNotImplemented();
}

// Only the model layer has a catalogue picture.
void KxEquipment::GetBitmap(KxBitmap&) {
    ThrowNotImplemented();
}

void KxEquipment::GetCloseUpView(KxPoint3D&, KxPoint3D&, int&, int&) {
    ThrowNotImplemented();
}

void KxEquipment::SetUnits(int) {
    ThrowNotImplemented();
}

void KxEquipment::SetLanguage(int) {
    ThrowNotImplemented();
}

void KxEquipment::SetProperty(int, int) {
    ThrowNotImplemented();
}

std::string KxEquipment::GetComponentName() {
    return m_typeName;
}

void KxEquipment::SetName(const std::string& name) {
    m_instanceName = name;
}

std::string KxEquipment::GetLabelPrefix() {
    return m_typeName;
}

void KxEquipment::GetLabel(std::string& label) {
    label = m_labelHead + m_instanceName;
}

void KxEquipment::ShowHelp() {
    ThrowNotImplemented();
}

BYTE* KxEquipment::SaveState(int) {
    ThrowNotImplemented();
}

void KxEquipment::RestoreState(int, BYTE*) {
    ThrowNotImplemented();
}

void KxEquipment::MoveLastChildTo(KxCOMObject&, int) {
    ThrowNotImplemented();
}

void KxEquipment::GetChildPath(KxCOMObject&, KxUIntArray&) {
    ThrowNotImplemented();
}

void KxEquipment::GetChild(int, KxCOMObject&) {
    ThrowNotImplemented();
}

void KxEquipment::SetDocumentIndex(int index) {
    m_documentIndex = index;
}

KxCOMObject KxEquipment::GetParent() {
    ThrowNotImplemented();
}

int KxEquipment::GetCloseUpViewByKind(int, KxPoint3D&, KxPoint3D&, double&, int&, int&) {
    ThrowNotImplemented();
}

void KxEquipment::SetCloseUpViews(int, const int*, const KxCloseParam*) {
    ThrowNotImplemented();
}

int KxEquipment::GetCursorKind(KxUIntArray&) {
    ThrowNotImplemented();
}

bool KxEquipment::IsAnchored(int, int) {
    ThrowNotImplemented();
}

void KxEquipment::AllowsMultiple(int& allowed) {
    allowed = 1;
}

void KxEquipment::ContainsComponent(std::string, int&) {
    ThrowNotImplemented();
}

void KxEquipment::GetDescription(std::string&) {}

void KxEquipment::Initialize() {}

void KxEquipment::ComponentReserved() {}

void KxEquipment::FindComponents(const std::string&, std::vector<KxCOMObject>&) {
    ThrowNotImplemented();
}

int KxEquipment::QueryState() {
    return 0;
}

void KxEquipment::SetMoving(bool moving) {
    m_moving = moving;
}

void KxEquipment::SelectPath(KxUIntArray&) {
    ThrowNotImplemented();
}

int KxEquipment::GetChildIndex(KxCOMObject&) {
    ThrowNotImplemented();
}

int KxEquipment::GetPartCount() {
    return static_cast<int>(m_terminals.size() + m_subParts.size());
}

void KxEquipment::SelectComponent(KxCOMObject&) {
    ThrowNotImplemented();
}

void KxEquipment::SetChannelValues(int, KxVector&) {
    ThrowNotImplemented();
}

void KxEquipment::ApplyDefaultProperties(KxUIntArray&, int) {
    ThrowNotImplemented();
}

void KxEquipment::HasDefaultProperties(bool& has) {
    has = false;
}

void KxEquipment::HasDefaultPropertiesAt(KxUIntArray&, bool&) {
    ThrowNotImplemented();
}

void KxEquipment::EditDefaultProperties() {}

void KxEquipment::CollectObjects(pf::Archive*, std::vector<KxCOMObject>&) {
    ThrowNotImplemented();
}

void KxEquipment::AttachToParent(int, int, KxCOMObject&) {
    ThrowNotImplemented();
}

int KxEquipment::SelectMountingTerminal(int, KxCOMObject&) {
    ThrowNotImplemented();
}

void KxEquipment::Notify(int, KxCOMObject&) {
    ThrowNotImplemented();
}

void KxEquipment::PrepareDelete(std::string&) {
    ThrowNotImplemented();
}

void KxEquipment::RemoveLink(int, KxCOMObject&) {
    ThrowNotImplemented();
}

void KxEquipment::AttachTo(KxCOMObject&, const KxPoint3D&, KxUIntArray&, std::string&) {
    ThrowNotImplemented();
}

int KxEquipment::GetActiveTerminalType() {
    ThrowNotImplemented();
}

void KxEquipment::GetActiveComponent(KxCOMObject&) {
    ThrowNotImplemented();
}

void KxEquipment::SetTerminalLink(KxCOMObject&, int) {
    ThrowNotImplemented();
}

int KxEquipment::CanConnect(KxCOMObject&, KxUIntArray&) {
    ThrowNotImplemented();
}

int KxEquipment::AcceptsTerminalType(int type) {
    return type == 1 ? 1 : 0;
}

void KxEquipment::DisconnectTerminal(int) {
    ThrowNotImplemented();
}

void KxEquipment::DisconnectAll() {
    ThrowNotImplemented();
}

void KxEquipment::GetTerminalWorldPosition(int, KxPoint3D&) {
    ThrowNotImplemented();
}

void KxEquipment::GetTerminalWorldDirection(int, KxPoint3D&) {
    ThrowNotImplemented();
}

void KxEquipment::GetTerminalPosition(int, KxPoint3D&) {
    ThrowNotImplemented();
}

void KxEquipment::GetTerminalDirection(int, KxPoint3D&) {
    ThrowNotImplemented();
}

int KxEquipment::SnapToTerminal(KxCOMObject&, KxUIntArray&, const KxPoint3D&) {
    ThrowNotImplemented();
}

void KxEquipment::GetFootprint(RECT& rect) {
    rect = RECT{0, 0, 0, 0};
}

void KxEquipment::PrepareDeleteEx(int&, KxListDelete&, std::string&) {
    ThrowNotImplemented();
}

void KxEquipment::GetBoundingRect(int, RECT&) {
    ThrowNotImplemented();
}

// Only a carrier such as the work bench lists the children under a rectangle.
void KxEquipment::FindChildrenInRect(int, RECT, std::vector<KxCOMObject>&) {}

void KxEquipment::UpdatePlacement() {
    ThrowNotImplemented();
}

void KxEquipment::RestoreConnections() {}

void KxEquipment::GetTerminalLink(KxCOMObject&, int&, int&) {
    ThrowNotImplemented();
}

void KxEquipment::GetSharedEnd(KxCOMObject&, int&) {}

void KxEquipment::DetachFromParent() {
    ThrowNotImplemented();
}

void KxEquipment::DetachWeakLinks() {
    ThrowNotImplemented();
}

void KxEquipment::Rotate(float) {
    ThrowNotImplemented();
}

void KxEquipment::SetRotationOffset(double degrees) {
    SetAngle(m_rotation + degrees);
}

int KxEquipment::CanRotate() {
    ThrowNotImplemented();
}

void KxEquipment::GetTransform(double (&)[16]) {
    ThrowNotImplemented();
}

void KxEquipment::GetMenu(int, std::unique_ptr<pf::Menu>&) {
    ThrowNotImplemented();
}

void KxEquipment::OnCommand(int, std::string&) {
    ThrowNotImplemented();
}

void KxEquipment::GetCommandBase(int& base) {
    base = m_commandBase;
}

void KxEquipment::Select(int, int) {
    ThrowNotImplemented();
}

void KxEquipment::SetGroupSelected(int) {
    ThrowNotImplemented();
}

void KxEquipment::DrawChildren(int) {
    ThrowNotImplemented();
}

void KxEquipment::OnButtonDown(int, const POINT&, const KxPoint3D&, KxUIntArray&, std::string&, int) {
    ThrowNotImplemented();
}

void KxEquipment::OnButtonUp(int, const KxPoint3D&, std::string&) {
    ThrowNotImplemented();
}

void KxEquipment::OnMouseMove(int, const POINT&, const KxPoint3D&) {
    ThrowNotImplemented();
}

void KxEquipment::OnMoveEnd() {
    ThrowNotImplemented();
}

void KxEquipment::OnRightButtonDown(int, const KxPoint3D&, KxUIntArray&, std::string&) {
    ThrowNotImplemented();
}

// A double click means something only to the modules that override it.
void KxEquipment::OnButtonDblClk(int, const KxPoint3D&) {
    ThrowNotImplemented();
}

void KxEquipment::Lock() {
    m_children.Lock();
}

void KxEquipment::Unlock() {
    m_children.Unlock();
}

void KxEquipment::ResetNodes(int, int&) {
    ThrowNotImplemented();
}

void KxEquipment::NumberNodes(int, int&) {
    ThrowNotImplemented();
}

void KxEquipment::Evaluate(int, const KxVector&, KxMatrix*, KxVector&, int&) {
    ThrowNotImplemented();
}

void KxEquipment::Integrate(int, const KxVector&, double, int&, bool&) {
    ThrowNotImplemented();
}

void KxEquipment::SetModified(int, int flags) {
    m_modified.OrValue(static_cast<unsigned>(flags));
}

void KxEquipment::GetTerminalNode(int, int, int&) {
    ThrowNotImplemented();
}

void KxEquipment::GetTerminalValue(int, int, double&) {
    ThrowNotImplemented();
}

void KxEquipment::BeginRebuild(int) {
    ThrowNotImplemented();
}

void KxEquipment::PropagateState(int, int&, int, int) {
    ThrowNotImplemented();
}

// Only a model layer with discrete states answers a terminal's state.
void KxEquipment::GetTerminalState(int, int&, int) {
    ThrowNotImplemented();
}

void KxEquipment::AdjustTimeStep(int, const KxVector&, double&) {
    ThrowNotImplemented();
}

void KxEquipment::UpdateStates(int, int&, bool&) {
    ThrowNotImplemented();
}

void KxEquipment::CheckSolution(int, const KxVector&, int, int&) {
    ThrowNotImplemented();
}

int KxEquipment::GetChildCount() const {
    m_children.Lock();
    const int count = static_cast<int>(m_children.size());
    m_children.Unlock();
    return count;
}

namespace {
template <class T> int StoreAt(std::vector<T*>& array, int index, T* item) {
    if (index < 0) throw pf::InvalidArgException();
    if (static_cast<size_t>(index) >= array.size()) array.resize(static_cast<size_t>(index) + 1, nullptr);
    array[static_cast<size_t>(index)] = item;
    return 1;
}
} // namespace

int KxEquipment::SetTerminal(int index, KxTerminal* terminal) {
    return StoreAt(m_terminals, index, terminal);
}

int KxEquipment::SetSubPart(int index, KxSubPart* subPart) {
    return StoreAt(m_subParts, index, subPart);
}

KxTerminal* KxEquipment::GetTerminal(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_terminals.size()) throw pf::InvalidArgException();
    return m_terminals[static_cast<size_t>(index)];
}
