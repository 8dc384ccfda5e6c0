/*
 * Gives a module's equipment its COM face. QueryInterface picks the base-class part that belongs
 * to a requested IID, and AddRef and Release keep one count for the whole object. The interface
 * methods hold no logic of their own: they wrap one receiver call in a lambda and run it through
 * Call or CallAlwaysOk, and the receiver works on the equipment. The constructor must have linked
 * receiver, equipment and self object before the first such call. Which of the two wrappers a
 * method uses decides whether its caller can learn of a failure from the result code.
 */
#include "framework/module/KxComBase.h"

#include "framework/core/KxException.h"

#include <utility>

namespace {

// One row of the interface table. It holds a function rather than a ready pointer because the
// table is shared by all objects, while the address of an interface part depends on the object
// asked.
struct InterfaceEntry {
    // Points at the IID constant, which must live as long as the table; the lookup compares the
    // IIDs by value, not by address.
    const IID* iid;
    // Returns the part without adding a reference; QueryInterface does that afterwards.
    IUnknown* (*get)(KxComBase*);
};

template <class I> IUnknown* PartOf(KxComBase* object) {
    return static_cast<I*>(object);
}

// The interfaces answered, the identity (IComponent) first; the older members of the graphic and
// mouse families are reached through their newest member only.
const InterfaceEntry kInterfaces[] = {
    {&IID_IComponent, &PartOf<IComponent>},
    {&IID_IComponent2, &PartOf<IComponent2>},
    {&IID_IComponent3, &PartOf<IComponent3>},
    {&IID_IComponent4, &PartOf<IComponent4>},
    {&IID_IComponent5, &PartOf<IComponent5>},
    {&IID_IComponent6, &PartOf<IComponent6>},
    {&IID_IComponent7, &PartOf<IComponent7>},
    {&IID_IMouseEvent3D2, &PartOf<IMouseEvent3D2>},
    {&IID_IConnection, &PartOf<IConnection>},
    {&IID_IConnection2, &PartOf<IConnection2>},
    {&IID_IMenu, &PartOf<IMenu>},
    {&IID_IGraphicObject3, &PartOf<IGraphicObject3>},
    {&IID_ISerialize, &PartOf<ISerialize>},
    {&IID_ICalcul, &PartOf<ICalcul>},
};

} // namespace

// Remembers the module state of this DLL, so that later entries from outside can switch MFC to it.
// The equipment is created before it knows its self object: code that runs inside createEquipment
// cannot count on what SetSelf supplies further down.
KxComBase::KxComBase(EquipmentFactory createEquipment)
    : m_module(AfxGetStaticModuleState()), m_receiver(std::make_unique<KxCOMReceiver>()),
      m_equipment(createEquipment()) {
    // The receiver gets a plain pointer and owns nothing; the equipment stays with this object and
    // has to outlive the receiver's last call.
    m_receiver->SetEquipment(m_equipment.get());
    // The self object is built on the IComponent part, the same pointer that QueryInterface
    // returns for IID_IUnknown, so comparisons of identity pointers agree. The cast is also needed
    // to choose one of the several IUnknown bases.
    m_self = std::make_unique<KxCOMObject>(static_cast<IComponent*>(this), 1);
    // Comes last because m_self has to exist by now; ownership remains with this object.
    m_equipment->SetSelf(m_self.get());
}

// Defined here, where the types of the held objects are complete, as their deletion requires.
KxComBase::~KxComBase() = default;

// Runs the body and reports S_OK whatever happens, so S_OK from these methods does not prove that
// the operation was done. A caller has to judge by the out-values, and for a method without any it
// gets no sign of a failure. The body runs before the return, which is why the lambdas may capture
// the parameters by reference.
template <class Body> HRESULT KxComBase::CallAlwaysOk(Body&& body) noexcept {
    // Stands outside the try block so that the module's MFC state is still active while the
    // handlers run; the previous state comes back when the function returns.
    AFX_MANAGE_STATE(m_module);
    try {
        body();
    } catch (KxException* exception) {
        // This exception is thrown as a pointer, so the handler that ends its journey has to
        // release it or it would leak.
        exception->Delete();
    } catch (...) {
    }
    return S_OK;
}

