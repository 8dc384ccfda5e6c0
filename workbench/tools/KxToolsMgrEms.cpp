/*
 * Feeds the shared tool procedures with the electromechanical tools, which come in three sorts:
 * instrument programs of kinds 3 and 5, a visual tour, and dialogs that live in a separate
 * library. BuildToolList creates the library's loader and fills the list from the system ids, so
 * it must run before any command is handled. OnToolCommand then sends a listed command to the
 * tour, to the loader with the main window's handle, or to OpenInstrument. The other overrides
 * choose menus, toolbars and commands by an entry's kind or ProgID.
 */
#include "workbench/tools/KxToolsMgrEms.h"

#include "contracts/KxCategories.h"
#include "platform/text.h"
#include "workbench/QuorIds.h"
#include "workbench/app/KxDLLLoader.h"
#include "workbench/app/QuorApp.h"

#include <QWidget>

namespace {

constexpr char kEmsDamServer[] = "KxD723AcqDam";
constexpr char kTourKey[] = "Pexal-EMS Visual Tour";
constexpr char kTourStem[] = "ET";
constexpr char kAnalogOutputName[] = "Analog Output";
constexpr LONG kEmsMenuKind = 5;
constexpr UINT kEmsSpectrumBase = 42702;

// The four settings dialogs have neither picture nor tooltip, so they appear in the settings menu
// without a button. Their ids must also stand in kSettings, or BuildToolList makes no entry for
// them.
const std::vector<KxToolsMgr::BuiltInTool> kEmsBuiltIns = {
    {ID_TOOL_EMS_TOUR, IDR_EMS_TOUR_MENU, KxToolsMgr::kToolsMenuOption, IDB_EMS_TOUR, IDS_EMS_TOUR_TIP},
    {ID_TOOL_ANALOG_OUTPUTS, IDR_ANALOG_OUTPUTS_MENU, KxToolsMgr::kToolsMenuOption, IDB_ANALOG_OUTPUTS,
     IDS_ANALOG_OUTPUTS_TIP},
    {ID_AUX_INPUT_SETTINGS, IDR_ANALOG_INPUT_SETTINGS_MENU, KxToolsMgr::kSettingsMenuOption, 0, 0},
    {ID_TOOL_ANALOG_OUTPUT_SETTINGS, IDR_ANALOG_OUTPUT_SETTINGS_MENU, KxToolsMgr::kSettingsMenuOption, 0, 0},
    {ID_TOOL_INPUT_RANGES, IDR_INPUT_RANGES_MENU, KxToolsMgr::kSettingsMenuOption, 0, 0},
    {ID_TOOL_OFFSETS, IDR_OFFSETS_MENU, KxToolsMgr::kSettingsMenuOption, 0, 0},
};

const std::vector<KxToolsMgr::ToolBarText> kEmsBars = {
    {ID_BAR_EMS_INSTRUMENTS, IDS_EMS_INSTRUMENTS_TITLE, IDS_EMS_INSTRUMENTS_MENU},
    {ID_BAR_EMS_TOOLS, IDS_EMS_TOOLS_TITLE, IDS_EMS_TOOLS_MENU},
};

// The settings dialogs' entries, named by strings that only a language library supplies.
struct SettingsEntry {
    UINT commandId;
    UINT nameId;
};
constexpr SettingsEntry kSettings[] = {
    {ID_AUX_INPUT_SETTINGS, IDS_ANALOG_INPUT_SETTINGS_NAME},
    {ID_TOOL_ANALOG_OUTPUT_SETTINGS, IDS_ANALOG_OUTPUT_SETTINGS_NAME},
    {ID_TOOL_INPUT_RANGES, IDS_INPUT_RANGES_NAME},
    {ID_TOOL_OFFSETS, IDS_OFFSETS_NAME},
};

// Gives 0 when the application or its main window does not exist, so the dialogs are then started
// without an owner handle.
int MainWindowValue() {
    const QuorApp* app = QuorGetApp();
    QWidget* window = app ? app->GetMainWnd() : nullptr;
    return window ? static_cast<int>(window->winId()) : 0;
}

} // namespace

KxToolsMgrEms::KxToolsMgrEms(const std::vector<UINT>& systemIds) : KxToolsMgr(systemIds) {}

// Destroying m_loader needs the complete loader type, which is known here. As a member of the
// derived class it is gone before the base destructor closes the running tools.
KxToolsMgrEms::~KxToolsMgrEms() = default;

void KxToolsMgrEms::BuildToolList() {
    SetToolbarRegistryKey();
    // A repeated call keeps the existing loader. Its path is needed before the loop, since the
    // dialog entries are added only if that file exists.
    if (!m_loader) m_loader = std::make_unique<KxEmsDlgDllLoader>();
    const std::string library = m_loader->GetPath();
    for (UINT id : GetSystemIds()) {
        switch (id) {
        case 3:
            AddCategoryTools(CATID_KxDamEms, 3, kEmsDamServer);
            break;
        case 5:
            AddCategoryTools(CATID_KxSimEms, 5, kD723AcqSim);
            break;
        case ID_TOOL_EMS_TOUR:
            AddVisualTour(id, kTourKey);
            break;
        case ID_TOOL_ANALOG_OUTPUTS:
            AddToolIfFileExists(library, kAnalogOutputName, id, 2);
            break;
        default:
            // Ids without a case of their own end up here; one that is not in kSettings either is
            // passed over silently.
            for (const SettingsEntry& settings : kSettings)
                if (settings.commandId == id)
                    AddToolIfFileExists(library, pf::LoadText(settings.nameId), id, 4);
            break;
        }
    }
}

