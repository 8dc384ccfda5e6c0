/*
 * Gives an equipment its base behaviour: accessors over the fields that Declare fills, defaults
 * that do nothing, and defaults that throw. It also keeps the terminal and sub-part tables behind
 * the part numbers; growing either one shifts the numbers of the parts that follow it. Children
 * are read under the list's own lock and the parent under m_parentLock, while the two tables have
 * no lock here.
 */
#include "framework/equipment/KxEquipment.h"

#include "framework/core/KxException.h"
#include "framework/equipment/KxComponentList.h"
#include "platform/exceptions.h"

KxEquipment::KxEquipment(KxGraphicObject* owner) : KxGraphicObject(owner) {}

KxEquipment::~KxEquipment() = default;

void KxEquipment::ThrowNotImplemented() {
    // Throws a pointer, so a handler must catch KxException* and not a reference.
    throw new KxException(KxException::notImplemented);
}

// Only the model layer has a catalogue picture.
void KxEquipment::GetBitmap(KxBitmap&) {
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

void KxEquipment::SetDocumentIndex(int index) {
    m_documentIndex = index;
}

void KxEquipment::AllowsMultiple(int& allowed) {
    allowed = 1;
}

void KxEquipment::GetDescription(std::string&) {}

void KxEquipment::Initialize() {}

void KxEquipment::ComponentReserved() {}

int KxEquipment::QueryState() {
    return 0;
}

void KxEquipment::SetMoving(bool moving) {
    m_moving = moving;
}

int KxEquipment::GetPartCount() {
    return static_cast<int>(m_terminals.size() + m_subParts.size());
}

void KxEquipment::HasDefaultProperties(bool& has) {
    has = false;
}

void KxEquipment::EditDefaultProperties() {}

int KxEquipment::AcceptsTerminalType(int type) {
    return type == kxNoTerminalType ? 1 : 0;
}

void KxEquipment::GetFootprint(RECT& rect) {
    rect = m_footprint;
}

void KxEquipment::Declare(const Declaration& declaration) {
    m_typeName = declaration.modelName;
    m_commandBase = declaration.commandBase;
    m_toolTipTitle = declaration.titleId;
    SetMenuId(kxEquipmentMenu, declaration.equipmentMenu);
    SetMenuId(kxContextMenu, declaration.contextMenu);
    m_footprint = declaration.footprint;
}

// Only a carrier such as the work bench lists the children under a rectangle.
void KxEquipment::FindChildrenInRect(int, RECT, std::vector<KxCOMObject>&) {}

void KxEquipment::RestoreConnections() {}

void KxEquipment::GetSharedEnd(KxCOMObject&, int&) {}

void KxEquipment::SetRotationOffset(double degrees) {
    // With a stored rotation of 90, an offset of 15 sets 105 and a following offset of 20 sets
    // 110, not 125: offsets don't add up.
    SetAngle(m_rotation + degrees);
}

void KxEquipment::GetCommandBase(int& base) {
    base = m_commandBase;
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

void KxEquipment::SetModified(int, int flags) {
    m_modified.OrValue(static_cast<unsigned>(flags));
}

// Only a model layer with discrete states answers a terminal's state.
void KxEquipment::GetTerminalState(int, int&, int) {
    ThrowNotImplemented();
}

int KxEquipment::GetChildCount() const {
    m_children.Lock();
    // The count may be out of date once the lock is released, unless the caller itself holds Lock.
    const int count = static_cast<int>(m_children.size());
    m_children.Unlock();
    return count;
}

namespace {
template <class T> int StoreAt(std::vector<T*>& array, int index, T* item) {
    if (index < 0) throw pf::InvalidArgException();
    // Storing at index 3 of an empty array makes four slots, with 0 to 2 null. GetPartCount counts
    // such gaps, and GetTerminal and GetSubPart return them as null.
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

KxSubPart* KxEquipment::GetSubPart(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_subParts.size()) throw pf::InvalidArgException();
    return m_subParts[static_cast<size_t>(index)];
}

KxTerminal* KxEquipment::TerminalAt(int number) const {
    // Number 1 is index 0; number 0 becomes -1, which GetTerminal refuses. Gaps pass that check
    // and are caught below.
    KxTerminal* terminal = GetTerminal(number - 1);
    if (!terminal) throw pf::InvalidArgException();
    return terminal;
}

KxCOMObject KxEquipment::ChildOfPart(int part) {
    KxCOMObject child;
    // With 4 terminals and 1 sub-part, part 6 is child 0 (6 - 5 - 1), while part 5 gives -1 and
    // throws.
    const int index = part - GetPartCount() - 1;
    if (index < 0 || !CopyAt(m_children, static_cast<size_t>(index), child)) throw pf::InvalidArgException();
    return child;
}

KxCOMObject KxEquipment::Self() const {
    return m_self ? *m_self : KxCOMObject();
}

KxCOMObject KxEquipment::CopyParent() const {
    std::lock_guard guard(m_parentLock);
    // The returned copy is made before the guard unlocks, so the caller can use the parent without
    // holding m_parentLock.
    return m_parent;
}

void KxEquipment::SetParent(const KxCOMObject& parent) {
    // After the swap this holds the old parent. It is declared outside the locked block so that
    // the old parent is released with m_parentLock free: a last release may destroy the component,
    // and a call from there back into CopyParent would deadlock on the non-recursive mutex.
    KxCOMObject previous(parent);
    {
        std::lock_guard guard(m_parentLock);
        std::swap(previous, m_parent);
    }
}
