// The interfaces through which programs, the calculator and other components reach one piece of
// equipment, with their identifiers. Every method answers S_OK, or E_NOTIMPL when the equipment
// operation behind it gave up. The method order inside each interface is its table layout: never
// reorder, insert or remove a method, since modules built at different times must agree on it.
//
// What crosses these interfaces and who owns it:
// - Strings come back as new BSTRs that the caller frees with SysFreeString; strings passed in are
//   passed as BSTR* and stay the caller's.
// - LONGARRAY and DOUBLEARRAY blocks live in task memory. An in/out record stays the caller's: the
//   callee sets the count and, only when the result is longer, grows the block with
//   CoTaskMemRealloc. A block returned fresh (component lists, snapshots) is the caller's to free.
// - An IUnknown* passed in is borrowed for the call. An IUnknown* returned is the component's
//   identity (IComponent) pointer without an added reference: the receiver takes its own.
// - Menus and pictures cross as data inside the one process (pf::Menu, KxComBitmap): the callee
//   allocates them with new and hands them over; the caller owns and deletes them.
// - A component stores itself on the caller's open file (pf::File*): it reads or writes at the
//   current position, leaves the position right after its data, and never closes the file.
#pragma once

#include "contracts/KxCategories.h"
#include "contracts/KxRecords.h"
#include "platform/bstr.h"
#include "platform/categories.h"
#include "platform/com.h"

#include <string>
#include <vector>

class KxCloseParam;
class KxMatrix;
namespace pf {
class File;
struct Menu;
} // namespace pf

// A picture handed over by a component (its catalogue picture): 32-bit pixels 0xAARRGGBB, rows
// from the top, width × height of them. Allocated by the component, owned by the receiver.
struct KxComBitmap {
    LONG width = 0;
    LONG height = 0;
    std::vector<uint32_t> pixels;
};

inline constexpr IID IID_IComponent = pf::MakeGuid("{D5677BE1-7D6A-11D2-9E2F-000021B84552}");
inline constexpr IID IID_IComponent2 = pf::MakeGuid("{21FF5DC1-2FC4-11D3-B2E8-0080C8D7F9A2}");
inline constexpr IID IID_IComponent3 = pf::MakeGuid("{D822CC40-E960-11D3-8DE2-0050BABE0010}");
inline constexpr IID IID_IComponent4 = pf::MakeGuid("{F2B58D0C-54CF-11D3-B2F9-0080C8D7F9A2}");
inline constexpr IID IID_IComponent5 = pf::MakeGuid("{F2B58D18-54CF-11D3-B2F9-0080C8D7F9A2}");
inline constexpr IID IID_IComponent6 = pf::MakeGuid("{F2B58D1F-54CF-11D3-B2F9-0080C8D7F9A2}");
inline constexpr IID IID_IComponent7 = pf::MakeGuid("{F2B58D27-54CF-11D3-B2F9-0080C8D7F9A2}");
inline constexpr IID IID_IGraphicObject = pf::MakeGuid("{D5677BE6-7D6A-11D2-9E2F-000021B84552}");
inline constexpr IID IID_IGraphicObject2 = pf::MakeGuid("{F2B58D13-54CF-11D3-B2F9-0080C8D7F9A2}");
inline constexpr IID IID_IGraphicObject3 = pf::MakeGuid("{F2B58D29-54CF-11D3-B2F9-0080C8D7F9A2}");
inline constexpr IID IID_IMouseEvent3D = pf::MakeGuid("{D5677BE4-7D6A-11D2-9E2F-000021B84552}");
inline constexpr IID IID_IMouseEvent3D2 = pf::MakeGuid("{786DF206-CF18-4E94-93D0-4B4D724B5F3B}");
inline constexpr IID IID_IMenu = pf::MakeGuid("{D5677BE5-7D6A-11D2-9E2F-000021B84552}");
inline constexpr IID IID_IConnection = pf::MakeGuid("{D5677BE3-7D6A-11D2-9E2F-000021B84552}");
inline constexpr IID IID_IConnection2 = pf::MakeGuid("{FE95C506-4110-11D3-B2F2-0080C8D7F9A2}");
inline constexpr IID IID_ISerialize = pf::MakeGuid("{D5677BE7-7D6A-11D2-9E2F-000021B84552}");
inline constexpr IID IID_ICalcul = pf::MakeGuid("{5D4AD1D0-1F3C-11D3-8D70-004095045F01}");
inline constexpr IID IID_ICalculDCom = pf::MakeGuid("{B27DC330-DEF2-11D3-8DDE-0050BABE0010}");
inline constexpr IID IID_ICalculEMS = pf::MakeGuid("{F2B58D11-54CF-11D3-B2F9-0080C8D7F9A2}");
inline constexpr IID IID_IACNetwork = pf::MakeGuid("{F2B59097-54CF-11D3-B2F9-0080C8D7F9A2}");
inline constexpr IID IID_IPartKind = pf::MakeGuid("{F2B58D20-54CF-11D3-B2F9-0080C8D7F9A2}");
inline constexpr IID IID_IProperties = pf::MakeGuid("{23ED4780-8E0A-11D3-8DB4-004095045F01}");
inline constexpr IID IID_IWire = pf::MakeGuid("{F2B58D12-54CF-11D3-B2F9-0080C8D7F9A2}");
inline constexpr IID IID_IWire3 = pf::MakeGuid("{F2B58D28-54CF-11D3-B2F9-0080C8D7F9A2}");
inline constexpr IID IID_IHighLightNode = pf::MakeGuid("{F2B58D19-54CF-11D3-B2F9-0080C8D7F9A2}");
inline constexpr IID IID_IReservedA = pf::MakeGuid("{F2B58D25-54CF-11D3-B2F9-0080C8D7F9A2}");
inline constexpr IID IID_IReservedB = pf::MakeGuid("{F2B58D15-54CF-11D3-B2F9-0080C8D7F9A2}");

