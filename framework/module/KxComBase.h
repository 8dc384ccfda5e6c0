// The COM object of an equipment module: one instance is one piece of equipment on the workbench.
// It owns the module's equipment object and answers the fourteen equipment interfaces, handing every
// call to a KxCOMReceiver that turns it into one operation of the equipment. Each module's class
// KxCom<model> derives from it (see KX_EQUIPMENT_MODULE in KxComModule.h) and only names the
// equipment class to create.
//
// Every method, QueryInterface, AddRef and Release included, runs with the module's own module state
// current, so resources resolve in the module whoever calls. No exception leaves a method: one that
// the operation raised answers E_NOTIMPL, except in the methods that always answer S_OK (IComponent2
// from SetName on, and IConnection2).
#pragma once

#include "contracts/KxInterfaces.h"
#include "framework/com/KxCOMObject.h"
#include "framework/com/KxModuleLock.h"
#include "framework/core/KxException.h"
#include "framework/equipment/KxEquipment.h"
#include "framework/module/KxCOMReceiver.h"
#include "platform/modulestate.h"

#include <atomic>
#include <memory>

class KxComBase : public IComponent,
                  public IComponent2,
                  public IComponent3,
                  public IComponent4,
                  public IComponent5,
                  public IComponent6,
                  public IComponent7,
                  public IGraphicObject3,
                  public IMouseEvent3D2,
                  public IMenu,
                  public IConnection,
                  public IConnection2,
                  public ISerialize,
                  public ICalcul,
                  public IHighLightNode {
public:
    // Makes the module's equipment: a top-level component (no owner) with draw flags 1.
    using EquipmentFactory = KxEquipment* (*)();

    // The object starts with one reference, its creator's.
    explicit KxComBase(EquipmentFactory createEquipment);
    KxComBase(const KxComBase&) = delete;
    KxComBase& operator=(const KxComBase&) = delete;
    virtual ~KxComBase();

    // IUnknown: IID_IUnknown answers the IComponent pointer, the component's identity.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IComponent
    HRESULT SetActivePart(LONG part) override;
    HRESULT SetLanguage(LONG language) override;
    HRESULT SetUnits(LONG units) override;
    HRESULT ShowHelp() override;
    HRESULT GetToolTipText(LONGARRAY* path, BSTR* text) override;
    HRESULT GetBitmap(KxComBitmap** bitmap) override;
    HRESULT GetComponentName(BSTR* name) override;
    HRESULT GetCloseUpView(POINT3D* eye, POINT3D* target, LONG* param1, LONG* param2) override;
    HRESULT SetProperty(LONG id, LONG value) override;

    // IComponent2
    HRESULT SetCloseUpViews(LONG count, LONG* kinds, KxCloseParam* views) override;
    HRESULT GetCloseUpViewByKind(LONG kind, POINT3D* eye, POINT3D* target, double* distance, LONG* param1,
                                 LONG* param2, LONG* found) override;
    HRESULT SetName(BSTR* name) override;
    HRESULT GetLabel(BSTR* label) override;
    HRESULT GetLabelPrefix(BSTR* prefix) override;
    HRESULT GetCursorKind(LONGARRAY* path, LONG* kind) override;
    HRESULT SaveState(LONG kind, BYTE** block) override;
    HRESULT RestoreState(LONG kind, BYTE* block) override;
    HRESULT MoveLastChildTo(IUnknown* child, LONG index) override;
    HRESULT GetChildPath(IUnknown* child, LONGARRAY* path) override;
    HRESULT GetChild(LONG index, IUnknown** child) override;
    HRESULT SetDocumentIndex(LONG index) override;
    HRESULT GetParent(IUnknown** parent) override;
    HRESULT IsAnchored(LONG kind, LONG terminal, LONG* anchored) override;

    // IComponent3 to IComponent7
    HRESULT GetTerminalName(LONG terminal, BSTR* name) override;
    HRESULT AllowsMultiple(LONG* allowed) override;
    HRESULT ContainsComponent(std::string name, LONG* found) override;
    HRESULT GetDescription(BSTR* text) override;
    HRESULT Initialize() override;
    HRESULT Reserved() override;
    HRESULT FindComponents(BSTR* name, LONG* count, IUnknown*** list) override;
    HRESULT QueryState(LONG* state) override;
    HRESULT SetMoving(LONG moving) override;
    HRESULT SelectPath(LONGARRAY* path) override;
    HRESULT GetChildIndex(IUnknown* child, LONG* index) override;
    HRESULT GetPartCount(LONG* count) override;
    HRESULT SelectComponent(IUnknown* component) override;
    HRESULT SetChannelValues(LONG channel, DOUBLEARRAY* values) override;
    HRESULT ApplyDefaultProperties(LONGARRAY* path, LONG reserved) override;
    HRESULT HasDefaultProperties(boolean* has) override;
    HRESULT HasDefaultPropertiesAt(LONGARRAY* path, boolean* has) override;
    HRESULT EditDefaultProperties() override;

    // IGraphicObject, IGraphicObject2, IGraphicObject3
    HRESULT GetPosition(POINT3D* position) override;
    HRESULT GetWorldPosition(POINT3D* position) override;
    HRESULT SetPosition(POINT3D* position) override;
    HRESULT SetDirection(POINT3D* direction) override;
    HRESULT GetDirection(POINT3D* direction) override;
    HRESULT GetWorldDirection(POINT3D* direction) override;
    HRESULT Draw(LONG mode) override;
    HRESULT Rotate(float degrees) override;
    HRESULT SetRotationOffset(double degrees) override;
    HRESULT CanRotate(boolean* can) override;
    HRESULT GetTransform(double* matrix) override;
    HRESULT ReservedPoint(LONGARRAY* path, POINT3D* point) override;
    HRESULT ReservedPath(LONGARRAY* path) override;
    HRESULT ReservedPath2(LONGARRAY* path) override;
    HRESULT GetOrientation(float* matrix) override;
    HRESULT SetDrawFlags(LONG flags) override;
    HRESULT Select(LONG mode) override;
    HRESULT DrawChildren(LONG mode) override;
    HRESULT SelectEx(LONG mode, LONG group) override;
    HRESULT SetGroupSelected(LONG group) override;

    // IMouseEvent3D, IMouseEvent3D2
    HRESULT OnButtonDown(LONG flags, POINT* screen, POINT3D* hit, LONGARRAY* path, BSTR* action) override;
    HRESULT OnButtonUp(LONG flags, POINT3D* hit, BSTR* action) override;
    HRESULT OnMouseMove(LONG flags, POINT* screen, POINT3D* hit) override;
    HRESULT OnMoveEnd() override;
    HRESULT OnRightButtonDown(LONG flags, POINT3D* hit, LONGARRAY* path, BSTR* action) override;
    HRESULT OnButtonDblClk(LONG flags, POINT3D* hit) override;
    HRESULT OnButtonDown2(LONG flags, POINT* screen, POINT3D* hit, LONGARRAY* path, BSTR* action,
                          LONG extra) override;

    // IMenu
    HRESULT OnCommand(LONG command, BSTR* result) override;
    HRESULT GetMenu(LONG kind, pf::Menu** menu) override;
    HRESULT GetCommandBase(LONG* base) override;

    // IConnection
    HRESULT Notify(LONG code, IUnknown* other) override;
    HRESULT GetActivePart(LONG* part) override;
    HRESULT SetTerminalLink(IUnknown* partner, LONG partnerTerminal) override;
    HRESULT AttachTo(IUnknown* target, POINT3D* hit, LONGARRAY* path, BSTR* result) override;
    HRESULT RemoveLink(LONG kind, IUnknown* other) override;
    HRESULT PrepareDelete(BSTR* result) override;
    HRESULT GetActiveComponent(IUnknown** component) override;
    HRESULT GetActiveTerminalType(LONG* type) override;
    HRESULT CanConnect(IUnknown* other, LONGARRAY* path, LONG* result) override;
    HRESULT AcceptsTerminalType(LONG type, LONG* accepted) override;
    HRESULT DisconnectTerminal(LONG terminal) override;
    HRESULT DisconnectAll() override;
    HRESULT GetTerminalWorldPosition(LONG terminal, POINT3D* position) override;
    HRESULT GetTerminalWorldDirection(LONG terminal, POINT3D* direction) override;
    HRESULT GetTerminalPosition(LONG terminal, POINT3D* position) override;
    HRESULT GetTerminalDirection(LONG terminal, POINT3D* direction) override;

    // IConnection2
    HRESULT SnapToTerminal(IUnknown* target, LONGARRAY* path, POINT3D* hit, LONG* snapped) override;
    HRESULT GetFootprint(RECT4* rect) override;
    HRESULT GetBoundingRect(LONG code, RECT4* rect, LONG reserved) override;
    HRESULT FindChildrenInRect(LONG code, LONG left, LONG top, LONG right, LONG bottom, LONG* count,
                               IUnknown** first) override;
    HRESULT GetAngle(float* degrees) override;
    HRESULT GetDisplayAngle(float* degrees) override;
    HRESULT PrepareDeleteEx(LONG* mode, LONG* count, IUnknown*** list, BSTR* result) override;
    HRESULT DetachFromParent() override;
    HRESULT DetachWeakLinks() override;
    HRESULT UpdatePlacement() override;
    HRESULT RestoreConnections() override;
    HRESULT GetTerminalLink(IUnknown** partner, LONG* partnerTerminal, LONG* kind) override;
    HRESULT GetSharedEnd(IUnknown** component, LONG* end) override;

    // ISerialize
    HRESULT Serialize(pf::File* file, LONG loading) override;
    HRESULT CollectObjects(pf::File* file, LONG loading, LONG* count, IUnknown*** list) override;
    HRESULT AttachToParent(LONG reserved1, LONG reserved2, IUnknown* parent) override;
    HRESULT SelectMountingTerminal(LONG code, LONG* terminal, IUnknown* other) override;

    // ICalcul
    HRESULT GetTerminalNode(LONG kind, LONG terminal, LONG* node) override;
    HRESULT GetTerminalValue(LONG quantity, LONG terminal, double* value) override;
    HRESULT NumberNodes(LONG domain, LONG* nextNode) override;
    HRESULT ResetNodes(LONG domain, LONG* nextNode) override;
    HRESULT Evaluate(LONG domain, DOUBLEARRAY* x, KxMatrix* jacobian, DOUBLEARRAY* residual,
                     LONG* iteration) override;
    HRESULT Integrate(LONG domain, DOUBLEARRAY* x, double dt, LONG* flags, boolean* changed) override;
    HRESULT SetModified(LONG domain, LONG flags) override;
    HRESULT BeginRebuild(LONG domain) override;
    HRESULT PropagateState(LONG domain, LONG* state, LONG terminal, LONG first) override;
    HRESULT GetTerminalState(LONG domain, LONG* state, LONG terminal) override;
    HRESULT AdjustTimeStep(LONG domain, DOUBLEARRAY* x, double* dt) override;
    HRESULT UpdateStates(LONG code, LONG* flags, boolean* changed) override;
    HRESULT CheckSolution(LONG domain, DOUBLEARRAY* x, LONG reserved, LONG* restart) override;

    // IHighLightNode: every equipment answers it, so that Highlight Nodes reaches the hoses and wires
    // that hang on it and the ports and jacks they join.
    HRESULT HighlightNode(LONG node) override;
    HRESULT ClearHighlight() override;
    HRESULT HighlightNodeAt(LONGARRAY* path, LONG mode, LONG reserved) override;

protected:
    // A module whose object answers fewer than the fourteen (an instrument the calculator never
    // sees has no ICalcul) says which it leaves out; every one is answered here.
    virtual bool Answers(REFIID) const { return true; }
    // A module whose object answers an interface beyond the fourteen (the lines' IProperties) derives
    // from both, answers it here and passes IUnknown's three methods on to this class; null for every
    // other interface.
    virtual IUnknown* FindExtraInterface(REFIID iid);
    // The receiver call under the module's state; E_NOTIMPL when it raised anything.
    template <class Body> HRESULT Call(Body&& body) noexcept {
        AFX_MANAGE_STATE(m_module);
        try {
            body();
            return S_OK;
        } catch (KxException* exception) {
            exception->Delete();
        } catch (...) {
        }
        return E_NOTIMPL;
    }
    KxCOMReceiver& Receiver() const { return *m_receiver; }

private:
    // The same for the methods that answer S_OK whatever the operation did.
    template <class Body> HRESULT CallAlwaysOk(Body&& body) noexcept;

    pf::ModuleHandle* const m_module;
    std::atomic<ULONG> m_references{1};
    // Declared in this order so that destruction runs self, equipment, receiver, then lets the module
    // go.
    KxModuleLock m_moduleLock;
    std::unique_ptr<KxCOMReceiver> m_receiver;
    std::unique_ptr<KxEquipment> m_equipment;
    // Weak: the component's own proxy never keeps it alive.
    std::unique_ptr<KxCOMObject> m_self;
};
