// The client-side handle on one component. On attaching it asks the component once for every
// interface the system knows and keeps one pointer per interface; each typed call converts the
// framework's values into their interface forms, calls one interface method and converts the
// results back. A component that does not answer an interface does not take part in that
// interface's calls: the call does nothing, out-values keep theirs and the method yields a fixed
// default. HRESULTs are not examined, so every out-value is initialised before the call. Read-only
// vectors (the solution of the calculation calls, the result table) are lent, not copied: the
// callee reads the caller's own values for the call.
//
// A proxy is owning (one reference per held pointer) or weak (raw pointers: a module's object
// holds itself this way, so that its own proxy never keeps it alive). Every copy is owning.
#pragma once

#include "contracts/KxInterfaces.h"
#include "framework/core/KxPoint3D.h"
#include "framework/core/KxProtocol.h"
#include "framework/core/KxUIntArray.h"
#include "framework/core/KxVector.h"
#include "platform/archive.h"

#include <array>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class KxDComGlobalState;
class KxListDelete;

// One counted reference on a component's calculation interface alone. A terminal lends it for a
// call to its partner: a whole proxy would take and give back one reference per interface the
// component answers, on every call of every solve. An empty handle's calls do nothing, like those
// of a proxy on a component that does not calculate.
class KxCalculHandle {
public:
    KxCalculHandle() = default;
    explicit KxCalculHandle(ICalcul* calcul) : m_calcul(calcul) {
        if (m_calcul) m_calcul->AddRef();
    }
    KxCalculHandle(const KxCalculHandle&) = delete;
    KxCalculHandle& operator=(const KxCalculHandle&) = delete;
    KxCalculHandle(KxCalculHandle&& other) noexcept : m_calcul(std::exchange(other.m_calcul, nullptr)) {}
    KxCalculHandle& operator=(KxCalculHandle&& other) noexcept {
        KxCalculHandle old(std::move(*this));
        m_calcul = std::exchange(other.m_calcul, nullptr);
        return *this;
    }
    ~KxCalculHandle() {
        if (m_calcul) m_calcul->Release();
    }

    explicit operator bool() const { return m_calcul != nullptr; }
    void GetTerminalNode(int kind, int terminal, int& node) const {
        if (m_calcul) m_calcul->GetTerminalNode(kind, terminal, &node);
    }
    void GetTerminalValue(int quantity, int terminal, double& value) const {
        if (m_calcul) m_calcul->GetTerminalValue(quantity, terminal, &value);
    }
    void PropagateState(int domain, int& state, int terminal, int first) const {
        if (m_calcul) m_calcul->PropagateState(domain, &state, terminal, first);
    }
    void GetTerminalState(int domain, int& state, int terminal) const {
        if (m_calcul) m_calcul->GetTerminalState(domain, &state, terminal);
    }

private:
    ICalcul* m_calcul = nullptr;
};

class KxCOMObject : public pf::Object {
public:
    KxCOMObject() = default;
    explicit KxCOMObject(IUnknown* unknown, int weak = 0);
    KxCOMObject(const KxCOMObject& other);
    KxCOMObject& operator=(const KxCOMObject& other);
    // A move hands the references over, weak or owning as they were, and leaves other empty: lists
    // of proxies shift their elements without a reference taken or given per interface.
    KxCOMObject(KxCOMObject&& other) noexcept;
    KxCOMObject& operator=(KxCOMObject&& other) noexcept;
    ~KxCOMObject() override;

    // Releases what the proxy holds (nothing when weak); the weak flag stays as it was.
    void Release();
    // Any interface pointer of the component; null empties the proxy. The new references are taken
    // before the old ones go, so re-attaching to the component the proxy alone keeps alive is safe.
    void Attach(IUnknown* unknown, int weak);
    // Creates a new component of the class registered under progId; FALSE leaves the proxy as it was.
    BOOL Create(const char* progId);

    // The identity (IComponent) pointer; null for an empty proxy.
    IUnknown* GetUnknown() const;
    const std::string& GetName() const { return m_name; }
    bool operator==(const KxCOMObject& other) const { return GetUnknown() == other.GetUnknown(); }
    bool operator!=(const KxCOMObject& other) const { return !(*this == other); }
    BOOL IsSameAs(IUnknown* unknown) const { return GetUnknown() == unknown; }
    BOOL IsNotSameAs(IUnknown* unknown) const { return GetUnknown() != unknown; }
    BOOL HasComponent2() const;
    // Whether the component is a wire (answers IWire).
    BOOL IsWire() const;
    // Non-null when the component has a properties dialog.
    IProperties* GetPropertiesInterface() const;