// Identity, language, units, help, tool tip, picture and close-up view.
struct IComponent : IUnknown {
    // 0 is the component itself.
    virtual HRESULT SetActivePart(LONG part) = 0;
    // The character code of the language letter (48 for '0').
    virtual HRESULT SetLanguage(LONG language) = 0;
    virtual HRESULT SetUnits(LONG units) = 0;
    virtual HRESULT ShowHelp() = 0;
    virtual HRESULT GetToolTipText(LONGARRAY* path, BSTR* text) = 0;
    virtual HRESULT GetBitmap(KxComBitmap** bitmap) = 0;
    // The type name, which is also the ProgID.
    virtual HRESULT GetComponentName(BSTR* name) = 0;
    virtual HRESULT GetCloseUpView(POINT3D* eye, POINT3D* target, LONG* param1, LONG* param2) = 0;
    virtual HRESULT SetProperty(LONG id, LONG value) = 0;
};

// Names and labels, close-up views, undo snapshots, the child list and the parent.
struct IComponent2 : IUnknown {
    // kinds[i] names the close-up record that views[i] replaces.
    virtual HRESULT SetCloseUpViews(LONG count, LONG* kinds, KxCloseParam* views) = 0;
    virtual HRESULT GetCloseUpViewByKind(LONG kind, POINT3D* eye, POINT3D* target, double* distance,
                                         LONG* param1, LONG* param2, LONG* found) = 0;
    virtual HRESULT SetName(BSTR* name) = 0;
    virtual HRESULT GetLabel(BSTR* label) = 0;
    virtual HRESULT GetLabelPrefix(BSTR* prefix) = 0;
    virtual HRESULT GetCursorKind(LONGARRAY* path, LONG* kind) = 0;
    // The block is a memory-archive image in task memory, the caller's from then on.
    virtual HRESULT SaveState(LONG kind, BYTE** block) = 0;
    // The block stays the caller's.
    virtual HRESULT RestoreState(LONG kind, BYTE* block) = 0;
    virtual HRESULT MoveLastChildTo(IUnknown* child, LONG index) = 0;
    // Appends the child path numbers that lead to child (in/out record).
    virtual HRESULT GetChildPath(IUnknown* child, LONGARRAY* path) = 0;
    virtual HRESULT GetChild(LONG index, IUnknown** child) = 0;
    virtual HRESULT SetDocumentIndex(LONG index) = 0;
    virtual HRESULT GetParent(IUnknown** parent) = 0;
    virtual HRESULT IsAnchored(LONG kind, LONG terminal, LONG* anchored) = 0;
};

