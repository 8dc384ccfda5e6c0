// Turns each interface call on a module's COM object into one operation of its equipment: builds the
// framework's values from the interface forms, calls the operation and writes the results back.
//
// Every out-value is given a defined empty value (null, 0) before anything else, so a caller that does
// not look at the result code never reads garbage. Missing required pointers, bad array records and
// invalid part numbers raise pf::InvalidArgException; the COM object turns every exception into a
// result code, so none leaves the module.
#pragma once

#include "contracts/KxInterfaces.h"

class KxEquipment;

class KxCOMReceiver {
public:
    // Set once, right after construction; the equipment belongs to the COM object.
    void SetEquipment(KxEquipment* equipment) { m_equipment = equipment; }

    // IComponent
    void SetActivePart(LONG part);
    void SetLanguage(LONG language);
    void SetUnits(LONG units);
    void ShowHelp();
    void GetToolTipText(LONGARRAY* path, BSTR* text);
    void GetBitmap(KxComBitmap** bitmap);
    void GetComponentName(BSTR* name);
    void GetCloseUpView(POINT3D* eye, POINT3D* target, LONG* param1, LONG* param2);
    void SetProperty(LONG id, LONG value);

    // IComponent2
    void SetCloseUpViews(LONG count, LONG* kinds, KxCloseParam* views);
    void GetCloseUpViewByKind(LONG kind, POINT3D* eye, POINT3D* target, double* distance, LONG* param1,
                              LONG* param2, LONG* found);
    void SetName(BSTR* name);
    void GetLabel(BSTR* label);
    void GetLabelPrefix(BSTR* prefix);
    void GetCursorKind(LONGARRAY* path, LONG* kind);
    void SaveState(LONG kind, BYTE** block);
    void RestoreState(LONG kind, BYTE* block);
    void MoveLastChildTo(IUnknown* child, LONG index);
    void GetChildPath(IUnknown* child, LONGARRAY* path);
    void GetChild(LONG index, IUnknown** child);
    void SetDocumentIndex(LONG index);
    void GetParent(IUnknown** parent);
    void IsAnchored(LONG kind, LONG terminal, LONG* anchored);

    // IComponent3 to IComponent7
    void GetTerminalName(LONG terminal, BSTR* name);
    void AllowsMultiple(LONG* allowed);
    void ContainsComponent(std::string name, LONG* found);
    void GetDescription(BSTR* text);
    void Initialize();
    void Reserved();
    void FindComponents(BSTR* name, LONG* count, IUnknown*** list);
    void QueryState(LONG* state);
    void SetMoving(LONG moving);
    void SelectPath(LONGARRAY* path);
    void GetChildIndex(IUnknown* child, LONG* index);
    void GetPartCount(LONG* count);
    void SelectComponent(IUnknown* component);
    void SetChannelValues(LONG channel, DOUBLEARRAY* values);
    void ApplyDefaultProperties(LONGARRAY* path, LONG reserved);
    void HasDefaultProperties(boolean* has);
    void HasDefaultPropertiesAt(LONGARRAY* path, boolean* has);
    void EditDefaultProperties();

    // IGraphicObject, IGraphicObject2, IGraphicObject3
    void GetPosition(POINT3D* position);
    void GetWorldPosition(POINT3D* position);
    void SetPosition(POINT3D* position);
    void SetDirection(POINT3D* direction);
    void GetDirection(POINT3D* direction);
    void GetWorldDirection(POINT3D* direction);
    void Draw(LONG mode);
    void Rotate(float degrees);
    void SetRotationOffset(double degrees);
    void CanRotate(boolean* can);
    void GetTransform(double* matrix);
    void ReservedPoint(LONGARRAY* path, POINT3D* point);
    // Both reserved path methods.
    void ReservedPath(LONGARRAY* path);
    void GetOrientation(float* matrix);
    void SetDrawFlags(LONG flags);
    void Select(LONG mode);
    void DrawChildren(LONG mode);
    void SelectEx(LONG mode, LONG group);
    void SetGroupSelected(LONG group);

    // IMouseEvent3D, IMouseEvent3D2 (the first method of both: extra is 0 for the older one)
    void OnButtonDown(LONG flags, POINT* screen, POINT3D* hit, LONGARRAY* path, BSTR* action, LONG extra);
    void OnButtonUp(LONG flags, POINT3D* hit, BSTR* action);
    void OnMouseMove(LONG flags, POINT* screen, POINT3D* hit);
    void OnMoveEnd();
    void OnRightButtonDown(LONG flags, POINT3D* hit, LONGARRAY* path, BSTR* action);
    void OnButtonDblClk(LONG flags, POINT3D* hit);

    // IMenu
    void OnCommand(LONG command, BSTR* result);
    void GetMenu(LONG kind, pf::Menu** menu);
    void GetCommandBase(LONG* base);