    // The component stores or loads itself at the archive's file position; the archive carries on
    // right after its data.
    void Serialize(pf::Archive& archive) override;
    // Without an archive the component and its descendants are appended to list as owning proxies;
    // with one, the proxies of list are handed to the component with the archive's file.
    // Allocation failure: KxException 2.
    virtual void CollectObjects(pf::Archive* archive, std::vector<KxCOMObject>& list);

    // IComponent
    void SetActivePart(int part);
    void SetLanguage(int language);
    void SetUnits(int units);
    void ShowHelp();
    void GetToolTipText(const KxUIntArray& path, std::string& text);
    void GetBitmap(std::unique_ptr<KxComBitmap>& bitmap);
    void GetComponentName(std::string& name);
    void GetCloseUpView(KxPoint3D& eye, KxPoint3D& target, int& param1, int& param2);
    void SetProperty(int id, int value);

    // IComponent2 to IComponent7
    int GetCloseUpViewByKind(int kind, KxPoint3D& eye, KxPoint3D& target, double& distance, int& param1,
                             int& param2);
    void SetName(const std::string& name);
    void GetLabel(std::string& label);
    void GetLabelPrefix(std::string& prefix);
    int GetCursorKind(const KxUIntArray& path);
    // The block becomes the caller's (free it with the task allocator).
    HRESULT SaveState(int kind, BYTE** block);
    void RestoreState(int kind, BYTE* block);
    void MoveLastChildTo(const KxCOMObject& child, int index);
    void GetChildPath(const KxCOMObject& child, KxUIntArray& path);
    void GetChild(int index, KxCOMObject& child);
    void SetDocumentIndex(int index);
    void GetParent(KxCOMObject& parent);
    int IsAnchored(int kind, int terminal);
    void GetTerminalName(int terminal, std::string& name);
    void AllowsMultiple(int& allowed);
    void ContainsComponent(const std::string& name, int& found);
    void GetDescription(std::string& text);
    void Initialize();
    void FindComponents(const std::string& name, std::vector<KxCOMObject>& found);
    int QueryState();
    void SetMoving(int moving);
    void SelectPath(const KxUIntArray& path);
    int GetChildIndex(const KxCOMObject& child);
    int GetPartCount();
    void SetChannelValues(int channel, KxVector& values);
    void ApplyDefaultProperties(const KxUIntArray& path, int reserved);
    void HasDefaultProperties(bool& has);
    void HasDefaultPropertiesAt(const KxUIntArray& path, bool& has);
    void EditDefaultProperties();

    // IConnection, IConnection2, IPartKind
    void Notify(int code, const KxCOMObject& other);
    void GetActivePart(int& part);
    void SetTerminalLink(const KxCOMObject& partner, int partnerTerminal);
    void AttachTo(const KxCOMObject& target, const KxPoint3D& hit, const KxUIntArray& path,
                  std::string& result);
    void RemoveLink(int kind, const KxCOMObject& other);
    void PrepareDelete(std::string& result);
    void GetActiveComponent(KxCOMObject& component);
    void GetActiveTerminalType(int& type);
    void CanConnect(const KxCOMObject& other, const KxUIntArray& path, int& result);
    void AcceptsTerminalType(int type, int& accepted);
    void DisconnectTerminal(int terminal);
    void DisconnectAll();
    void GetTerminalWorldPosition(int terminal, KxPoint3D& position);
    void GetTerminalWorldDirection(int terminal, KxPoint3D& direction);
    void GetTerminalPosition(int terminal, KxPoint3D& position);
    void GetTerminalDirection(int terminal, KxPoint3D& direction);
    int SnapToTerminal(const KxCOMObject& target, const KxUIntArray& path, const KxPoint3D& hit);
    void GetFootprint(RECT4& rect);
    void GetBoundingRect(int code, RECT4& rect, int reserved);
    // list[0] is the asking component; list then holds the first component found, if any.
    // An empty list throws pf::InvalidArgException.
    void FindChildrenInRect(int code, int left, int top, int right, int bottom,
                            std::vector<KxCOMObject>& list);
    float GetAngle();
    double GetDisplayAngle();
    int PrepareDeleteEx(int& mode, int& count, KxListDelete& list, std::string& result);
    int DetachFromParent();
    int DetachWeakLinks();
    void UpdatePlacement();
    void RestoreConnections();
    void GetTerminalLink(KxCOMObject& partner, int& partnerTerminal, int& kind);
    void GetSharedEnd(KxCOMObject& component, int& end);
    int GetActivePartKind();