// Terminal names, multiple placement, search by name.
struct IComponent3 : IUnknown {
    virtual HRESULT GetTerminalName(LONG terminal, BSTR* name) = 0;
    virtual HRESULT AllowsMultiple(LONG* allowed) = 0;
    // The name is passed by value: the caller's copy becomes the callee's (one C++ library per
    // process, so both sides agree on the string's layout).
    virtual HRESULT ContainsComponent(std::string name, LONG* found) = 0;
};

// Description and one-time initialisation.
struct IComponent4 : IUnknown {
    virtual HRESULT GetDescription(BSTR* text) = 0;
    virtual HRESULT Initialize() = 0;
    virtual HRESULT Reserved() = 0;
};

// Search, state, moving flag, selection by path.
struct IComponent5 : IUnknown {
    // A component list in task memory, allocated even when count is 0; the caller frees it.
    virtual HRESULT FindComponents(BSTR* name, LONG* count, IUnknown*** list) = 0;
    virtual HRESULT QueryState(LONG* state) = 0;
    virtual HRESULT SetMoving(LONG moving) = 0;
    virtual HRESULT SelectPath(LONGARRAY* path) = 0;
};

// Child index, part count, selection of a nested component, channel values.
struct IComponent6 : IUnknown {
    virtual HRESULT GetChildIndex(IUnknown* child, LONG* index) = 0;
    virtual HRESULT GetPartCount(LONG* count) = 0;
    virtual HRESULT SelectComponent(IUnknown* component) = 0;
    // values is an in/out record.
    virtual HRESULT SetChannelValues(LONG channel, DOUBLEARRAY* values) = 0;
};

// Default properties of a component type.
struct IComponent7 : IUnknown {
    virtual HRESULT ApplyDefaultProperties(LONGARRAY* path, LONG reserved) = 0;
    virtual HRESULT HasDefaultProperties(boolean* has) = 0;
    virtual HRESULT HasDefaultPropertiesAt(LONGARRAY* path, boolean* has) = 0;
    virtual HRESULT EditDefaultProperties() = 0;
};

// Placement, drawing, rotation and selection. Each newer member of the family appends methods to
// its base, so a pointer to the newest answers the older members' calls too.
struct IGraphicObject : IUnknown {
    virtual HRESULT GetPosition(POINT3D* position) = 0;
    virtual HRESULT GetWorldPosition(POINT3D* position) = 0;
    virtual HRESULT SetPosition(POINT3D* position) = 0;
    virtual HRESULT SetDirection(POINT3D* direction) = 0;
    virtual HRESULT GetDirection(POINT3D* direction) = 0;
    virtual HRESULT GetWorldDirection(POINT3D* direction) = 0;
    virtual HRESULT Draw(LONG mode) = 0;
    virtual HRESULT Rotate(float degrees) = 0;
    virtual HRESULT SetRotationOffset(double degrees) = 0;
    virtual HRESULT CanRotate(boolean* can) = 0;
    // Sixteen doubles.
    virtual HRESULT GetTransform(double* matrix) = 0;
    virtual HRESULT ReservedPoint(LONGARRAY* path, POINT3D* point) = 0;
    virtual HRESULT ReservedPath(LONGARRAY* path) = 0;
    virtual HRESULT ReservedPath2(LONGARRAY* path) = 0;
    // Sixteen floats.
    virtual HRESULT GetOrientation(float* matrix) = 0;
    virtual HRESULT SetDrawFlags(LONG flags) = 0;
    // 1 selected, 0 cleared, 2 cleared in all children.
    virtual HRESULT Select(LONG mode) = 0;
};

