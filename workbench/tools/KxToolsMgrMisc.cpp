/*
 * Turns a list of system ids into the entries of the tools bar and routes their commands: the
 * calculator and the two tours are started here, and any other listed tool is opened as an
 * instrument. BuildToolList must run before OnToolCommand can do anything but return, since a
 * tool's command is looked up in the list it builds. Recording a row and asking whether the
 * document may close both attach to a data table that is already running and never start one.
 */
#include "workbench/tools/KxToolsMgrMisc.h"

#include "contracts/KxCategories.h"
#include "contracts/KxInstrumentInterfaces.h"
#include "framework/com/KxCoObject.h"
#include "framework/com/KxInterface.h"
#include "framework/core/KxException.h"
#include "platform/text.h"
#include "workbench/QuorIds.h"
#include "workbench/frames/KxToolBarEx.h"

#include <QImage>

namespace {

constexpr char kCalculatorName[] = "Calculator";
constexpr char kHydraulicsTourKey[] = "Pexal-HYD Visual Tour";
constexpr char kPneumaticsTourKey[] = "Pexal-PNEU Visual Tour";
constexpr char kDataTable[] = "KxDataTableSim";
constexpr LONG kMiscMenuKind = 4;

const std::vector<KxToolsMgr::BuiltInTool> kMiscBuiltIns = {
    {ID_TOOL_CALCULATOR, IDR_CALCULATOR_MENU, KxToolsMgr::kToolsMenuOption, IDB_CALCULATOR,
     IDS_CALCULATOR_TIP},
    {ID_TOOL_HYD_TOUR, IDR_HYD_TOUR_MENU, KxToolsMgr::kToolsMenuOption, 0, 0},
    {ID_TOOL_PNEU_TOUR, IDR_PNEU_TOUR_MENU, KxToolsMgr::kToolsMenuOption, 0, 0},
};

const std::vector<KxToolsMgr::ToolBarText> kMiscBars = {
    {ID_BAR_TOOLS, IDS_TOOLS_TITLE, IDS_TOOLS_MENU},
};

} // namespace

// The ids serve two purposes: some choose a category of registered programs, while those of the
// calculator and the tours are also the command ids of their entries. An id with no case adds
// nothing.
void KxToolsMgrMisc::BuildToolList() {
    SetToolbarRegistryKey();
    for (UINT id : GetSystemIds()) {
        switch (id) {
        case 1:
            AddCategoryTools(CATID_KxDamTools, 6, {});
            break;
        case 2:
            AddCategoryTools(CATID_KxSimTools, 7, {});
            break;
        case kDataTableCommand:
            AddCategoryTools(CATID_KxTools, 2, {});
            break;
        case ID_TOOL_CALCULATOR:
            AddTool({kCalculatorName, {}, id, 2, {}, 0});
            break;
        case ID_TOOL_HYD_TOUR:
            AddVisualTour(id, kHydraulicsTourKey);
            break;
        case ID_TOOL_PNEU_TOUR:
            AddVisualTour(id, kPneumaticsTourKey);
            break;
        default:
            break;
        }
    }
}

void KxToolsMgrMisc::OnToolCommand(UINT id) {
    // The record command must be taken before the lookup: it is no entry of the list, so FindTool
    // would find nothing and the command would be lost.
    if (id == kRecordData) return RecordData();
    const KxDamData* entry = FindTool(id);
    // This also stops the calculator and the tours when their id was not among the system ids.
    if (!entry) return;
    switch (id) {
    case ID_TOOL_CALCULATOR:
        m_calculator.Launch();
        return;
    case ID_TOOL_HYD_TOUR:
        StartVisualTour(kHydraulicsTourKey, "HT");
        return;
    case ID_TOOL_PNEU_TOUR:
        StartVisualTour(kPneumaticsTourKey, "PT");
        return;
    default:
        OpenInstrument(*entry);
    }
}

