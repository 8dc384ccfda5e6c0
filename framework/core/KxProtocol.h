// The codes that the equipment, the calculator and the workbench pass to each other through the
// component interfaces. Each number and each word has one name here, and every side reads it from
// here: the values are fixed by the interfaces, since modules built apart, the calculator and saved
// documents all depend on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Domain and pass codes: the first argument of the calculation calls.
// The fluid worker passes the fluid network's code; the hydraulic models and ports act when its
// hydraulic bit is set, and the fluid layer marks itself for renumbering on either of its two bits.
inline constexpr int kxHydraulicDomain = 1;
inline constexpr int kxFluidDomain = 3;
// The state questions of the electrical jacks (GetTerminalState), and the same code as the fluid
// worker's state passes (UpdateStates).
inline constexpr int kxElectricalDomain = 4;
inline constexpr int kxStateUpdateCode = kxElectricalDomain;
// The change collection of the discrete-control and of the electromechanical worker (CollectChanges).
inline constexpr int kxDiscreteControlCode = 8;
inline constexpr int kxElectromechanicalCode = 16;

// The flags word of the calculation calls: the components OR what they need into it, and it is also
// the word of modification flags an equipment keeps until the calculator collects it.
inline constexpr int32_t kxRebuild = 0x1; // renumber the fluid network and rebuild the system
inline constexpr int32_t kxSolve = 0x2;   // solve again
inline constexpr int32_t kxStatePass = 0x4;
inline constexpr int32_t kxDiscretePass = 0x8; // the discrete-control network changed: iterate
inline constexpr int32_t kxSharedValue = 0x10; // ask for the electromechanical shared value
// What a change of the circuit asks for: both networks are rebuilt.
inline constexpr int32_t kxCircuitChanged = kxRebuild | kxDiscretePass;

// States that a fluid propagation carries and that GetTerminalState answers for a hydraulic line.
inline constexpr int kxFedState = 0; // a power unit feeds the line
// An open unlinked port; also the mark of a fluid model that no source reached since the rebuild
// began, and the state the fluid worker starts every propagation with.
inline constexpr int kxOpenState = 1;
inline constexpr int kxIsolatedState = kxOpenState;
// What the equipment base hands to its children, and a hose's state until a source reaches it.
inline constexpr int kxUnfedState = 2;
inline constexpr int kxClosedState = 3; // a closed dead end

// States that GetTerminalState answers for an electrical terminal. They are ordered: where terminals
// meet on a wire, the wire answers the greatest that any of its other ends sees.
inline constexpr int kxNoSupply = 0;    // nothing reaches the terminal
inline constexpr int kxLoadInput = 1;   // the input of a coil, lamp or sensor, and no source
inline constexpr int kxSupplyMinus = 2; // joined to a supply's "-"
inline constexpr int kxSupplyPlus = 3;  // joined to a switched-on supply's "+"

// Node kinds of GetTerminalNode: a hydraulic port's pressure (junction) node and the flow (branch)
// variable through it.
inline constexpr int kxPressureNode = 0;
inline constexpr int kxFlowNode = 1;

// Terminal value slots: the quantity of GetTerminalValue.
inline constexpr int kxLoadValue = 0;           // a force or load offered to a rod, in newtons
inline constexpr int kxSwitchingPointValue = 1; // a sensor coupling zone's switching-point query
// The answer to a switching-point query of a component that has no switching point.
inline constexpr double kxNoSwitchingPoint = 999.0;
inline constexpr int kxFlowSignValue = 2;   // × the flow variable = the flow leaving at the port
inline constexpr int kxPressureValue = 4;   // a port's pressure from the last solution
inline constexpr int kxFlowValue = 5;       // a port's flow from the last solution
inline constexpr int kxSpringRateValue = 6; // N/mm
inline constexpr int kxShaftSpeedValue = 7; // r/min
// The rectangle of a virtual coupling zone in its owner's frame, and whether it was worked out.
inline constexpr int kxZoneLeftValue = 11;
inline constexpr int kxZoneRightValue = 12;
inline constexpr int kxZoneBottomValue = 13;
inline constexpr int kxZoneTopValue = 14;
inline constexpr int kxZoneComputedValue = 15;
inline constexpr int kxRevolutionsValue = 16;     // turned in the last step
inline constexpr int kxRodPositionValue = 17;     // mm: 0 retracted, 101.6 extended
inline constexpr int kxMagnetReferenceValue = 18; // a cylinder's magnet reference offset