struct IGraphicObject2 : IGraphicObject {
    virtual HRESULT DrawChildren(LONG mode) = 0;
};

struct IGraphicObject3 : IGraphicObject2 {
    virtual HRESULT SelectEx(LONG mode, LONG group) = 0;
    virtual HRESULT SetGroupSelected(LONG group) = 0;
};

// Mouse events of the 3-D views: flags is the key and button state, screen the cursor in client
// pixels, hit the picked point in world coordinates, action the result word the view acts on.
struct IMouseEvent3D : IUnknown {
    virtual HRESULT OnButtonDown(LONG flags, POINT* screen, POINT3D* hit, LONGARRAY* path, BSTR* action) = 0;
    virtual HRESULT OnButtonUp(LONG flags, POINT3D* hit, BSTR* action) = 0;
    virtual HRESULT OnMouseMove(LONG flags, POINT* screen, POINT3D* hit) = 0;
    virtual HRESULT OnMoveEnd() = 0;
    virtual HRESULT OnRightButtonDown(LONG flags, POINT3D* hit, LONGARRAY* path, BSTR* action) = 0;
    virtual HRESULT OnButtonDblClk(LONG flags, POINT3D* hit) = 0;
};

struct IMouseEvent3D2 : IMouseEvent3D {
    virtual HRESULT OnButtonDown2(LONG flags, POINT* screen, POINT3D* hit, LONGARRAY* path, BSTR* action,
                                  LONG extra) = 0;
};

// Menus and commands.
struct IMenu : IUnknown {
    virtual HRESULT OnCommand(LONG command, BSTR* result) = 0;
    // kind 1, 2 or 3; the menu becomes the caller's.
    virtual HRESULT GetMenu(LONG kind, pf::Menu** menu) = 0;
    virtual HRESULT GetCommandBase(LONG* base) = 0;
};

// Links between components and terminals, mounting, deletion, terminal geometry.
struct IConnection : IUnknown {
    virtual HRESULT Notify(LONG code, IUnknown* other) = 0;
    virtual HRESULT GetActivePart(LONG* part) = 0;
    virtual HRESULT SetTerminalLink(IUnknown* partner, LONG partnerTerminal) = 0;
    virtual HRESULT AttachTo(IUnknown* target, POINT3D* hit, LONGARRAY* path, BSTR* result) = 0;
    virtual HRESULT RemoveLink(LONG kind, IUnknown* other) = 0;
    virtual HRESULT PrepareDelete(BSTR* result) = 0;
    virtual HRESULT GetActiveComponent(IUnknown** component) = 0;
    virtual HRESULT GetActiveTerminalType(LONG* type) = 0;
    virtual HRESULT CanConnect(IUnknown* other, LONGARRAY* path, LONG* result) = 0;
    virtual HRESULT AcceptsTerminalType(LONG type, LONG* accepted) = 0;
    virtual HRESULT DisconnectTerminal(LONG terminal) = 0;
    virtual HRESULT DisconnectAll() = 0;
    virtual HRESULT GetTerminalWorldPosition(LONG terminal, POINT3D* position) = 0;
    virtual HRESULT GetTerminalWorldDirection(LONG terminal, POINT3D* direction) = 0;
    virtual HRESULT GetTerminalPosition(LONG terminal, POINT3D* position) = 0;
    virtual HRESULT GetTerminalDirection(LONG terminal, POINT3D* direction) = 0;
};