// Looks in three places in a fixed order: the table, then IHighLightNode, then FindExtraInterface.
// On success the caller receives one added reference and owes one Release; on E_NOINTERFACE the
// out-pointer is null and the count is unchanged.
HRESULT KxComBase::QueryInterface(REFIID iid, void** object) {
    AFX_MANAGE_STATE(m_module);
    if (!object) return E_POINTER;
    *object = nullptr;
    // COM requires that asking for IUnknown gives the same pointer every time, whichever part is
    // asked. IID_IUnknown is therefore treated as IID_IComponent: it matches the first table row
    // and returns the IComponent part. Answers also sees IID_IComponent in that case, so refusing
    // IComponent would refuse IUnknown as well.
    const IID& wanted = iid == IID_IUnknown ? IID_IComponent : iid;
    for (const InterfaceEntry& entry : kInterfaces) {
        if (*entry.iid != wanted) continue;
        // A refusal is final. The search does not go on to FindExtraInterface, so an interface
        // from the table cannot be refused here and supplied there instead.
        if (!Answers(wanted)) return E_NOINTERFACE;
        IUnknown* part = entry.get(this);
        part->AddRef();
        *object = part;
        return S_OK;
    }
    // Not part of the table, so Answers is not consulted and this interface cannot be switched off
    // that way.
    if (wanted == IID_IHighLightNode) {
        AddRef();
        *object = static_cast<IHighLightNode*>(this);
        return S_OK;
    }
    // Reached only for IIDs that are neither in the table nor IHighLightNode.
    IUnknown* extra = FindExtraInterface(wanted);
    if (!extra) return E_NOINTERFACE;
    extra->AddRef();
    *object = extra;
    return S_OK;
}

// Finds nothing by default, which makes QueryInterface return E_NOINTERFACE. Whatever is returned
// from here must already point at the exact interface part asked for, since it is stored
// unchanged, and must not carry a reference for the caller, since QueryInterface adds it.
IUnknown* KxComBase::FindExtraInterface(REFIID) {
    return nullptr;
}

// Overrides the method for all the interface bases at once, so a reference taken through one
// interface pointer may be given back through another.
ULONG KxComBase::AddRef() {
    AFX_MANAGE_STATE(m_module);
    return ++m_references;
}

// Deletes the object when the last reference goes. With a count of 2, the first call returns 1 and
// the second reaches 0, deletes the object and returns 0. After that, no interface pointer to this
// object may be used.
ULONG KxComBase::Release() {
    AFX_MANAGE_STATE(m_module);
    // Kept in a local because no member may be read once the object has deleted itself; the return
    // value below depends on it.
    const ULONG references = --m_references;
    if (references == 0) delete this;
    return references;
}

// The pattern for the rest of the file: arguments go on unchanged, and checks and conversions are
// left to the receiver. A new interface method needs a matching receiver method and a choice
// between Call and CallAlwaysOk.
HRESULT KxComBase::SetActivePart(LONG part) {
    return Call([&] { m_receiver->SetActivePart(part); });
}

HRESULT KxComBase::SetLanguage(LONG language) {
    return Call([&] { m_receiver->SetLanguage(language); });
}

HRESULT KxComBase::SetUnits(LONG units) {
    return Call([&] { m_receiver->SetUnits(units); });
}

HRESULT KxComBase::ShowHelp() {
    return Call([&] { m_receiver->ShowHelp(); });
}

HRESULT KxComBase::GetToolTipText(LONGARRAY* path, BSTR* text) {
    return Call([&] { m_receiver->GetToolTipText(path, text); });
}

HRESULT KxComBase::GetBitmap(KxComBitmap** bitmap) {
    return Call([&] { m_receiver->GetBitmap(bitmap); });
}

HRESULT KxComBase::GetComponentName(BSTR* name) {
    return Call([&] { m_receiver->GetComponentName(name); });
}

HRESULT KxComBase::GetCloseUpView(POINT3D* eye, POINT3D* target, LONG* param1, LONG* param2) {
    return Call([&] { m_receiver->GetCloseUpView(eye, target, param1, param2); });
}

HRESULT KxComBase::SetProperty(LONG id, LONG value) {
    return Call([&] { m_receiver->SetProperty(id, value); });
}

