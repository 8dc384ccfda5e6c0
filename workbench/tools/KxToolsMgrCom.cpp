/*
 * Feeds the shared tool procedures with the communications tools: list, command handling, toolbar
 * choice and name mapping. BuildToolList turns the system ids into entries of kind 1, kind 8 or
 * visual tours, and it has to run first, because commands and the saved-bar test work from those
 * entries. A command found in the list opens a tour or goes to OpenInstrument. The name mappings
 * follow the mode that the base class took from the first system id.
 */
#include "workbench/tools/KxToolsMgrCom.h"

#include "contracts/KxCategories.h"
#include "workbench/QuorIds.h"
#include "workbench/app/QuorApp.h"

namespace {

constexpr char kDamServer[] = "KxD733AcqDam";
constexpr char kDigitalTourKey[] = "Pexal-DCOM Visual Tour";
constexpr char kAnalogTourKey[] = "Pexal-ACOM Visual Tour";
constexpr LONG kMenuKind = 3;
// The electromechanical spectrum analyzer registers in these categories too; its command base is
// 42702 and its own manager offers it under 42717, so this one never offers either.
constexpr UINT kSpectrumBase = 42702;
constexpr char kEmsSpectrum[] = "KxSpectrumEmsSim.1";

// Each id here also needs its case in BuildToolList and OnToolCommand; without the first, the tour
// gets no entry and its command does nothing.
const std::vector<KxToolsMgr::BuiltInTool> kBuiltIns = {
    {ID_TOOL_DCOM_TOUR, IDR_DCOM_TOUR_MENU, KxToolsMgr::kToolsMenuOption, IDB_TELECOM_TOUR,
     IDS_DCOM_TOUR_TIP},
    {ID_TOOL_ACOM_TOUR, IDR_ACOM_TOUR_MENU, KxToolsMgr::kToolsMenuOption, IDB_TELECOM_TOUR,
     IDS_TELECOM_TOUR_TIP},
};

const std::vector<KxToolsMgr::ToolBarText> kBars = {
    {ID_BAR_COM_INSTRUMENTS, IDS_COM_INSTRUMENTS_TITLE, IDS_COM_INSTRUMENTS_MENU},
    {ID_BAR_COM_TOOLS, IDS_COM_TOOLS_TITLE, IDS_COM_TOOLS_MENU},
};

} // namespace

void KxToolsMgrCom::BuildToolList() {
    SetToolbarRegistryKey();
    for (UINT id : GetSystemIds()) {
        switch (id) {
        case 1:
            AddCategoryTools(CATID_KxDamCom, 1, kDamServer);
            break;
        case 8:
            AddCategoryTools(CATID_KxSimCom, 8, kD733AcqSim);
            break;
        case ID_TOOL_DCOM_TOUR:
            AddVisualTour(id, kDigitalTourKey);
            break;
        case ID_TOOL_ACOM_TOUR:
            AddVisualTour(id, kAnalogTourKey);
            break;
        default:
            break;
        }
    }
}

void KxToolsMgrCom::OnToolCommand(UINT id) {
    const KxDamData* entry = FindTool(id);
    if (!entry) return;
    if (id == ID_TOOL_DCOM_TOUR)
        StartVisualTour(kDigitalTourKey, "DT");
    else if (id == ID_TOOL_ACOM_TOUR)
        StartVisualTour(kAnalogTourKey, "TT");
    else
        OpenInstrument(*entry);
}

const std::vector<KxToolsMgr::BuiltInTool>& KxToolsMgrCom::BuiltInTools() const {
    return kBuiltIns;
}

const std::vector<KxToolsMgr::ToolBarText>& KxToolsMgrCom::ToolBarTexts() const {
    return kBars;
}

int KxToolsMgrCom::InstrumentMenuKind() const {
    return kMenuKind;
}

bool KxToolsMgrCom::OfferedCommand(const KxDamData& entry, UINT commandBase, UINT& command) const {
    command = commandBase;
    // Base 42702 is refused only from KxSpectrumEmsSim.1, so KxSpectrumComSim.1 with the same base
    // keeps 42702. The command is written even on refusal; the caller must test the result.
    return !((commandBase == kSpectrumBase && entry.progId == kEmsSpectrum) ||
             commandBase == ID_TOOL_EMS_SPECTRUM);
}

UINT KxToolsMgrCom::ToolBarOf(const KxDamData& entry) const {
    return entry.kind == 1 || entry.kind == 8 ? ID_BAR_COM_INSTRUMENTS : ID_BAR_COM_TOOLS;
}

bool KxToolsMgrCom::DiscardsSavedBar(UINT barId) const {
    // An empty list also passes the second test, so asking before BuildToolList would discard the
    // saved layout.
    return barId == ID_BAR_COM_INSTRUMENTS &&
           (QuorApp::LookUpProgID(kDamServer) < 0 || (!HasToolOfKind(1) && !HasToolOfKind(8)));
}

std::string KxToolsMgrCom::ConvertSourceV1(const std::string& source) const {
    return UnitSourceV1(source, "KxD733");
}

// First match wins.
std::string KxToolsMgrCom::ConvertProgIdV1(const std::string& progId) const {
    // Each count is its prefix's length. In mode 6 "KxTRMS.1" becomes "KxTRMSDam.1", in any other
    // mode "KxTRMSSim.1".
    return MapByPrefix(progId, {{"KxFcounter", 10, "KxFcounterDam.1", "KxFcounterSim.1"},
                                {"KxTRMS", 6, "KxTRMSDam.1", "KxTRMSSim.1"},
                                {"KxScopeCom", 10, "KxScopeComDam.1", "KxScopeComSim.1"},
                                {"KxSpectrum", 10, "KxSpectrumComDam.1", "KxSpectrumComSim.1"}});
}