// Snapping, footprints, rectangles, angles, deletion lists, detaching, terminal links.
struct IConnection2 : IUnknown {
    virtual HRESULT SnapToTerminal(IUnknown* target, LONGARRAY* path, POINT3D* hit, LONG* snapped) = 0;
    virtual HRESULT GetFootprint(RECT4* rect) = 0;
    virtual HRESULT GetBoundingRect(LONG code, RECT4* rect, LONG reserved) = 0;
    // On entry *first is the asking component (never null first); on return count is the length of
    // the found list and *first its first element, or null when it is empty.
    virtual HRESULT FindChildrenInRect(LONG code, LONG left, LONG top, LONG right, LONG bottom, LONG* count,
                                       IUnknown** first) = 0;
    virtual HRESULT GetAngle(float* degrees) = 0;
    virtual HRESULT GetDisplayAngle(float* degrees) = 0;
    // count and list are the caller's component list (possibly empty with a null array); the callee
    // may add components, growing the array with CoTaskMemRealloc. The caller owns it throughout.
    virtual HRESULT PrepareDeleteEx(LONG* mode, LONG* count, IUnknown*** list, BSTR* result) = 0;
    virtual HRESULT DetachFromParent() = 0;
    virtual HRESULT DetachWeakLinks() = 0;
    virtual HRESULT UpdatePlacement() = 0;
    virtual HRESULT RestoreConnections() = 0;
    virtual HRESULT GetTerminalLink(IUnknown** partner, LONG* partnerTerminal, LONG* kind) = 0;
    virtual HRESULT GetSharedEnd(IUnknown** component, LONG* end) = 0;
};

// Storage of a component on the caller's open file, object lists, re-attachment after loading.
struct ISerialize : IUnknown {
    virtual HRESULT Serialize(pf::File* file, LONG loading) = 0;
    // With a null file the component returns itself and its descendants as a fresh component list
    // (count and list untouched when there are none); with a file, count and list are inputs.
    virtual HRESULT CollectObjects(pf::File* file, LONG loading, LONG* count, IUnknown*** list) = 0;
    virtual HRESULT AttachToParent(LONG reserved1, LONG reserved2, IUnknown* parent) = 0;
    virtual HRESULT SelectMountingTerminal(LONG code, LONG* terminal, IUnknown* other) = 0;
};

// The simulation protocol of the fluid network, called on the calculator's worker threads. The x
// vectors are read only (the caller may lend its own values); residual comes back by the in/out
// rule.
//
// flags and changed of Integrate, UpdateStates and CollectChanges (ICalculDCom, ICalculEMS) follow
// one rule: they accumulate over the components of a cycle, and over the children a component
// passes the call on to. Each callee ORs its bits into flags and may set changed to 1, never back to
// 0, so that no answer wipes out a change reported before it.
struct ICalcul : IUnknown {
    virtual HRESULT GetTerminalNode(LONG kind, LONG terminal, LONG* node) = 0;
    virtual HRESULT GetTerminalValue(LONG quantity, LONG terminal, double* value) = 0;
    virtual HRESULT NumberNodes(LONG domain, LONG* nextNode) = 0;
    virtual HRESULT ResetNodes(LONG domain, LONG* nextNode) = 0;
    // The Jacobian is the calculator's matrix, passed by address inside the one process.
    virtual HRESULT Evaluate(LONG domain, DOUBLEARRAY* x, KxMatrix* jacobian, DOUBLEARRAY* residual,
                             LONG* iteration) = 0;
    // flags and changed accumulate (the rule above).
    virtual HRESULT Integrate(LONG domain, DOUBLEARRAY* x, double dt, LONG* flags, boolean* changed) = 0;
    virtual HRESULT SetModified(LONG domain, LONG flags) = 0;
    virtual HRESULT BeginRebuild(LONG domain) = 0;
    virtual HRESULT PropagateState(LONG domain, LONG* state, LONG terminal, LONG first) = 0;
    virtual HRESULT GetTerminalState(LONG domain, LONG* state, LONG terminal) = 0;
    virtual HRESULT AdjustTimeStep(LONG domain, DOUBLEARRAY* x, double* dt) = 0;
    // flags and changed accumulate (the rule above).
    virtual HRESULT UpdateStates(LONG code, LONG* flags, boolean* changed) = 0;
    virtual HRESULT CheckSolution(LONG domain, DOUBLEARRAY* x, LONG reserved, LONG* restart) = 0;
};