HRESULT KxComBase::SetCloseUpViews(LONG count, LONG* kinds, KxCloseParam* views) {
    return Call([&] { m_receiver->SetCloseUpViews(count, kinds, views); });
}

HRESULT KxComBase::GetCloseUpViewByKind(LONG kind, POINT3D* eye, POINT3D* target, double* distance,
                                        LONG* param1, LONG* param2, LONG* found) {
    return Call(
        [&] { m_receiver->GetCloseUpViewByKind(kind, eye, target, distance, param1, param2, found); });
}

// From here through IsAnchored the result is S_OK even when the receiver throws, unlike the two
// close-up view methods above, which return what Call reports. Moving one of these to Call would
// let callers see failures that are hidden from them now.
HRESULT KxComBase::SetName(BSTR* name) {
    return CallAlwaysOk([&] { m_receiver->SetName(name); });
}

HRESULT KxComBase::GetLabel(BSTR* label) {
    return CallAlwaysOk([&] { m_receiver->GetLabel(label); });
}

HRESULT KxComBase::GetLabelPrefix(BSTR* prefix) {
    return CallAlwaysOk([&] { m_receiver->GetLabelPrefix(prefix); });
}

HRESULT KxComBase::GetCursorKind(LONGARRAY* path, LONG* kind) {
    return CallAlwaysOk([&] { m_receiver->GetCursorKind(path, kind); });
}

// Since S_OK is certain here, a caller has to test the returned block itself before using it.
HRESULT KxComBase::SaveState(LONG kind, BYTE** block) {
    return CallAlwaysOk([&] { m_receiver->SaveState(kind, block); });
}

HRESULT KxComBase::RestoreState(LONG kind, BYTE* block) {
    return CallAlwaysOk([&] { m_receiver->RestoreState(kind, block); });
}

HRESULT KxComBase::MoveLastChildTo(IUnknown* child, LONG index) {
    return CallAlwaysOk([&] { m_receiver->MoveLastChildTo(child, index); });
}

HRESULT KxComBase::GetChildPath(IUnknown* child, LONGARRAY* path) {
    return CallAlwaysOk([&] { m_receiver->GetChildPath(child, path); });
}

HRESULT KxComBase::GetChild(LONG index, IUnknown** child) {
    return CallAlwaysOk([&] { m_receiver->GetChild(index, child); });
}

HRESULT KxComBase::SetDocumentIndex(LONG index) {
    return CallAlwaysOk([&] { m_receiver->SetDocumentIndex(index); });
}

HRESULT KxComBase::GetParent(IUnknown** parent) {
    return CallAlwaysOk([&] { m_receiver->GetParent(parent); });
}

HRESULT KxComBase::IsAnchored(LONG kind, LONG terminal, LONG* anchored) {
    return CallAlwaysOk([&] { m_receiver->IsAnchored(kind, terminal, anchored); });
}

// Back to Call: from here through GetTerminalDirection the result code is the one Call reports.
HRESULT KxComBase::GetTerminalName(LONG terminal, BSTR* name) {
    return Call([&] { m_receiver->GetTerminalName(terminal, name); });
}

HRESULT KxComBase::AllowsMultiple(LONG* allowed) {
    return Call([&] { m_receiver->AllowsMultiple(allowed); });
}

// The string crosses the interface by value, so the caller and this module must agree on the
// std::string layout and share one heap.
HRESULT KxComBase::ContainsComponent(std::string name, LONG* found) {
    // The receiver also takes the string by value; moving it avoids a second copy. The lambda may
    // therefore run only once, as the name is used up afterwards.
    return Call([&] { m_receiver->ContainsComponent(std::move(name), found); });
}

HRESULT KxComBase::GetDescription(BSTR* text) {
    return Call([&] { m_receiver->GetDescription(text); });
}

HRESULT KxComBase::Initialize() {
    return Call([&] { m_receiver->Initialize(); });
}

HRESULT KxComBase::Reserved() {
    return Call([&] { m_receiver->Reserved(); });
}

HRESULT KxComBase::FindComponents(BSTR* name, LONG* count, IUnknown*** list) {
    return Call([&] { m_receiver->FindComponents(name, count, list); });
}

HRESULT KxComBase::QueryState(LONG* state) {
    return Call([&] { m_receiver->QueryState(state); });
}

