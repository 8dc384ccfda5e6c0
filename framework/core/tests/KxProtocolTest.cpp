// The protocol codes cross module boundaries and live in saved documents: every other test names
// them, so their values are held to the design here, once.
#include "framework/core/KxProtocol.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of the number table. The designed number is written out as a literal, so that a changed
// constant in the header meets a value that did not change with it.
struct Code {
    // Used only in the failure message.
    const char* name;
    // Holding every constant as an int lets one table and one loop serve them all. A few entries
    // are cast explicitly, because braces do not accept a narrowing conversion.
    int value;
    int designed;
};

// One row of the text table, built like Code: the constant as the header defines it against its
// spelling written out by hand.
struct Word {
    const char* name;
    // A std::string makes the comparison look at the characters. With a plain pointer on both
    // sides, EXPECT_EQ would compare addresses.
    std::string value;
    const char* designed;
};

// Numbers are not unique across the table: kxElectricalDomain and kxStateUpdateCode are both 4,
// and kxOpenState and kxIsolatedState are both 1. Each code is therefore held to its own number,
// and no check for duplicates is possible. A new code is covered only once it has a row here.
TEST(KxProtocolTest, EveryCodeHasItsDesignedValue) {
    // Each number is spelled out because the runs have gaps: kxFlowSignValue is 2 and
    // kxPressureValue 4, kxShaftSpeedValue is 7 and kxZoneLeftValue 11. Counting on from a
    // neighbour would give wrong values. The rows in hexadecimal are single bits, which can be
    // combined without colliding; 0x1 and 0x8 together make 9, the number of kxCircuitChanged.
    const Code codes[] = {
        {"kxHydraulicDomain", kxHydraulicDomain, 1},
        {"kxFluidDomain", kxFluidDomain, 3},
        {"kxElectricalDomain", kxElectricalDomain, 4},
        {"kxStateUpdateCode", kxStateUpdateCode, 4},
        {"kxDiscreteControlCode", kxDiscreteControlCode, 8},
        {"kxElectromechanicalCode", kxElectromechanicalCode, 16},
        {"kxRebuild", kxRebuild, 0x1},
        {"kxSolve", kxSolve, 0x2},
        {"kxStatePass", kxStatePass, 0x4},
        {"kxDiscretePass", kxDiscretePass, 0x8},
        {"kxSharedValue", kxSharedValue, 0x10},
        {"kxCircuitChanged", kxCircuitChanged, 9},
        {"kxFedState", kxFedState, 0},
        {"kxOpenState", kxOpenState, 1},
        {"kxIsolatedState", kxIsolatedState, 1},
        {"kxUnfedState", kxUnfedState, 2},
        {"kxClosedState", kxClosedState, 3},
        {"kxNoSupply", kxNoSupply, 0},
        {"kxLoadInput", kxLoadInput, 1},
        {"kxSupplyMinus", kxSupplyMinus, 2},
        {"kxSupplyPlus", kxSupplyPlus, 3},
        {"kxNoSwitchingPoint", static_cast<int>(kxNoSwitchingPoint), 999},
        {"kxPressureNode", kxPressureNode, 0},
        {"kxFlowNode", kxFlowNode, 1},
        {"kxLoadValue", kxLoadValue, 0},
        {"kxSwitchingPointValue", kxSwitchingPointValue, 1},
        {"kxFlowSignValue", kxFlowSignValue, 2},
        {"kxPressureValue", kxPressureValue, 4},
        {"kxFlowValue", kxFlowValue, 5},
        {"kxSpringRateValue", kxSpringRateValue, 6},
        {"kxShaftSpeedValue", kxShaftSpeedValue, 7},
        {"kxZoneLeftValue", kxZoneLeftValue, 11},
        {"kxZoneRightValue", kxZoneRightValue, 12},
        {"kxZoneBottomValue", kxZoneBottomValue, 13},
        {"kxZoneTopValue", kxZoneTopValue, 14},
        {"kxZoneComputedValue", kxZoneComputedValue, 15},
        {"kxRevolutionsValue", kxRevolutionsValue, 16},
        {"kxRodPositionValue", kxRodPositionValue, 17},
        {"kxMagnetReferenceValue", kxMagnetReferenceValue, 18},
        {"kxControlKeyFlag", kxControlKeyFlag, 8},
        {"kxNoTerminalType", kxNoTerminalType, 1},
        {"kxRodCouplingType", kxRodCouplingType, 4},
        {"kxLiftingCouplingType", kxLiftingCouplingType, 5},
        {"kxHydraulicPortType", kxHydraulicPortType, 6},
        {"kxFloorType", kxFloorType, 7},
        {"kxFlywheelType", kxFlywheelType, 14},
        {"kxBananaType", kxBananaType, 15},
        {"kxZoneMSideType", kxZoneMSideType, 17},
        {"kxZoneFSideType", kxZoneFSideType, 18},
        {"kxMagnetSlotType", kxMagnetSlotType, 19},
        {"kxChildLink", kxChildLink, 1},
        {"kxParentLink", kxParentLink, 2},
        {"kxWeakLink", kxWeakLink, 3},
        {"kxMountingCode", kxMountingCode, 16},
        {"kxSolverError", static_cast<int>(kxSolverError), 2},
        {"kxNotEnoughMemory", static_cast<int>(kxNotEnoughMemory), 1},
        {"kxTooManyVariables", static_cast<int>(kxTooManyVariables), 2},
        {"kxColorProperty", kxColorProperty, 1},
        {"kxHighlightAllNodes", kxHighlightAllNodes, 70},
        {"kxHighlightPickedNode", kxHighlightPickedNode, 71},
        {"kxEquipmentMenu", kxEquipmentMenu, 1},
        {"kxContextMenu", kxContextMenu, 2},
        {"kxInstrumentMenu", kxInstrumentMenu, 3},
        {"kxMainMenu", kxMainMenu, 7},
        {"kxWorkbenchWindow", kxWorkbenchWindow, 0},
        {"kxCloseUpWindow", kxCloseUpWindow, 1},
        {"kxMeterWindow", kxMeterWindow, 2},
        {"kxFrontPanelWindow", kxFrontPanelWindow, 3},
        {"kxDynamicCloseUpWindow", kxDynamicCloseUpWindow, 4},
        {"kxCloseUpViewKind", kxCloseUpViewKind, 1},
        {"kxMeterViewKind", kxMeterViewKind, 2},
        {"kxFrontPanelViewKind", kxFrontPanelViewKind, 3},
        {"kxDynamicCloseUpViewKind", kxDynamicCloseUpViewKind, 4},
        {"kxSnapshotStateAndPlacement", kxSnapshotStateAndPlacement, 1},
        {"kxSnapshotRememberedPlacement", kxSnapshotRememberedPlacement, 2},
        {"kxSnapshotPlacement", kxSnapshotPlacement, 3},
        {"kxSnapshotPlaced", kxSnapshotPlaced, 4},
        {"kxSnapshotRemember", kxSnapshotRemember, 5},
        {"kxSnapshotStateAndRememberedPlacement", kxSnapshotStateAndRememberedPlacement, 6},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run lists every code that is off. The
    // name has to be in the message, since a bare number such as 1 belongs to many rows.
    for (const Code& code : codes)
        EXPECT_EQ(code.value, code.designed) << code.name;
}

// The comparison is exact, including case and underscores, and a word cannot be derived from the
// name of its constant: kxLoadContextMenu is LOAD_CONTEXTMENU without a second underscore,
// kxLinkCreatedFromDialog ends in DLG, and kxNoToolTip is in mixed case.
TEST(KxProtocolTest, EveryWordIsSpelledAsDesigned) {
    // kxAttached and kxAttachedWire are strings of a single control character, with codes 4 and 8.
    // They are not the digits "4" and "8", and they are not readable when printed as they are.
    const Word words[] = {
        {"kxGraphicModified", kxGraphicModified, "GRAPHIC_MODIFIED"},
        {"kxCircuitModified", kxCircuitModified, "CIRCUIT_MODIFIED"},
        {"kxValuesModified", kxValuesModified, "VALUES_MODIFIED"},
        {"kxGraphicAndCircuitModified", kxGraphicAndCircuitModified, "GRAPHIC_AND_CIRCUIT_MODIFIED"},
        {"kxGraphicAndValuesModified", kxGraphicAndValuesModified, "GRAPHIC_AND_VALUES_MODIFIED"},
        {"kxPushingPart", kxPushingPart, "PUSHING_PART"},
        {"kxMoveablePart", kxMoveablePart, "MOVEABLE_PART"},
        {"kxCautionPart", kxCautionPart, "CAUTION_PART"},
        {"kxDeleteMe", kxDeleteMe, "DELETE_ME"},
        {"kxSelectComponent", kxSelectComponent, "SELECT_COMPONENT"},
        {"kxConnectionNotValid", kxConnectionNotValid, "CONNECTION_NOT_VALID"},
        {"kxLoadContextMenu", kxLoadContextMenu, "LOAD_CONTEXTMENU"},
        {"kxLinkCreated", kxLinkCreated, "LINK_CREATED"},
        {"kxChildConnect", kxChildConnect, "CHILD_CONNECT"},
        {"kxWeakConnect", kxWeakConnect, "WEAK_CONNECT"},
        {"kxDragHose", kxDragHose, "DRAG_HOSE"},
        {"kxLinkAlreadyConnected", kxLinkAlreadyConnected, "LINK_ALREADY_CONNECTED"},
        {"kxCreateOrMoveWire", kxCreateOrMoveWire, "CREATE_OR_MOVE_WIRE"},
        {"kxSelectOrMoveWire", kxSelectOrMoveWire, "SELECT_OR_MOVE_WIRE"},
        {"kxLinkCreatedFromDialog", kxLinkCreatedFromDialog, "LINK_CREATED_FROM_DLG"},
        {"kxConnectionCancelledFromDialog", kxConnectionCancelledFromDialog, "CONNECTION_CANCELLED_FROM_DLG"},
        {"kxSetSelectedObject", kxSetSelectedObject, "SET_SELECTED_OBJECT"},
        {"kxAttached", kxAttached, "\x04"},
        {"kxAttachedWire", kxAttachedWire, "\x08"},
        {"kxNoToolTip", kxNoToolTip, "No_ToolTip"},
    };
    // As with the numbers, a mismatch does not end the loop. The name matters most for the control
    // characters, which could not be told apart by their text in a message.
    for (const Word& word : words)
        EXPECT_EQ(word.value, word.designed) << word.name;
}

} // namespace