// The discrete-control solver's protocol.
struct ICalculDCom : IUnknown {
    // flags and changed accumulate (the rule above ICalcul).
    virtual HRESULT CollectChanges(LONG code, LONG* flags, boolean* changed) = 0;
    // The component raises the fields it cares about.
    virtual HRESULT GetStepRequest(DCOMSTEP* step) = 0;
    virtual HRESULT SetStepState(DCOMSTEP* step) = 0;
    // Non-zero while the component's states still change.
    virtual HRESULT Iterate(LONG* changed) = 0;
    virtual HRESULT SetModified(LONG domain, LONG flags) = 0;
};

// The electromechanical solver's protocol. The vectors are in/out records except those of
// SetResultTable, which are read only.
struct ICalculEMS : IUnknown {
    // flags and changed accumulate (the rule above ICalcul).
    virtual HRESULT CollectChanges(LONG code, LONG* flags, boolean* changed) = 0;
    virtual HRESULT AppendElements(DOUBLEARRAY* values) = 0;
    virtual HRESULT AppendElementColumn(LONG column, DOUBLEARRAY* values) = 0;
    virtual HRESULT SetElementResults(LONG column, DOUBLEARRAY* values) = 0;
    virtual HRESULT AppendElementTypes(DOUBLEARRAY* types) = 0;
    // The worker's matrix, passed by address inside the one process.
    virtual HRESULT AppendNodeRows(KxMatrix* matrix) = 0;
    virtual HRESULT SetResultTable(LONG rows, LONG code, LONG reserved, DOUBLEARRAY* a, DOUBLEARRAY* b,
                                   DOUBLEARRAY* c, DOUBLEARRAY* d) = 0;
    virtual HRESULT GetFirstElementIndex(LONG* index) = 0;
    virtual HRESULT SetSharedValue(LONG value) = 0;
    virtual HRESULT GetEMSFlag(LONG* flag) = 0;
    virtual HRESULT SetModified(LONG domain, LONG flags) = 0;
};

// The mains network variant: 0 = 120 V, 1 = 220 V, 2 = 240 V.
struct IACNetwork : IUnknown {
    virtual HRESULT SetACNetwork(LONG network) = 0;
};

// The connector type of the component's active part.
struct IPartKind : IUnknown {
    virtual HRESULT GetActivePartKind(LONG* kind) = 0;
};

// The properties dialog of a line: mode 1 edits the component, any other mode the defaults of new
// components of its type.
struct IProperties : IUnknown {
    virtual HRESULT ShowProperties(LONG reserved, LONG mode) = 0;
};

// The ends of a banana-plug wire and the stacks of plugs on them.
struct IWire : IUnknown {
    virtual HRESULT GetEndConnection(LONG end, IUnknown** component, LONG* terminal) = 0;
    virtual HRESULT GetEndComponent(LONG end, IUnknown** component) = 0;
    virtual HRESULT FindEndComponent(LONG end, IUnknown** component) = 0;
    virtual HRESULT Reserved() = 0;
    virtual HRESULT IsEndLinkedTo(LONG end, IUnknown* component, LONG* linked) = 0;
};

// Not derived from IWire.
struct IWire3 : IUnknown {
    virtual HRESULT GetEndTarget(LONG end, IUnknown** component, LONG* terminal) = 0;
    virtual HRESULT BeginEndDrag(LONG end, BSTR* action) = 0;
    virtual HRESULT GetFirstEndComponent(IUnknown** component) = 0;
};

// Highlighting of the electrical node a terminal belongs to.
struct IHighLightNode : IUnknown {
    virtual HRESULT HighlightNode(LONG node) = 0;
    virtual HRESULT ClearHighlight() = 0;
    virtual HRESULT HighlightNodeAt(LONGARRAY* path, LONG mode, LONG reserved) = 0;
};

// Asked of every component and held, but no component answers it and nothing calls it.
struct IReservedA : IUnknown {};

// No component of this system answers it; its first method is unknown and never called, the
// second one is told of a wire whose plug dropped onto a stack.
struct IReservedB : IUnknown {
    virtual HRESULT Reserved() = 0;
    virtual HRESULT ReportStackedWire(IUnknown* wire) = 0;
};