HRESULT KxComBase::SetMoving(LONG moving) {
    return Call([&] { m_receiver->SetMoving(moving); });
}

HRESULT KxComBase::SelectPath(LONGARRAY* path) {
    return Call([&] { m_receiver->SelectPath(path); });
}

HRESULT KxComBase::GetChildIndex(IUnknown* child, LONG* index) {
    return Call([&] { m_receiver->GetChildIndex(child, index); });
}

HRESULT KxComBase::GetPartCount(LONG* count) {
    return Call([&] { m_receiver->GetPartCount(count); });
}

HRESULT KxComBase::SelectComponent(IUnknown* component) {
    return Call([&] { m_receiver->SelectComponent(component); });
}

HRESULT KxComBase::SetChannelValues(LONG channel, DOUBLEARRAY* values) {
    return Call([&] { m_receiver->SetChannelValues(channel, values); });
}

HRESULT KxComBase::ApplyDefaultProperties(LONGARRAY* path, LONG reserved) {
    return Call([&] { m_receiver->ApplyDefaultProperties(path, reserved); });
}

// Windows defines boolean as a single byte, while flags such as the one in AllowsMultiple are
// four-byte LONG values. The two kinds of out-pointer must not be exchanged by a cast.
HRESULT KxComBase::HasDefaultProperties(boolean* has) {
    return Call([&] { m_receiver->HasDefaultProperties(has); });
}

HRESULT KxComBase::HasDefaultPropertiesAt(LONGARRAY* path, boolean* has) {
    return Call([&] { m_receiver->HasDefaultPropertiesAt(path, has); });
}

HRESULT KxComBase::EditDefaultProperties() {
    return Call([&] { m_receiver->EditDefaultProperties(); });
}

HRESULT KxComBase::GetPosition(POINT3D* position) {
    return Call([&] { m_receiver->GetPosition(position); });
}

HRESULT KxComBase::GetWorldPosition(POINT3D* position) {
    return Call([&] { m_receiver->GetWorldPosition(position); });
}

HRESULT KxComBase::SetPosition(POINT3D* position) {
    return Call([&] { m_receiver->SetPosition(position); });
}

HRESULT KxComBase::SetDirection(POINT3D* direction) {
    return Call([&] { m_receiver->SetDirection(direction); });
}

HRESULT KxComBase::GetDirection(POINT3D* direction) {
    return Call([&] { m_receiver->GetDirection(direction); });
}

HRESULT KxComBase::GetWorldDirection(POINT3D* direction) {
    return Call([&] { m_receiver->GetWorldDirection(direction); });
}

HRESULT KxComBase::Draw(LONG mode) {
    return Call([&] { m_receiver->Draw(mode); });
}

HRESULT KxComBase::Rotate(float degrees) {
    return Call([&] { m_receiver->Rotate(degrees); });
}

HRESULT KxComBase::SetRotationOffset(double degrees) {
    return Call([&] { m_receiver->SetRotationOffset(degrees); });
}

HRESULT KxComBase::CanRotate(boolean* can) {
    return Call([&] { m_receiver->CanRotate(can); });
}

// The bare pointer carries no length, so nothing here can check it: the caller must provide room
// for all the elements the receiver writes. They are double here but float in GetOrientation, so
// one buffer type does not serve both.
HRESULT KxComBase::GetTransform(double* matrix) {
    return Call([&] { m_receiver->GetTransform(matrix); });
}

HRESULT KxComBase::ReservedPoint(LONGARRAY* path, POINT3D* point) {
    return Call([&] { m_receiver->ReservedPoint(path, point); });
}

HRESULT KxComBase::ReservedPath(LONGARRAY* path) {
    return Call([&] { m_receiver->ReservedPath(path); });
}

// Lands on the same receiver method as ReservedPath, which cannot tell the two apart. Giving them
// different behaviour would take a second receiver method.
HRESULT KxComBase::ReservedPath2(LONGARRAY* path) {
    return Call([&] { m_receiver->ReservedPath(path); });
}

HRESULT KxComBase::GetOrientation(float* matrix) {
    return Call([&] { m_receiver->GetOrientation(matrix); });
}