// The mouse flags a part receives with a button event: the control key was held.
inline constexpr int kxControlKeyFlag = 0x8;
// The flags a component led by the mouse receives with its place (OnMouseMove): the place is taken,
// a drop there would be refused; it shows so until the next move.
inline constexpr int kxPlaceTakenFlag = 0x1000;

// Connector and terminal types. A component without an active terminal reports the first.
inline constexpr int kxNoTerminalType = 1;
inline constexpr int kxRodCouplingType = 4;
inline constexpr int kxLiftingCouplingType = 5;
inline constexpr int kxHydraulicPortType = 6;
inline constexpr int kxFloorType = 7; // a component that accepts it may stand free on the floor
inline constexpr int kxFlywheelType = 14;
inline constexpr int kxBananaType = 15;
// The two sides of a virtual coupling zone: an M side offers 17 and asks for 18, an F side the reverse.
inline constexpr int kxZoneMSideType = 17;
inline constexpr int kxZoneFSideType = 18;
inline constexpr int kxMagnetSlotType = 19;

// Link codes: Notify tells the receiver what the other component becomes to it, RemoveLink which
// of its links to drop. Notify also takes terminal types as codes.
inline constexpr int kxChildLink = 1;
inline constexpr int kxParentLink = 2;
inline constexpr int kxWeakLink = 3;
// The code of the virtual mounting terminals: SelectMountingTerminal, the rectangle covered on the
// carrier and the search of the children under it.
inline constexpr int kxMountingCode = 16;

// The property id of SetProperty that sets a line's colour index.
inline constexpr int kxColorProperty = 1;

// Node highlighting: the code every component receives when highlighting starts, and the one the
// picked part receives (also the code a Set Color click passes to ApplyDefaultProperties).
inline constexpr int kxHighlightAllNodes = 70;
inline constexpr int kxHighlightPickedNode = 71;

// Menu kinds of GetMenu and SetMenuId.
inline constexpr int kxEquipmentMenu = 1;  // merged into the workbench's "Equipment" menu
inline constexpr int kxContextMenu = 2;    // shown on a right click on the component
inline constexpr int kxInstrumentMenu = 3; // merged as a tools menu
inline constexpr int kxMainMenu = 7;       // merged into the workbench's menu bar

// Window kinds: the last argument of a button press.
inline constexpr int kxWorkbenchWindow = 0;
inline constexpr int kxCloseUpWindow = 1;
inline constexpr int kxMeterWindow = 2;
inline constexpr int kxFrontPanelWindow = 3;
inline constexpr int kxDynamicCloseUpWindow = 4;

// Close-up record kinds of SetCloseUpViews and GetCloseUpViewByKind: a window asks for the record
// of its own window kind. The dynamic close-up's kind replaces the first record as well.
inline constexpr int kxCloseUpViewKind = kxCloseUpWindow;
inline constexpr int kxMeterViewKind = kxMeterWindow;
inline constexpr int kxFrontPanelViewKind = kxFrontPanelWindow;
inline constexpr int kxDynamicCloseUpViewKind = kxDynamicCloseUpWindow;

// Kinds of the undo snapshots of SaveState and RestoreState.
inline constexpr int kxSnapshotStateAndPlacement = 1;           // deleting
inline constexpr int kxSnapshotRememberedPlacement = 2;         // moving
inline constexpr int kxSnapshotPlacement = 3;                   // rotating
inline constexpr int kxSnapshotPlaced = 4;                      // placing: state and placement
inline constexpr int kxSnapshotRemember = 5;                    // remembers, writes nothing
inline constexpr int kxSnapshotStateAndRememberedPlacement = 6; // deleting during a drag