    // IConnection
    void Notify(LONG code, IUnknown* other);
    void GetActivePart(LONG* part);
    void SetTerminalLink(IUnknown* partner, LONG partnerTerminal);
    void AttachTo(IUnknown* target, POINT3D* hit, LONGARRAY* path, BSTR* result);
    void RemoveLink(LONG kind, IUnknown* other);
    void PrepareDelete(BSTR* result);
    void GetActiveComponent(IUnknown** component);
    void GetActiveTerminalType(LONG* type);
    void CanConnect(IUnknown* other, LONGARRAY* path, LONG* result);
    void AcceptsTerminalType(LONG type, LONG* accepted);
    void DisconnectTerminal(LONG terminal);
    void DisconnectAll();
    void GetTerminalWorldPosition(LONG terminal, POINT3D* position);
    void GetTerminalWorldDirection(LONG terminal, POINT3D* direction);
    void GetTerminalPosition(LONG terminal, POINT3D* position);
    void GetTerminalDirection(LONG terminal, POINT3D* direction);

    // IConnection2
    void SnapToTerminal(IUnknown* target, LONGARRAY* path, POINT3D* hit, LONG* snapped);
    void GetFootprint(RECT4* rect);
    void GetBoundingRect(LONG code, RECT4* rect, LONG reserved);
    void FindChildrenInRect(LONG code, LONG left, LONG top, LONG right, LONG bottom, LONG* count,
                            IUnknown** first);
    void GetAngle(float* degrees);
    void GetDisplayAngle(float* degrees);
    void PrepareDeleteEx(LONG* mode, LONG* count, IUnknown*** list, BSTR* result);
    void DetachFromParent();
    void DetachWeakLinks();
    void UpdatePlacement();
    void RestoreConnections();
    void GetTerminalLink(IUnknown** partner, LONG* partnerTerminal, LONG* kind);
    void GetSharedEnd(IUnknown** component, LONG* end);

    // ISerialize
    void Serialize(pf::File* file, LONG loading);
    void CollectObjects(pf::File* file, LONG loading, LONG* count, IUnknown*** list);
    void AttachToParent(LONG reserved1, LONG reserved2, IUnknown* parent);
    void SelectMountingTerminal(LONG code, LONG* terminal, IUnknown* other);

    // ICalcul
    void GetTerminalNode(LONG kind, LONG terminal, LONG* node);
    void GetTerminalValue(LONG quantity, LONG terminal, double* value);
    void NumberNodes(LONG domain, LONG* nextNode);
    void ResetNodes(LONG domain, LONG* nextNode);
    void Evaluate(LONG domain, DOUBLEARRAY* x, KxMatrix* jacobian, DOUBLEARRAY* residual, LONG* iteration);
    void Integrate(LONG domain, DOUBLEARRAY* x, double dt, LONG* flags, boolean* changed);
    void SetModified(LONG domain, LONG flags);
    void BeginRebuild(LONG domain);
    void PropagateState(LONG domain, LONG* state, LONG terminal, LONG first);
    void GetTerminalState(LONG domain, LONG* state, LONG terminal);
    void AdjustTimeStep(LONG domain, DOUBLEARRAY* x, double* dt);
    void UpdateStates(LONG code, LONG* flags, boolean* changed);
    void CheckSolution(LONG domain, DOUBLEARRAY* x, LONG reserved, LONG* restart);

    // IProperties, answered by the modules that add it
    void ShowProperties(LONG reserved, LONG mode);

    // ICalculEMS, answered by the electrical modules and the wire (its SetModified is ICalcul's)
    void CollectChanges(LONG code, LONG* flags, boolean* changed);
    void AppendElements(DOUBLEARRAY* values);
    void AppendElementColumn(LONG column, DOUBLEARRAY* values);
    void SetElementResults(LONG column, DOUBLEARRAY* values);
    void AppendElementTypes(DOUBLEARRAY* types);
    void AppendNodeRows(KxMatrix* matrix);
    void SetResultTable(LONG rows, LONG code, LONG reserved, DOUBLEARRAY* a, DOUBLEARRAY* b, DOUBLEARRAY* c,
                        DOUBLEARRAY* d);
    void GetFirstElementIndex(LONG* index);
    void SetSharedValue(LONG value);
    void GetEMSFlag(LONG* flag);

    // IHighLightNode
    void HighlightNode(LONG node);
    void ClearHighlight();
    void HighlightNodeAt(LONGARRAY* path, LONG mode, LONG reserved);

    // IWire and IWire3. A returned component is its identity pointer without an added reference;
    // the terminal and linked values are in/out: what the operation leaves alone stays the caller's.
    void GetEndConnection(LONG end, IUnknown** component, LONG* terminal);
    void GetEndComponent(LONG end, IUnknown** component);
    void FindEndComponent(LONG end, IUnknown** component);
    void IsEndLinkedTo(LONG end, IUnknown* component, LONG* linked);
    void GetEndTarget(LONG end, IUnknown** component, LONG* terminal);
    void BeginEndDrag(LONG end, BSTR* action);
    void GetFirstEndComponent(IUnknown** component);

private:
    KxEquipment* m_equipment = nullptr;
};