HRESULT KxComBase::SetDrawFlags(LONG flags) {
    return Call([&] { m_receiver->SetDrawFlags(flags); });
}

HRESULT KxComBase::Select(LONG mode) {
    return Call([&] { m_receiver->Select(mode); });
}

HRESULT KxComBase::DrawChildren(LONG mode) {
    return Call([&] { m_receiver->DrawChildren(mode); });
}

HRESULT KxComBase::SelectEx(LONG mode, LONG group) {
    return Call([&] { m_receiver->SelectEx(mode, group); });
}

HRESULT KxComBase::SetGroupSelected(LONG group) {
    return Call([&] { m_receiver->SetGroupSelected(group); });
}

HRESULT KxComBase::OnButtonDown(LONG flags, POINT* screen, POINT3D* hit, LONGARRAY* path, BSTR* action) {
    return Call([&] { m_receiver->OnButtonDown(flags, screen, hit, path, action, 0); });
}

HRESULT KxComBase::OnButtonUp(LONG flags, POINT3D* hit, BSTR* action) {
    return Call([&] { m_receiver->OnButtonUp(flags, hit, action); });
}

HRESULT KxComBase::OnMouseMove(LONG flags, POINT* screen, POINT3D* hit) {
    return Call([&] { m_receiver->OnMouseMove(flags, screen, hit); });
}

HRESULT KxComBase::OnMoveEnd() {
    return Call([&] { m_receiver->OnMoveEnd(); });
}

HRESULT KxComBase::OnRightButtonDown(LONG flags, POINT3D* hit, LONGARRAY* path, BSTR* action) {
    return Call([&] { m_receiver->OnRightButtonDown(flags, hit, path, action); });
}

HRESULT KxComBase::OnButtonDblClk(LONG flags, POINT3D* hit) {
    return Call([&] { m_receiver->OnButtonDblClk(flags, hit); });
}

// Shares its handler with OnButtonDown and differs only in passing extra on. A call with extra 5
// arrives as 5, while a call with extra 0 looks to the receiver just like the older method.
HRESULT KxComBase::OnButtonDown2(LONG flags, POINT* screen, POINT3D* hit, LONGARRAY* path, BSTR* action,
                                 LONG extra) {
    return Call([&] { m_receiver->OnButtonDown(flags, screen, hit, path, action, extra); });
}

HRESULT KxComBase::OnCommand(LONG command, BSTR* result) {
    return Call([&] { m_receiver->OnCommand(command, result); });
}

HRESULT KxComBase::GetMenu(LONG kind, pf::Menu** menu) {
    return Call([&] { m_receiver->GetMenu(kind, menu); });
}

HRESULT KxComBase::GetCommandBase(LONG* base) {
    return Call([&] { m_receiver->GetCommandBase(base); });
}

HRESULT KxComBase::Notify(LONG code, IUnknown* other) {
    return Call([&] { m_receiver->Notify(code, other); });
}

HRESULT KxComBase::GetActivePart(LONG* part) {
    return Call([&] { m_receiver->GetActivePart(part); });
}

HRESULT KxComBase::SetTerminalLink(IUnknown* partner, LONG partnerTerminal) {
    return Call([&] { m_receiver->SetTerminalLink(partner, partnerTerminal); });
}

HRESULT KxComBase::AttachTo(IUnknown* target, POINT3D* hit, LONGARRAY* path, BSTR* result) {
    return Call([&] { m_receiver->AttachTo(target, hit, path, result); });
}

HRESULT KxComBase::RemoveLink(LONG kind, IUnknown* other) {
    return Call([&] { m_receiver->RemoveLink(kind, other); });
}

HRESULT KxComBase::PrepareDelete(BSTR* result) {
    return Call([&] { m_receiver->PrepareDelete(result); });
}

HRESULT KxComBase::GetActiveComponent(IUnknown** component) {
    return Call([&] { m_receiver->GetActiveComponent(component); });
}

HRESULT KxComBase::GetActiveTerminalType(LONG* type) {
    return Call([&] { m_receiver->GetActiveTerminalType(type); });
}

HRESULT KxComBase::CanConnect(IUnknown* other, LONGARRAY* path, LONG* result) {
    return Call([&] { m_receiver->CanConnect(other, path, result); });
}

