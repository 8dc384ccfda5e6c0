// The model of one piece of equipment: the object that the module's COM object hands every interface
// call to. Each module derives its model class from it and overrides the operations it answers in its
// own way; every operation below is the landing point of one interface method.
//
// Operations whose base behaviour needs the parts of the equipment base that are not in this class
// yet (the child list and links, terminals and sub-parts as objects, placement through the parent,
// drawing, menus, mouse, persistence and the simulation walks) raise KxException 1 until those parts
// are in, so that a caller sees E_NOTIMPL rather than a made-up answer.
#pragma once

#include "framework/com/KxCOMObject.h"
#include "framework/core/KxCloseParam.h"
#include "framework/core/KxCriticalArray.h"
#include "framework/core/KxCriticalVariable.h"
#include "framework/core/KxListDelete.h"
#include "framework/core/KxUIntArray.h"
#include "framework/core/KxVector.h"
#include "framework/graphics/KxBitmap.h"
#include "framework/graphics/KxGraphicObject.h"
#include "platform/resources.h"

#include <memory>
#include <string>
#include <vector>

class KxMatrix;
class KxSubPart;
class KxTerminal;

class KxEquipment : public KxGraphicObject {
public:
    // Modification flags: what changed since the calculator last asked.
    static constexpr unsigned circuitModified = 1;  // renumber the fluid network and rebuild
    static constexpr unsigned valuesModified = 2;   // solve again
    static constexpr unsigned discreteModified = 8; // the discrete-control network changed

    // owner is null for a top-level component.
    explicit KxEquipment(KxGraphicObject* owner);
    ~KxEquipment() override;

    // Drawing, persistence and the flag word of the graphic object.
    void Serialize(pf::Archive& archive) override;
    void SetDrawFlags(int flags) override;
    void DrawGeometry(int mode) override;
    void Draw(int mode) override;

    // Identity, language, units, help, tool tip, picture, close-up view.
    virtual void GetTerminalName(int terminal, std::string& name);
    virtual void GetToolTipText(KxUIntArray path, std::string& text);
    virtual void GetBitmap(KxBitmap& bitmap);
    virtual void GetCloseUpView(KxPoint3D& eye, KxPoint3D& target, int& param1, int& param2);
    virtual void SetUnits(int units);
    virtual void SetLanguage(int language);
    virtual void SetProperty(int id, int value);
    virtual std::string GetComponentName();
    virtual void SetName(const std::string& name);
    virtual std::string GetLabelPrefix();
    virtual void GetLabel(std::string& label);
    virtual void ShowHelp();

    // Undo snapshots, children, parent.
    // The block is a memory-archive image in task memory, handed to the caller.
    virtual BYTE* SaveState(int kind);
    virtual void RestoreState(int kind, BYTE* block);
    virtual void MoveLastChildTo(KxCOMObject& child, int index);
    virtual void GetChildPath(KxCOMObject& child, KxUIntArray& path);
    virtual void GetChild(int index, KxCOMObject& child);
    virtual void SetDocumentIndex(int index);
    virtual KxCOMObject GetParent();
    virtual int GetCloseUpViewByKind(int kind, KxPoint3D& eye, KxPoint3D& target, double& distance,
                                     int& param1, int& param2);
    virtual void SetCloseUpViews(int count, const int* kinds, const KxCloseParam* views);
    virtual int GetCursorKind(KxUIntArray& path);
    virtual bool IsAnchored(int kind, int terminal);

    // Placement type, description, one-time set-up, searches, selection by path.
    virtual void AllowsMultiple(int& allowed);
    virtual void ContainsComponent(std::string name, int& found);
    virtual void GetDescription(std::string& text);
    virtual void Initialize();
    virtual void ComponentReserved();
    virtual void FindComponents(const std::string& name, std::vector<KxCOMObject>& list);
    virtual int QueryState();
    virtual void SetMoving(bool moving);
    virtual void SelectPath(KxUIntArray& path);
    virtual int GetChildIndex(KxCOMObject& child);
    virtual int GetPartCount();
    virtual void SelectComponent(KxCOMObject& component);
    virtual void SetChannelValues(int channel, KxVector& values);

    // Default properties of the type.
    virtual void ApplyDefaultProperties(KxUIntArray& path, int reserved);
    virtual void HasDefaultProperties(bool& has);
    virtual void HasDefaultPropertiesAt(KxUIntArray& path, bool& has);
    virtual void EditDefaultProperties();

    // Storage on the caller's file, object lists, re-attachment after loading.
    // Without an archive: the component and its descendants; with one: passed on to the children.
    virtual void CollectObjects(pf::Archive* archive, std::vector<KxCOMObject>& list);
    virtual void AttachToParent(int reserved1, int reserved2, KxCOMObject& parent);
    virtual int SelectMountingTerminal(int code, KxCOMObject& other);