void KxToolsMgrMisc::RecordData() {
    const KxDamData* table = FindTool(kDataTableCommand);
    if (!table || !IsObjectActive(table->progId.c_str())) return;
    KxCoObject running(table->progId.c_str(), 1);
    KxInterface<IKxDataTable, IID_IKxDataTable> recorder(running);
    recorder->Activate();
}

bool KxToolsMgrMisc::IsDataTableBusy() const {
    std::string progId;
    // There is no early exit, so the last matching id decides: ids 1 then 42705 ask "KxDataTable",
    // not "KxDataTableDam".
    for (UINT id : GetSystemIds()) {
        if (id == 1) progId = "KxDataTableDam";
        if (id == 2) progId = kDataTable;
        if (id == kDataTableCommand) progId = "KxDataTable";
    }
    if (progId.empty() || !IsObjectActive(progId.c_str())) return false;
    KxCoObject running(progId.c_str(), 1);
    KxInterface<IKxDataTable, IID_IKxDataTable> table(running);
    // The answer is split as an HRESULT, facility in bits 16 to 28 and code in the low 16. The
    // mask 0x1FFF drops the severity bit, so 0x800407D0 and 0x000407D0 both give facility 4 and
    // code 2000, which means busy.
    const auto code = static_cast<uint32_t>(table->QueryClose());
    constexpr uint32_t kFacility = 4;
    constexpr uint32_t kBusy = 2000;
    return ((code >> 16) & 0x1FFF) == kFacility && (code & 0xFFFF) == kBusy;
}

BOOL KxToolsMgrMisc::OnCmdMsg(UINT id) {
    if (id != kRecordData) return KxToolsMgr::OnCmdMsg(id);
    try {
        // A data table that fails while recording must not break command handling: the exception
        // is dropped and the command still counts as handled.
        OnRecordData();
    } catch (KxException* exception) {
        exception->Delete();
    }
    return TRUE;
}

bool KxToolsMgrMisc::OnUpdateCommand(UINT id, bool& enabled, int& checked) {
    if (id != kRecordData) return KxToolsMgr::OnUpdateCommand(id, enabled, checked);
    enabled = IsObjectActive(kDataTable) != FALSE;
    return true;
}

const std::vector<KxToolsMgr::BuiltInTool>& KxToolsMgrMisc::BuiltInTools() const {
    return kMiscBuiltIns;
}

const std::vector<KxToolsMgr::ToolBarText>& KxToolsMgrMisc::ToolBarTexts() const {
    return kMiscBars;
}

int KxToolsMgrMisc::InstrumentMenuKind() const {
    return kMiscMenuKind;
}

UINT KxToolsMgrMisc::ToolBarOf(const KxDamData&) const {
    return ID_BAR_TOOLS;
}

// The data table's button is followed by its "Record Data" button.
void KxToolsMgrMisc::AfterButton(KxToolBarEx& bar, const KxDamData& entry) {
    if (entry.commandId != kDataTableCommand) return;
    bar.AddButton(kRecordData, pf::LoadText(IDS_RECORD_DATA_TIP), LoadPicture(IDB_RECORD_DATA),
                  LoadPicture(IDB_RECORD_DATA_DISABLED));
}

UINT KxToolsMgrMisc::ExtraButtonTip(UINT commandId) const {
    return commandId == kRecordData ? IDS_RECORD_DATA_TIP : 0;
}

bool KxToolsMgrMisc::DiscardsSavedBar(UINT barId) const {
    return barId == ID_BAR_TOOLS && !HasToolOfKind(2);
}

// ReadTools calls this for version 1 sections and entries. The match is exact, suffix included, so
// "KxDataTableSim.1" and other names pass through unchanged.
std::string KxToolsMgrMisc::ConvertProgIdV1(const std::string& progId) const {
    return progId == "KxDataTable.1" || progId == "KxDataTableDam.1" ? "KxDataTableSim.1" : progId;
}