HRESULT KxComBase::AcceptsTerminalType(LONG type, LONG* accepted) {
    return Call([&] { m_receiver->AcceptsTerminalType(type, accepted); });
}

HRESULT KxComBase::DisconnectTerminal(LONG terminal) {
    return Call([&] { m_receiver->DisconnectTerminal(terminal); });
}

HRESULT KxComBase::DisconnectAll() {
    return Call([&] { m_receiver->DisconnectAll(); });
}

HRESULT KxComBase::GetTerminalWorldPosition(LONG terminal, POINT3D* position) {
    return Call([&] { m_receiver->GetTerminalWorldPosition(terminal, position); });
}

HRESULT KxComBase::GetTerminalWorldDirection(LONG terminal, POINT3D* direction) {
    return Call([&] { m_receiver->GetTerminalWorldDirection(terminal, direction); });
}

HRESULT KxComBase::GetTerminalPosition(LONG terminal, POINT3D* position) {
    return Call([&] { m_receiver->GetTerminalPosition(terminal, position); });
}

HRESULT KxComBase::GetTerminalDirection(LONG terminal, POINT3D* direction) {
    return Call([&] { m_receiver->GetTerminalDirection(terminal, direction); });
}

// From here through GetSharedEnd every method goes through CallAlwaysOk, so for this one the
// snapped value, not the result code, tells the caller what happened.
HRESULT KxComBase::SnapToTerminal(IUnknown* target, LONGARRAY* path, POINT3D* hit, LONG* snapped) {
    return CallAlwaysOk([&] { m_receiver->SnapToTerminal(target, path, hit, snapped); });
}

HRESULT KxComBase::GetFootprint(RECT4* rect) {
    return CallAlwaysOk([&] { m_receiver->GetFootprint(rect); });
}

HRESULT KxComBase::GetBoundingRect(LONG code, RECT4* rect, LONG reserved) {
    return CallAlwaysOk([&] { m_receiver->GetBoundingRect(code, rect, reserved); });
}

// Code and the four edges are five LONG values in a row; the compiler will not notice if two of
// them are swapped, so the order left, top, right, bottom has to be kept by hand.
HRESULT KxComBase::FindChildrenInRect(LONG code, LONG left, LONG top, LONG right, LONG bottom, LONG* count,
                                      IUnknown** first) {
    return CallAlwaysOk(
        [&] { m_receiver->FindChildrenInRect(code, left, top, right, bottom, count, first); });
}

HRESULT KxComBase::GetAngle(float* degrees) {
    return CallAlwaysOk([&] { m_receiver->GetAngle(degrees); });
}

HRESULT KxComBase::GetDisplayAngle(float* degrees) {
    return CallAlwaysOk([&] { m_receiver->GetDisplayAngle(degrees); });
}

// Unlike PrepareDelete, which returns Call's result, this one hides a failure behind S_OK; the
// caller has to go by mode, count, list and result.
HRESULT KxComBase::PrepareDeleteEx(LONG* mode, LONG* count, IUnknown*** list, BSTR* result) {
    return CallAlwaysOk([&] { m_receiver->PrepareDeleteEx(mode, count, list, result); });
}

HRESULT KxComBase::DetachFromParent() {
    return CallAlwaysOk([&] { m_receiver->DetachFromParent(); });
}

HRESULT KxComBase::DetachWeakLinks() {
    return CallAlwaysOk([&] { m_receiver->DetachWeakLinks(); });
}

HRESULT KxComBase::UpdatePlacement() {
    return CallAlwaysOk([&] { m_receiver->UpdatePlacement(); });
}

HRESULT KxComBase::RestoreConnections() {
    return CallAlwaysOk([&] { m_receiver->RestoreConnections(); });
}

HRESULT KxComBase::GetTerminalLink(IUnknown** partner, LONG* partnerTerminal, LONG* kind) {
    return CallAlwaysOk([&] { m_receiver->GetTerminalLink(partner, partnerTerminal, kind); });
}

HRESULT KxComBase::GetSharedEnd(IUnknown** component, LONG* end) {
    return CallAlwaysOk([&] { m_receiver->GetSharedEnd(component, end); });
}