    // Links, mounting, deletion, terminal geometry.
    virtual void Notify(int code, KxCOMObject& other);
    virtual void PrepareDelete(std::string& result);
    virtual void RemoveLink(int kind, KxCOMObject& other);
    virtual void AttachTo(KxCOMObject& other, const KxPoint3D& hit, KxUIntArray& path, std::string& result);
    virtual int GetActiveTerminalType();
    virtual void GetActiveComponent(KxCOMObject& component);
    virtual void SetTerminalLink(KxCOMObject& partner, int partnerTerminal);
    virtual int CanConnect(KxCOMObject& other, KxUIntArray& path);
    virtual int AcceptsTerminalType(int type);
    virtual void DisconnectTerminal(int terminal);
    virtual void DisconnectAll();
    virtual void GetTerminalWorldPosition(int terminal, KxPoint3D& position);
    virtual void GetTerminalWorldDirection(int terminal, KxPoint3D& direction);
    virtual void GetTerminalPosition(int terminal, KxPoint3D& position);
    virtual void GetTerminalDirection(int terminal, KxPoint3D& direction);
    virtual int SnapToTerminal(KxCOMObject& other, KxUIntArray& path, const KxPoint3D& hit);
    virtual void GetFootprint(RECT& rect);
    virtual void PrepareDeleteEx(int& kind, KxListDelete& list, std::string& result);
    virtual void GetBoundingRect(int code, RECT& rect);
    virtual void FindChildrenInRect(int code, RECT rect, std::vector<KxCOMObject>& list);
    virtual void UpdatePlacement();
    virtual void RestoreConnections();
    virtual void GetTerminalLink(KxCOMObject& partner, int& partnerTerminal, int& kind);
    virtual void GetSharedEnd(KxCOMObject& component, int& end);
    virtual void DetachFromParent();
    virtual void DetachWeakLinks();

    // Rotation, transform, menus, selection.
    virtual void Rotate(float degrees);
    // Displayed angle := stored rotation + degrees; the rotation itself stays.
    virtual void SetRotationOffset(double degrees);
    virtual int CanRotate();
    virtual void GetTransform(double (&matrix)[16]);
    // An empty menu object when the equipment has no menu of that kind.
    virtual void GetMenu(int kind, std::unique_ptr<pf::Menu>& menu);
    virtual void OnCommand(int command, std::string& result);
    virtual void GetCommandBase(int& base);
    // 1 selected, 0 cleared, 2 cleared in all children; group 1 also marks the group selection.
    virtual void Select(int mode, int group);
    virtual void SetGroupSelected(int group);
    virtual void DrawChildren(int mode);

    // Mouse events of the 3-D views.
    virtual void OnButtonDown(int flags, const POINT& screen, const KxPoint3D& hit, KxUIntArray& path,
                              std::string& action, int extra);
    virtual void OnButtonUp(int flags, const KxPoint3D& hit, std::string& action);
    virtual void OnMouseMove(int flags, const POINT& screen, const KxPoint3D& hit);
    virtual void OnMoveEnd();
    virtual void OnRightButtonDown(int flags, const KxPoint3D& hit, KxUIntArray& path, std::string& action);
    virtual void OnButtonDblClk(int flags, const KxPoint3D& hit);

    // The critical section of the child list, re-entrant for the thread that holds it: a calculation
    // walk holds it throughout, and adding, removing or reordering a child waits for it.
    virtual void Lock();
    virtual void Unlock();

    // The simulation protocol (fluid network).
    virtual void ResetNodes(int domain, int& nextNode);
    virtual void NumberNodes(int domain, int& nextNode);
    virtual void Evaluate(int domain, const KxVector& x, KxMatrix* jacobian, KxVector& residual,
                          int& iteration);
    virtual void Integrate(int domain, const KxVector& x, double dt, int& flags, bool& changed);
    // Modification flags |= flags.
    virtual void SetModified(int domain, int flags);
    virtual void GetTerminalNode(int kind, int terminal, int& node);
    virtual void GetTerminalValue(int quantity, int terminal, double& value);
    virtual void BeginRebuild(int domain);
    virtual void PropagateState(int domain, int& state, int terminal, int first);
    virtual void GetTerminalState(int domain, int& state, int terminal);
    virtual void AdjustTimeStep(int domain, const KxVector& x, double& dt);
    virtual void UpdateStates(int code, int& flags, bool& changed);
    virtual void CheckSolution(int domain, const KxVector& x, int reserved, int& restart);

    // Set once by the module's COM object: the weak proxy of the component itself, handed to other
    // components as the other party of link calls. Not owned.
    void SetSelf(KxCOMObject* self) { m_self = self; }
    const std::string& GetTypeName() const { return m_typeName; }
    // The stored rotation about the direction, in degrees; the displayed angle is GetAngle().
    double GetRotation() const { return m_rotation; }
    int GetChildCount() const;
    // Store a pointer at a 0-based index, growing the array; the module owns the objects. Return 1.
    int SetTerminal(int index, KxTerminal* terminal);
    int SetSubPart(int index, KxSubPart* subPart);
    // Outside the array: pf::InvalidArgException.
    KxTerminal* GetTerminal(int index) const;

protected:
    // Raised by operations the equipment does not implement: the interface answers E_NOTIMPL.
    [[noreturn]] static void ThrowNotImplemented();

    KxCOMObject* m_self = nullptr;
    std::string m_instanceName;
    // Put before the instance name in the label; no framework code sets it.
    std::string m_labelHead;
    bool m_moving = false;
    // Set by the module's layout code (0 in every module).
    double m_rotation = 0.0;
    int m_documentIndex = 0;
    KxCriticalArray<KxCOMObject> m_children;
    KxCriticalVariable<unsigned> m_modified;
    std::vector<KxTerminal*> m_terminals;
    std::vector<KxSubPart*> m_subParts;
    // The ProgID, which is also the model name.
    std::string m_typeName;
    // First command id of the equipment's main-menu commands.
    int m_commandBase = 0;
};