void KxToolsMgrEms::OnToolCommand(UINT id) {
    const KxDamData* entry = FindTool(id);
    // This test also guards the uses of m_loader below: BuildToolList creates the loader before it
    // adds any dialog entry, so a dialog command that is found has a loader.
    if (!entry) return;
    switch (id) {
    case ID_TOOL_EMS_TOUR:
        StartVisualTour(kTourKey, kTourStem);
        return;
    case ID_TOOL_ANALOG_OUTPUTS:
        m_loader->StartAnalogOutputDlg(MainWindowValue());
        return;
    case ID_AUX_INPUT_SETTINGS:
        m_loader->StartAnalogInputSettings(MainWindowValue());
        return;
    case ID_TOOL_ANALOG_OUTPUT_SETTINGS:
        m_loader->StartAnalogOutputSettings(MainWindowValue());
        return;
    case ID_TOOL_INPUT_RANGES:
        m_loader->StartInterfaceDlg(MainWindowValue());
        return;
    case ID_TOOL_OFFSETS:
        m_loader->StartOffsetsDlg(MainWindowValue());
        return;
    default:
        OpenInstrument(*entry);
    }
}

// Before BuildToolList there is no loader and the letter is dropped, not kept for later. The cast
// stops a letter above 127 from turning negative where char is signed.
void KxToolsMgrEms::UpdateAnalogOutputLanguage(char letter) {
    if (m_loader) m_loader->UpdateLanguage(static_cast<unsigned char>(letter));
}

const std::vector<KxToolsMgr::BuiltInTool>& KxToolsMgrEms::BuiltInTools() const {
    return kEmsBuiltIns;
}

const std::vector<KxToolsMgr::ToolBarText>& KxToolsMgrEms::ToolBarTexts() const {
    return kEmsBars;
}

bool KxToolsMgrEms::BuildsInstrumentMenu(const KxDamData& entry) const {
    return entry.kind == 3 || entry.kind == 5;
}

int KxToolsMgrEms::InstrumentMenuKind() const {
    return kEmsMenuKind;
}

// The spectrum analyzer of this course is offered under a command of its own.
bool KxToolsMgrEms::OfferedCommand(const KxDamData& entry, UINT commandBase, UINT& command) const {
    command = commandBase;
    // Other bases pass unchanged. With base 42702, KxSpectrumEmsDam.1 gets ID_TOOL_EMS_SPECTRUM,
    // while KxSpectrumComSim.1 is refused and leaves 42702 in command. The names are compared
    // whole, version suffix included.
    if (commandBase != kEmsSpectrumBase) return true;
    if (entry.progId != "KxSpectrumEmsSim.1" && entry.progId != "KxSpectrumEmsDam.1") return false;
    command = ID_TOOL_EMS_SPECTRUM;
    return true;
}

UINT KxToolsMgrEms::ToolBarOf(const KxDamData& entry) const {
    return entry.kind == 3 || entry.kind == 5 ? ID_BAR_EMS_INSTRUMENTS : ID_BAR_EMS_TOOLS;
}

bool KxToolsMgrEms::DiscardsSavedBar(UINT barId) const {
    if (barId == ID_BAR_EMS_INSTRUMENTS)
        return QuorApp::LookUpProgID(kEmsDamServer) < 0 || (!HasToolOfKind(3) && !HasToolOfKind(5));
    // Only the analog-output entry has kind 2 in this list; the tour, with kind -1, does not keep
    // the tools bar.
    return barId == ID_BAR_EMS_TOOLS && !HasToolOfKind(2);
}

std::string KxToolsMgrEms::ConvertSourceV1(const std::string& source) const {
    return UnitSourceV1(source, "KxD723");
}

// First match wins.
std::string KxToolsMgrEms::ConvertProgIdV1(const std::string& progId) const {
    // No prefix here begins another, so the order has no effect yet; a longer variant of one of
    // them would have to stand before it. "KxSpectrum" covers every spectrum name: in mode 6 even
    // "KxSpectrumComSim.1" becomes "KxSpectrumEmsDam.1".
    return MapByPrefix(progId, {{"KxHarmonic", 10, "KxHarmonicDam.1", "KxHarmonicSim.1"},
                                {"KxPhasor", 8, "KxPhasorEmsDam.1", "KxPhasorEmsSim.1"},
                                {"KxScopeEms", 10, "KxScopeEmsDam.1", "KxScopeEmsSim.1"},
                                {"KxSpectrum", 10, "KxSpectrumEmsDam.1", "KxSpectrumEmsSim.1"},
                                {"KxMetering", 10, "KxMeteringDam.1", "KxMeteringSim.1"}});
}