// The calculator's error broadcast ("KX_KXSCALC_ERROR"): the word of a solver error, then what went
// wrong; any other value is the solver library's own error code.
inline constexpr uintptr_t kxSolverError = 2;
inline constexpr intptr_t kxNotEnoughMemory = 1;
inline constexpr intptr_t kxTooManyVariables = 2;

// Notification words passed between sub-parts, equipment and views. The first five concern the
// equipment only, which consumes them.
inline constexpr char kxGraphicModified[] = "GRAPHIC_MODIFIED";
inline constexpr char kxCircuitModified[] = "CIRCUIT_MODIFIED";
inline constexpr char kxValuesModified[] = "VALUES_MODIFIED";
inline constexpr char kxGraphicAndCircuitModified[] = "GRAPHIC_AND_CIRCUIT_MODIFIED";
inline constexpr char kxGraphicAndValuesModified[] = "GRAPHIC_AND_VALUES_MODIFIED";
inline constexpr char kxPushingPart[] = "PUSHING_PART";
inline constexpr char kxMoveablePart[] = "MOVEABLE_PART";
inline constexpr char kxCautionPart[] = "CAUTION_PART";
inline constexpr char kxDeleteMe[] = "DELETE_ME";
inline constexpr char kxSelectComponent[] = "SELECT_COMPONENT";
inline constexpr char kxConnectionNotValid[] = "CONNECTION_NOT_VALID";
inline constexpr char kxLoadContextMenu[] = "LOAD_CONTEXTMENU";
inline constexpr char kxLinkCreated[] = "LINK_CREATED";
inline constexpr char kxChildConnect[] = "CHILD_CONNECT";
inline constexpr char kxWeakConnect[] = "WEAK_CONNECT";
// A part's press that opened its setting window and changed nothing: the bench stays as it was.
inline constexpr char kxOpenedWindow[] = "OPENED_WINDOW";
// The lines' words.
inline constexpr char kxDragHose[] = "DRAG_HOSE";
inline constexpr char kxLinkAlreadyConnected[] = "LINK_ALREADY_CONNECTED";
inline constexpr char kxCreateOrMoveWire[] = "CREATE_OR_MOVE_WIRE";
inline constexpr char kxSelectOrMoveWire[] = "SELECT_OR_MOVE_WIRE";
// Words no component of this system answers, which the views still understand.
inline constexpr char kxLinkCreatedFromDialog[] = "LINK_CREATED_FROM_DLG";
inline constexpr char kxConnectionCancelledFromDialog[] = "CONNECTION_CANCELLED_FROM_DLG";
// A press that selects a part elsewhere in the tree: the word, a separator, then the index path.
inline constexpr char kxSetSelectedObject[] = "SET_SELECTED_OBJECT";
// The answers of a successful AttachTo: one character of code 4, or of code 8 for a wire's end.
inline constexpr char kxAttached[] = "\x04";
inline constexpr char kxAttachedWire[] = "\x08";
// The tooltip text of a part that has none.
inline constexpr char kxNoToolTip[] = "No_ToolTip";

// The equipment a body's tooltip answer ("Relay - H468\n1") names, as tips and the status bar name
// it: its title without the model code, then its number ("Relay 1"); empty for no tip of its own.
inline std::string kxEquipmentName(const std::string& answer) {
    const size_t lineEnd = answer.find('\n');
    if (answer == kxNoToolTip || lineEnd == std::string::npos) return {};
    std::string title = answer.substr(0, lineEnd);
    if (const size_t code = title.find(" - "); code != std::string::npos) title.erase(code);
    const std::string number = answer.substr(lineEnd + 1);
    return number.empty() ? title : title + " " + number;
}
