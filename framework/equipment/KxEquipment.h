// The model of one piece of equipment: the object that the module's COM object hands every interface
// call to. Each module derives its model class from it and overrides the operations it answers in its
// own way; every operation below is the landing point of one interface method.
//
// Where only a module or a model layer can answer (the catalogue picture, a terminal's state, a
// double click, a properties dialog), the base raises KxException 1, so that a caller sees E_NOTIMPL
// rather than a made-up answer.
#pragma once

#include "framework/com/KxCOMObject.h"
#include "framework/core/KxCloseParam.h"
#include "framework/core/KxCriticalArray.h"
#include "framework/core/KxCriticalVariable.h"
#include "framework/core/KxListDelete.h"
#include "framework/core/KxUIntArray.h"
#include "framework/core/KxVector.h"
#include "framework/equipment/KxDisplayLists.h"
#include "framework/equipment/KxModificationFlags.h"
#include "framework/graphics/KxBitmap.h"
#include "framework/graphics/KxGraphicObject.h"
#include "platform/resources.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class KxCutAway;
class KxDComGlobalState;
class KxMatrix;
class KxMemoryArchive;
class KxSubPart;
class KxTerminal;

// The marks a feedback pass finds around the vertices of each mounted component (its start) and of
// each line, a hose or a wire (its start, inside its parent's mark); each closed by the end mark.
constexpr float kFeedbackChildStart = 1.0f;
constexpr float kFeedbackLineStart = 2.0f;
constexpr float kFeedbackChildEnd = -1.0f;

class KxEquipment : public KxGraphicObject {
public:
    // Who the equipment is: one table per module, written once and handed to Declare by the
    // equipment's constructor.
    struct Declaration {
        // The model name: the type name, and the module's name and ProgID.
        const char* modelName = "";
        // The equipment's catalogue command, one number of the workbench's placing range
        // (modules/README.md lists them); its help context is this + 65536 (ShowHelp). 0 for the
        // lines, which have no catalogue entry.
        int commandBase = 0;
        // String id of the type title shown in tooltips; 0 = none.
        int titleId = 0;
        // Menu resources of the Equipment menu and the context menu; 0 = none.
        int equipmentMenu = 0;
        int contextMenu = 0;
        // What the equipment covers of a bench top, in its own frame (GetFootprint); empty for what
        // stands on nothing.
        RECT footprint{0, 0, 0, 0};
    };

    // The mounted components and the weak links. A deque: a base that goes takes its mounted
    // components off one by one from the front of its list, and no removal may shift the rest, or
    // closing a bench grows with the square of what is mounted on one base.
    using ComponentList = KxCriticalArray<KxCOMObject, std::deque<KxCOMObject>>;

    // owner is null for a top-level component.
    explicit KxEquipment(KxGraphicObject* owner);
    ~KxEquipment() override;

    // Drawing, persistence and the flag word of the graphic object.
    void Serialize(pf::Archive& archive) override;
    void SetDrawFlags(int flags) override;
    void DrawGeometry(int mode) override;
    void Draw(int mode) override;

