// Test components for the workbench document: small in-process classes created by ProgID that keep a
// real component tree (parents, mounted children, wires plugged at both ends), state snapshots,
// labels and the selection, and an undo manager that keeps its lists as the contract says. The
// library is linked into the test and also registered as the in-process server of every class, so
// creation by ProgID reaches the same code and a test can look inside the objects it made.
#pragma once

#include "contracts/KxInterfaces.h"
#include "contracts/KxUndoInterfaces.h"
#include "framework/com/KxCOMObject.h"

#include <string>
#include <vector>

namespace bench {

// One class of test component.
struct PartClass {
    const char* progId;
    CLSID clsid;
    const char* labelBase;
    const char* labelPrefix;
    bool wire;
    // Answers IConnection2 (deletion lists); without it a deletion asks IConnection only.
    bool connection2;
};

const std::vector<PartClass>& Classes();
inline constexpr CLSID kUndoManagerClsid = pf::MakeGuid("{5A1E22C0-7B10-4C6D-8E9F-00A1B2C3D4E5}");

// Registers every class (and the undo manager unless told not to) into the registry that
// QUOR_REGISTRY_DIR names, with this library as their server.
void RegisterAll(bool undoManager = true);

class Part final : public IComponent,
                   public IComponent2,
                   public IComponent3,
                   public IComponent4,
                   public IComponent5,
                   public IGraphicObject3,
                   public IConnection,
                   public IConnection2,
                   public ISerialize,
                   public IACNetwork,
                   public IHighLightNode,
                   public IWire3,
                   public ICalculEMS {
public:
    explicit Part(const PartClass& partClass);
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    // The test object behind a proxy or an interface pointer; null for anything else.
    static Part* Of(const KxCOMObject& proxy) { return Of(proxy.GetUnknown()); }
    static Part* Of(IUnknown* unknown);
    // Objects alive in the process.
    static int Alive();

    // Plugs this wire's second end into the component at that terminal.
    void PlugSecondEnd(Part* component, int terminal);
    // Mounts this component on parent at that terminal, as its last child.
    void MountOn(Part* parent, int terminal);
    // The full index path, as GetChildPath gives it for the component itself.
    std::vector<UINT> OwnPath() const;
    IUnknown* Identity() { return static_cast<IComponent*>(this); }

    const PartClass& partClass;
    std::string name;
    std::string labelBase;
    int documentIndex = -1;
    Part* parent = nullptr;
    std::vector<Part*> children;
    int mountTerminal = 0;
    Part* secondEnd = nullptr;
    int secondTerminal = 0;
    // Wires whose second end is plugged into this component.
    std::vector<Part*> plugged;
    // State: a setting, the placement and the placement remembered for a move.
    int setting = 0;
    int position = 0;
    int rememberedPosition = 0;
    int selected = 0;
    int group = 0;
    int units = -1;
    int language = -1;
    int network = -1;
    int highlighted = 0;
    int sharedValue = -1;
    int modifiedCalls = 0;
    int queryState = 0;
    int activePart = 0;
    bool initialized = false;
    bool refuseDelete = false;
    // Calls worth checking, in order ("RestoreConnections", "SelectPath 1,2", ...).
    std::vector<std::string> log;

    // IUnknown
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IComponent
    HRESULT SetActivePart(LONG part) override;
    HRESULT SetLanguage(LONG value) override;
    HRESULT SetUnits(LONG value) override;
    HRESULT ShowHelp() override { return E_NOTIMPL; }
    HRESULT GetToolTipText(LONGARRAY*, BSTR*) override { return E_NOTIMPL; }
    HRESULT GetBitmap(KxComBitmap**) override { return E_NOTIMPL; }
    HRESULT GetComponentName(BSTR* out) override;
    HRESULT GetCloseUpView(POINT3D*, POINT3D*, LONG*, LONG*) override { return E_NOTIMPL; }
    HRESULT SetProperty(LONG, LONG) override { return E_NOTIMPL; }

    // IComponent2
    HRESULT SetCloseUpViews(LONG, LONG*, KxCloseParam*) override { return E_NOTIMPL; }
    HRESULT GetCloseUpViewByKind(LONG, POINT3D*, POINT3D*, double*, LONG*, LONG*, LONG*) override {
        return E_NOTIMPL;
    }
    HRESULT SetName(BSTR* value) override;
    HRESULT GetLabel(BSTR* out) override;
    HRESULT GetLabelPrefix(BSTR* out) override;
    HRESULT GetCursorKind(LONGARRAY*, LONG*) override { return E_NOTIMPL; }
    HRESULT SaveState(LONG kind, BYTE** block) override;
    HRESULT RestoreState(LONG kind, BYTE* block) override;
    HRESULT MoveLastChildTo(IUnknown* child, LONG index) override;
    HRESULT GetChildPath(IUnknown* child, LONGARRAY* path) override;
    HRESULT GetChild(LONG index, IUnknown** child) override;
    HRESULT SetDocumentIndex(LONG index) override;
    HRESULT GetParent(IUnknown** out) override;
    HRESULT IsAnchored(LONG, LONG, LONG*) override { return E_NOTIMPL; }

    // IComponent3
    HRESULT GetTerminalName(LONG, BSTR*) override { return E_NOTIMPL; }
    HRESULT AllowsMultiple(LONG*) override { return E_NOTIMPL; }
    HRESULT ContainsComponent(std::string searched, LONG* found) override;

    // IComponent4
    HRESULT GetDescription(BSTR*) override { return E_NOTIMPL; }
    HRESULT Initialize() override;
    HRESULT Reserved() override { return E_NOTIMPL; }

    // IComponent5
    HRESULT FindComponents(BSTR* searched, LONG* count, IUnknown*** list) override;
    HRESULT QueryState(LONG* state) override;
    HRESULT SetMoving(LONG moving) override;
    HRESULT SelectPath(LONGARRAY* path) override;

    // IGraphicObject3
    HRESULT GetPosition(POINT3D*) override { return E_NOTIMPL; }
    HRESULT GetWorldPosition(POINT3D*) override { return E_NOTIMPL; }
    HRESULT SetPosition(POINT3D*) override { return E_NOTIMPL; }
    HRESULT SetDirection(POINT3D*) override { return E_NOTIMPL; }
    HRESULT GetDirection(POINT3D*) override { return E_NOTIMPL; }
    HRESULT GetWorldDirection(POINT3D*) override { return E_NOTIMPL; }
    HRESULT Draw(LONG) override { return E_NOTIMPL; }
    HRESULT Rotate(float) override { return E_NOTIMPL; }
    HRESULT SetRotationOffset(double) override { return E_NOTIMPL; }
    HRESULT CanRotate(boolean*) override { return E_NOTIMPL; }
    HRESULT GetTransform(double*) override { return E_NOTIMPL; }
    HRESULT ReservedPoint(LONGARRAY*, POINT3D*) override { return E_NOTIMPL; }
    HRESULT ReservedPath(LONGARRAY*) override { return E_NOTIMPL; }
    HRESULT ReservedPath2(LONGARRAY*) override { return E_NOTIMPL; }
    HRESULT GetOrientation(float*) override { return E_NOTIMPL; }
    HRESULT SetDrawFlags(LONG) override { return E_NOTIMPL; }
    HRESULT Select(LONG mode) override;
    HRESULT DrawChildren(LONG) override { return E_NOTIMPL; }
    HRESULT SelectEx(LONG mode, LONG groupSelected) override;
    HRESULT SetGroupSelected(LONG groupSelected) override;

    // IConnection
    HRESULT Notify(LONG code, IUnknown* other) override;
    HRESULT GetActivePart(LONG*) override { return E_NOTIMPL; }
    HRESULT SetTerminalLink(IUnknown*, LONG) override { return E_NOTIMPL; }
    HRESULT AttachTo(IUnknown*, POINT3D*, LONGARRAY*, BSTR*) override { return E_NOTIMPL; }
    HRESULT RemoveLink(LONG, IUnknown*) override { return E_NOTIMPL; }
    HRESULT PrepareDelete(BSTR* result) override;
    HRESULT GetActiveComponent(IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetActiveTerminalType(LONG*) override { return E_NOTIMPL; }
    HRESULT CanConnect(IUnknown*, LONGARRAY*, LONG*) override { return E_NOTIMPL; }
    HRESULT AcceptsTerminalType(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT DisconnectTerminal(LONG) override { return E_NOTIMPL; }
    HRESULT DisconnectAll() override;
    HRESULT GetTerminalWorldPosition(LONG, POINT3D*) override { return E_NOTIMPL; }
    HRESULT GetTerminalWorldDirection(LONG, POINT3D*) override { return E_NOTIMPL; }
    HRESULT GetTerminalPosition(LONG, POINT3D*) override { return E_NOTIMPL; }
    HRESULT GetTerminalDirection(LONG, POINT3D*) override { return E_NOTIMPL; }

    // IConnection2
    HRESULT SnapToTerminal(IUnknown*, LONGARRAY*, POINT3D*, LONG*) override { return E_NOTIMPL; }
    HRESULT GetFootprint(RECT4*) override { return E_NOTIMPL; }
    HRESULT GetBoundingRect(LONG, RECT4*, LONG) override { return E_NOTIMPL; }
    HRESULT FindChildrenInRect(LONG, LONG, LONG, LONG, LONG, LONG*, IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetAngle(float*) override { return E_NOTIMPL; }
    HRESULT GetDisplayAngle(float*) override { return E_NOTIMPL; }
    HRESULT PrepareDeleteEx(LONG* mode, LONG* count, IUnknown*** list, BSTR* result) override;
    HRESULT DetachFromParent() override;
    HRESULT DetachWeakLinks() override;
    HRESULT UpdatePlacement() override { return E_NOTIMPL; }
    HRESULT RestoreConnections() override;
    HRESULT GetTerminalLink(IUnknown** partner, LONG* partnerTerminal, LONG* kind) override;
    HRESULT GetSharedEnd(IUnknown** component, LONG* end) override;

    // ISerialize
    HRESULT Serialize(pf::File*, LONG) override { return E_NOTIMPL; }
    HRESULT CollectObjects(pf::File*, LONG, LONG*, IUnknown***) override { return E_NOTIMPL; }
    HRESULT AttachToParent(LONG code, LONG terminal, IUnknown* target) override;
    HRESULT SelectMountingTerminal(LONG code, LONG* terminal, IUnknown* other) override;

    // IACNetwork
    HRESULT SetACNetwork(LONG value) override;

    // IHighLightNode
    HRESULT HighlightNode(LONG node) override;
    HRESULT ClearHighlight() override;
    HRESULT HighlightNodeAt(LONGARRAY*, LONG, LONG) override { return E_NOTIMPL; }

    // IWire3
    HRESULT GetEndTarget(LONG, IUnknown**, LONG*) override { return E_NOTIMPL; }
    HRESULT BeginEndDrag(LONG, BSTR*) override { return E_NOTIMPL; }
    HRESULT GetFirstEndComponent(IUnknown** component) override;

    // ICalculEMS
    HRESULT CollectChanges(LONG, LONG*, boolean*) override { return E_NOTIMPL; }
    HRESULT AppendElements(DOUBLEARRAY*) override { return E_NOTIMPL; }
    HRESULT AppendElementColumn(LONG, DOUBLEARRAY*) override { return E_NOTIMPL; }
    HRESULT SetElementResults(LONG, DOUBLEARRAY*) override { return E_NOTIMPL; }
    HRESULT AppendElementTypes(DOUBLEARRAY*) override { return E_NOTIMPL; }
    HRESULT AppendNodeRows(KxMatrix*) override { return E_NOTIMPL; }
    HRESULT SetResultTable(LONG, LONG, LONG, DOUBLEARRAY*, DOUBLEARRAY*, DOUBLEARRAY*,
                           DOUBLEARRAY*) override {
        return E_NOTIMPL;
    }
    HRESULT GetFirstElementIndex(LONG*) override { return E_NOTIMPL; }
    HRESULT SetSharedValue(LONG value) override;
    HRESULT GetEMSFlag(LONG*) override { return E_NOTIMPL; }
    HRESULT SetModified(LONG domain, LONG flags) override;

private:
    ~Part();
    void Unmount();
    void Unplug();
    // The components that go when this one is deleted: mounted descendants below their parents'
    // turn, and the wires plugged into any of them.
    void CollectDeletion(std::vector<Part*>& list);

    ULONG m_references = 1;
};

// The undo and redo lists with groups: the last task handed over in a group carries the group's
// size; a new user action empties the redo list.
class UndoManager final : public IUndoManager {
public:
    static UndoManager* Of(IUnknown* unknown);
    // The last manager created in the process.
    static UndoManager* Last();

    UndoManager();
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    size_t UndoCount() const { return m_undo.size(); }
    size_t RedoCount() const { return m_redo.size(); }
    // The group size of the task on top of each list (0 when empty).
    LONG UndoTopGroup() const;
    LONG RedoTopGroup() const;
    int OpenGroups() const { return m_depth; }

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT BeginGroup() override;
    HRESULT EndGroup() override;
    HRESULT PushTask(ITask* task, LONG* newAction) override;
    HRESULT Undo(ITask** task) override;
    HRESULT ClearUndo() override;
    HRESULT IsUndoEmpty(boolean* empty) override;
    HRESULT AddRedoTask(ITask* task) override;
    HRESULT Redo(ITask** task) override;
    HRESULT ClearRedo() override;
    HRESULT IsRedoEmpty(boolean* empty) override;

private:
    ~UndoManager();
    void Add(std::vector<ITask*>& list, ITask* task);
    static void Clear(std::vector<ITask*>& list);
    static LONG TopGroup(const std::vector<ITask*>& list);

    ULONG m_references = 1;
    std::vector<ITask*> m_undo;
    std::vector<ITask*> m_redo;
    int m_depth = 0;
    // The tasks handed over in the open group, and the list each went to.
    std::vector<std::pair<ITask*, std::vector<ITask*>*>> m_group;
};

} // namespace bench