// From here to the end of the file the methods use Call again, so an error while reading or
// writing is not covered by a fixed S_OK.
HRESULT KxComBase::Serialize(pf::File* file, LONG loading) {
    return Call([&] { m_receiver->Serialize(file, loading); });
}

HRESULT KxComBase::CollectObjects(pf::File* file, LONG loading, LONG* count, IUnknown*** list) {
    return Call([&] { m_receiver->CollectObjects(file, loading, count, list); });
}

HRESULT KxComBase::AttachToParent(LONG reserved1, LONG reserved2, IUnknown* parent) {
    return Call([&] { m_receiver->AttachToParent(reserved1, reserved2, parent); });
}

HRESULT KxComBase::SelectMountingTerminal(LONG code, LONG* terminal, IUnknown* other) {
    return Call([&] { m_receiver->SelectMountingTerminal(code, terminal, other); });
}

HRESULT KxComBase::GetTerminalNode(LONG kind, LONG terminal, LONG* node) {
    return Call([&] { m_receiver->GetTerminalNode(kind, terminal, node); });
}

HRESULT KxComBase::GetTerminalValue(LONG quantity, LONG terminal, double* value) {
    return Call([&] { m_receiver->GetTerminalValue(quantity, terminal, value); });
}

HRESULT KxComBase::NumberNodes(LONG domain, LONG* nextNode) {
    return Call([&] { m_receiver->NumberNodes(domain, nextNode); });
}

HRESULT KxComBase::ResetNodes(LONG domain, LONG* nextNode) {
    return Call([&] { m_receiver->ResetNodes(domain, nextNode); });
}

// The arrays and the matrix are the caller's own objects, handed on without a copy. This method
// undoes nothing, so entries written before a failure stay as they are.
HRESULT KxComBase::Evaluate(LONG domain, DOUBLEARRAY* x, KxMatrix* jacobian, DOUBLEARRAY* residual,
                            LONG* iteration) {
    return Call([&] { m_receiver->Evaluate(domain, x, jacobian, residual, iteration); });
}

// The step dt comes by value, so a change made to it during integration would not reach the
// caller; AdjustTimeStep takes a pointer for that purpose.
HRESULT KxComBase::Integrate(LONG domain, DOUBLEARRAY* x, double dt, LONG* flags, boolean* changed) {
    return Call([&] { m_receiver->Integrate(domain, x, dt, flags, changed); });
}

HRESULT KxComBase::SetModified(LONG domain, LONG flags) {
    return Call([&] { m_receiver->SetModified(domain, flags); });
}

HRESULT KxComBase::BeginRebuild(LONG domain) {
    return Call([&] { m_receiver->BeginRebuild(domain); });
}

HRESULT KxComBase::PropagateState(LONG domain, LONG* state, LONG terminal, LONG first) {
    return Call([&] { m_receiver->PropagateState(domain, state, terminal, first); });
}

HRESULT KxComBase::GetTerminalState(LONG domain, LONG* state, LONG terminal) {
    return Call([&] { m_receiver->GetTerminalState(domain, state, terminal); });
}

HRESULT KxComBase::AdjustTimeStep(LONG domain, DOUBLEARRAY* x, double* dt) {
    return Call([&] { m_receiver->AdjustTimeStep(domain, x, dt); });
}

HRESULT KxComBase::UpdateStates(LONG code, LONG* flags, boolean* changed) {
    return Call([&] { m_receiver->UpdateStates(code, flags, changed); });
}

HRESULT KxComBase::CheckSolution(LONG domain, DOUBLEARRAY* x, LONG reserved, LONG* restart) {
    return Call([&] { m_receiver->CheckSolution(domain, x, reserved, restart); });
}

// This and the next two methods serve IHighLightNode, which QueryInterface grants without asking
// Answers. They can thus be called on a module that refuses interfaces from the table.
HRESULT KxComBase::HighlightNode(LONG node) {
    return Call([&] { m_receiver->HighlightNode(node); });
}

HRESULT KxComBase::ClearHighlight() {
    return Call([&] { m_receiver->ClearHighlight(); });
}

HRESULT KxComBase::HighlightNodeAt(LONGARRAY* path, LONG mode, LONG reserved) {
    return Call([&] { m_receiver->HighlightNodeAt(path, mode, reserved); });
}