    // Placement: a mounted equipment lives in its parent's frame, except while it is dragged itself.
    KxPoint3D GetWorldPosition() const override;
    // Through the parent: the world position plus this equipment's rotation of local; at top level
    // local itself.
    KxPoint3D LocalToWorld(const KxPoint3D& local) const override;
    void SetWorldPosition(const KxPoint3D& world) override;
    KxPoint3D GetWorldDirection() const override;
    // The parent's orientation applied after the equipment's own.
    void GetOrientation(Matrix& matrix) const override;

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
    virtual void Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration);
    virtual void Integrate(int domain, KxValues x, double dt, int& flags, bool& changed);
    // Modification flags |= flags.
    virtual void SetModified(int domain, int flags);
    virtual void GetTerminalNode(int kind, int terminal, int& node);
    virtual void GetTerminalValue(int quantity, int terminal, double& value);
    virtual void BeginRebuild(int domain);
    virtual void PropagateState(int domain, int& state, int terminal, int first);
    virtual void GetTerminalState(int domain, int& state, int terminal);
    virtual void AdjustTimeStep(int domain, KxValues x, double& dt);
    virtual void UpdateStates(int code, int& flags, bool& changed);
    virtual void CheckSolution(int domain, KxValues x, int reserved, int& restart);
    // The terminal at a 0-based index receives SetAux or SetAux2 (a, b).
    virtual void SetTerminalAux(int a, int index, int b);
    virtual void SetTerminalAux2(int a, int index, int b);

    // The discrete-control and electromechanical solvers, mains network and node highlighting.
    // Code 8 is the discrete-control worker's collection, code 16 the electromechanical worker's.
    virtual void CollectChanges(int code, int& flags, bool& changed);
    virtual void GetStepRequest(KxDComGlobalState& step);
    virtual void SetStepState(KxDComGlobalState& step);
    virtual void Iterate(int& changed);
    virtual void AppendElements(KxVector& elements);
    virtual void AppendElementColumn(int column, KxVector& values);
    virtual void SetElementResults(int column, KxVector& values);
    virtual void AppendElementTypes(KxVector& types);
    virtual void AppendNodeRows(KxMatrix* matrix);
    virtual void SetResultTable(int rows, int code, int reserved, const KxVector& a, const KxVector& b,
                                const KxVector& c, const KxVector& d);
    virtual void SetSharedValue(int value);
    virtual int GetEMSFlag();
    virtual void SetACNetwork(int network);
    virtual void HighlightNode(int node);
    virtual void ClearHighlight();
    virtual void HighlightNodeAt(KxUIntArray& path, int mode, int reserved);
    // Every terminal drawn as usual again.
    void DimTerminals();

    // The module's own state inside the equipment stream and the undo snapshots; nothing in the base.
    // The memory archive does not tell its direction, so the caller says whether it stores.
    virtual void SerializeState(KxMemoryArchive& archive, bool storing);
    // The body with the part numbers of terminals and sub-parts pushed as names (compiled into the
    // display lists), and the moving parts, drawn on every draw; nothing in the base.
    virtual void DrawStaticParts(int mode);
    virtual void DrawDynamicParts(int mode);
    // Wires and hoses open their properties dialog.
    virtual void ShowProperties(int reserved, int mode);

    // The ends of a banana-plug wire and the stacks on them; nothing in the base, whose out-values
    // stay as they were.
    virtual void GetEndConnection(int end, KxCOMObject& component, int& terminal);
    virtual void GetEndComponent(int end, KxCOMObject& component);
    virtual void FindEndComponent(int end, KxCOMObject& component);
    virtual void IsEndLinkedTo(int end, KxCOMObject& component, int& linked);
    virtual void GetEndTarget(int end, KxCOMObject& component, int& terminal);
    virtual void BeginEndDrag(int end, std::string& action);
    virtual void GetFirstEndComponent(KxCOMObject& component);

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

    // Children, links and placement.
    // Appends other to the children and makes it the active part.
    void AddChild(KxCOMObject& other);
    void AddWeakLink(KxCOMObject& other);
    // Every child drops this equipment as its parent.
    virtual void DetachChildren();
    // The connector type of the active part: a terminal's, a child's answer, else -1.
    virtual int GetActivePartKind();
    // Whether other can be mounted at point; an override may choose the terminal to snap to in part.
    virtual int CanAttachComponent(KxCOMObject& other, const KxPoint3D& point, int& part);
    // Whether child, read from a document as this equipment's child, hangs where a drop could have put
    // it: on a terminal of this equipment whose type it takes. A carrier (the work bench) answers for
    // its top.
    virtual bool CanCarry(KxCOMObject& child);
    // The height of the mounting surface at path.
    virtual double GetMountHeight(KxUIntArray& path);
    // Turns and moves moved so that its terminal meets target along targetDirection, its heading
    // taken from this equipment's orientation, and moves it there (OnMouseMove).
    void PlaceSnapped(KxCOMObject& moved, int movedTerminal, const KxPoint3D& target,
                      const KxPoint3D& targetDirection);
    // For code 2 only: links the virtual mounting terminal to the neighbour the carrier finds under
    // this equipment's rectangle.
    void LinkMountingTerminal(int code);
    void SetGraphicModified() { m_graphicModified.SetValue(true); }
    int GetUnits() const { return m_units; }
    // The language letter the module's texts are in (the installed default "0" while the module has
    // no language object), handed to the lines and children the equipment creates or loads.
    int CurrentLanguage() const;
    // Outside the array: pf::InvalidArgException.
    KxSubPart* GetSubPart(int index) const;
    // The equipment's own component (empty before the COM object sets it).
    KxCOMObject Self() const;

    // Drawing, menus, mouse, persistence and the simulation protocol.
    // Kinds kxEquipmentMenu, kxContextMenu and kxInstrumentMenu; other kinds are ignored.
    void SetMenuId(int kind, int id);
    void SetStateChanged() { m_modified.SetStateChanged(); }
    // Turns a part's answer into modification flags and a redraw; consumes the words that concern
    // the equipment only.
    void ProcessNotification(std::string& word);
    void GenerateDisplayLists();
    // Kinds 1 and 4 replace record 1, kinds 2 and 3 their own; other kinds are ignored.
    void SetCloseUpView(int kind, const KxCloseParam& view);
    void RememberPosition();
    int GetFirstElementIndex() const { return m_firstElementIndex; }
    bool IsSelected() const { return m_selected; }
    bool IsGroupSelected() const { return m_groupSelected; }