    // Graphic, menu and mouse calls
    // In the parent's frame; the world's for a top-level component.
    void GetPosition(KxPoint3D& position);
    void GetWorldPosition(KxPoint3D& position);
    void GetWorldDirection(KxPoint3D& direction);
    void SetPosition(const KxPoint3D& position);
    void SetDirection(const KxPoint3D& direction);
    void Draw(int mode);
    void Rotate(float degrees);
    void SetRotationOffset(double degrees);
    void CanRotate(bool& can);
    void GetTransform(double (&matrix)[16]);
    void GetOrientation(float (&matrix)[16]);
    void SetDrawFlags(int flags);
    void Select(int mode);
    void DrawChildren(int mode);
    void SelectEx(int mode, int group);
    void SetGroupSelected(int group);
    void OnCommand(int command, std::string& result);
    void GetMenu(int kind, std::unique_ptr<pf::Menu>& menu);
    void GetCommandBase(int& base);
    void OnButtonDown2(int flags, const POINT& screen, const KxPoint3D& hit, const KxUIntArray& path,
                       std::string& action, int extra);
    void OnButtonUp(int flags, const KxPoint3D& hit, std::string& action);
    void OnMouseMove(int flags, const POINT& screen, const KxPoint3D& hit);
    void OnMoveEnd();
    void OnRightButtonDown(int flags, const KxPoint3D& hit, const KxUIntArray& path, std::string& action);

    // ISerialize
    void AttachToParent(int reserved1, int reserved2, const KxCOMObject& parent);
    void SelectMountingTerminal(int code, int& terminal, const KxCOMObject& other);

    // Calculation calls
    // A reference on the calculation interface alone; empty when the component has none.
    KxCalculHandle GetCalcul() const;
    void GetTerminalNode(int kind, int terminal, int& node);
    void GetTerminalValue(int quantity, int terminal, double& value);
    void NumberNodes(int domain, int& nextNode);
    void ResetNodes(int domain, int& nextNode);
    void Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int* iteration);
    // The same with the residual as the interface's own in/out record, handed on as it is: a caller
    // that passes one record along a whole list of components copies nothing per call.
    void Evaluate(int domain, KxValues x, KxMatrix* jacobian, DOUBLEARRAY& residual, int* iteration);
    void Integrate(int domain, KxValues x, double dt, int& flags, bool& changed);
    void SetModified(int domain, int flags);
    void BeginRebuild(int domain);
    void PropagateState(int domain, int& state, int terminal, int first);
    void GetTerminalState(int domain, int& state, int terminal);
    void AdjustTimeStep(int domain, KxValues x, double& dt);
    void UpdateStates(int code, int& flags, bool& changed);
    void CheckSolution(int domain, KxValues x, int reserved, int& restart);
    void GetStepRequest(KxDComGlobalState& state);
    void SetStepState(const KxDComGlobalState& state);
    void Iterate(int& changed);
    void CollectChanges(int code, int& flags, bool& changed);
    void AppendElements(KxVector& values);
    void AppendElementTypes(KxVector& types);
    void AppendElementColumn(int column, KxVector& values);
    void SetElementResults(int column, KxVector& values);
    void AppendNodeRows(KxMatrix* matrix);
    void SetResultTable(int rows, int code, int reserved, const KxVector& a, const KxVector& b,
                        const KxVector& c, const KxVector& d);
    void SetSharedValue(int value);
    void GetFirstElementIndex(int& index);
    void SetACNetwork(int network);

    // Line interfaces
    void HighlightNode(int node);
    void ClearHighlight();
    void HighlightNodeAt(const KxUIntArray& path, int mode, int reserved);
    void ShowProperties(int reserved, int mode);
    void GetEndConnection(int end, KxCOMObject& component, int& terminal);
    void GetEndComponent(int end, KxCOMObject& component);
    void FindEndComponent(int end, KxCOMObject& component);
    void Reserved();
    void IsEndLinkedTo(int end, const KxCOMObject& component, int& linked);
    void GetEndTarget(int end, KxCOMObject& component, int& terminal);
    void BeginEndDrag(int end, std::string& action);
    void GetFirstEndComponent(KxCOMObject& component);
    void ReportStackedWire(const KxCOMObject& wire);

    // What the proxy holds, for GoogleTest's messages (a failed comparison would otherwise print its
    // bytes): the component's name and identity pointer, owning or weak, how many interfaces it
    // answered and, owning, the component's reference count (a weak proxy's component may be gone).
    // Defined with the tests' support (testsupport/KxCOMObjectPrint.cpp): no module carries it.
    friend void PrintTo(const KxCOMObject& proxy, std::ostream* out);

private:
    // One pointer per interface the system knows.
    static constexpr size_t kSlotCount = 27;
    using Slots = std::array<IUnknown*, kSlotCount>;

    template <class I> I* Ptr() const;
    void Swap(KxCOMObject& other);
    // One release per filled slot, the component's own interfaces first.
    static void ReleaseSlots(Slots held);
    void Fill(IUnknown* unknown, int weak);

    std::string m_name;
    int m_weak = 0;
    Slots m_slots{};
};