protected:
    // Raised by operations the equipment does not implement: the interface answers E_NOTIMPL.
    [[noreturn]] static void ThrowNotImplemented();
    // The equipment's identity, command range, menus and footprint, from its module's table.
    void Declare(const Declaration& declaration);
    // Loading puts a mounted equipment back on its parent's terminal through the handshake of a drop:
    // ownPart (unless 0) made this equipment's active part and parentTerminal the parent's, this
    // equipment told code with the parent, the parent told parentCode with this equipment, and the
    // parent's active part cleared.
    void MountOnParentTerminal(KxCOMObject& parent, int parentTerminal, int code, int parentCode,
                               int ownPart = 0);
    // The terminal number of terminal's partner; unlinked when it has none.
    static int PartnerTerminal(const KxTerminal& terminal, int unlinked);

    KxCOMObject* m_self = nullptr;
    std::string m_instanceName;
    // Put before the instance name in the label; no framework code sets it.
    std::string m_labelHead;
    bool m_moving = false;
    // Led by the mouse over a place it may not be dropped on (kxPlaceTakenFlag): drawn so.
    bool m_placeTaken = false;
    // A child shown where it may not stay (a turn previewed onto another's place): drawn as a piece
    // led over a taken place is.
    KxCOMObject m_childOnTakenPlace;
    // Set by the module's layout code (0 in every module).
    double m_rotation = 0.0;
    int m_documentIndex = 0;
    ComponentList m_children;
    KxModificationFlags m_modified;
    std::vector<KxTerminal*> m_terminals;
    std::vector<KxSubPart*> m_subParts;
    // The ProgID, which is also the model name.
    std::string m_typeName;
    // First command id of the equipment's main-menu commands.
    int m_commandBase = 0;
    RECT m_footprint{0, 0, 0, 0};

    // Children, links and placement.
    // Part numbers: 0 the equipment, 1 to T its terminals, T + 1 to T + S its sub-parts, T + S + 1 + i
    // child i.
    int GetTerminalCount() const { return static_cast<int>(m_terminals.size()); }
    bool IsTerminalPart(int part) const { return part >= 1 && part <= GetTerminalCount(); }
    bool IsChildPart(int part) { return part > GetPartCount(); }
    // OnCommand of an equipment that owns a cut-away view: "Cutaway View" chosen on the equipment
    // itself shows the view; every other command, and every command for a component hanging on one
    // of its parts, goes the way KxEquipment::OnCommand sends it.
    void OnCommandWithCutAway(KxCutAway& cutAway, int command, std::string& result);
    // Terminal number (from 1); outside the terminals or never stored: pf::InvalidArgException.
    KxTerminal* TerminalAt(int number) const;
    // The child a part number addresses; no such child: pf::InvalidArgException.
    KxCOMObject ChildOfPart(int part);
    KxCOMObject CopyParent() const;
    void SetParent(const KxCOMObject& parent);
    // The parent through which the equipment is placed: empty at top level and while it is dragged.
    KxCOMObject PlacingParent() const;
    // A drop on the equipment's body (the path names no part) goes onto the part that
    // CanAttachComponent chooses for other, if it chooses one: the path then names that part.
    void ChooseDropPart(KxCOMObject& other, const KxPoint3D& hit, KxUIntArray& path);
    // CanAttachComponent of an equipment with one coupling terminal (number from 1): while linked it
    // takes its partner back and nothing else; while free whatever accepts its type. The answer is
    // the terminal's type with part set to its number, or 0.
    int CanAttachAtTerminal(int number, KxCOMObject& other, int& part);

    // Stored by SetUnits and handed on to what the equipment creates.
    int m_units = 0;
    // Guarded by m_parentLock: the user interface links and unlinks while other threads place.
    KxCOMObject m_parent;
    mutable std::mutex m_parentLock;
    // Components linked to this one without being its children.
    ComponentList m_weakLinks;
    // The terminal (from 1) by which the equipment is mounted through a virtual link; 0 when none.
    int m_mountingTerminal = 0;
    // Ends a question that comes round a loop of parents.
    bool m_anchoredGuard = false;
    // Set by the first PrepareDeleteEx of the equipment itself: it is collected once.
    bool m_deleting = false;
    // Set while PrepareDelete takes the equipment itself apart, so that a deletion that comes back
    // round (two components linked weakly to each other) ends.
    bool m_preparingDelete = false;
    // The display lists must be rebuilt before the next draw.
    KxCriticalVariable<bool> m_graphicModified{true};

    // Drawing, menus, mouse, persistence and the simulation protocol.
    void StoreChildren(pf::Archive& archive);
    void LoadChildren(pf::Archive& archive, int version);
    void AttachLoadedChild(KxCOMObject& child, int terminal);
    // The current placement, or the remembered one, as the snapshots hold it.
    void WritePlacement(KxMemoryArchive& archive, bool remembered);
    void ReadPlacement(KxMemoryArchive& archive);
    // A terminal or a sub-part by part number; anything else: pf::InvalidArgException.
    KxSubPart* SubPartOfPart(int part) const;
    int m_acNetwork = 0;
    // The model-view matrix captured when a top-level equipment is drawn.
    double m_savedTransform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Records of close-up kinds 1, 2 and 3.
    KxCloseParam m_closeUpViews[3];
    bool m_selected = false;
    bool m_groupSelected = false;
    // Carried in undo snapshots only.
    int m_reserved = 0;
    int m_firstElementIndex = 0;
    // String id of the type title shown in tooltips; 0 = none.
    int m_toolTipTitle = 0;
    // Menu resource ids of the kinds SetMenuId takes, in their order; 0 = none.
    int m_menuIds[3] = {};
    // Set by a button press on the equipment itself, which remembered its placement.
    int m_placementRemembered = 0;
    KxPoint3D m_rememberedPosition;
    KxPoint3D m_rememberedDirection;
    double m_rememberedRotation = 0.0;
    double m_rememberedAngle = 0.0;
    KxDisplayLists m_displayLists;
};
