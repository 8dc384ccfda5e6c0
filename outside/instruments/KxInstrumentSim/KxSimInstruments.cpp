#include "KxSimInstruments.h"

#include "contracts/KxCategories.h"

namespace {

// The categories of the acquisition units (hardware "DAM", simulated "SIM") and of the tools.
constexpr KxCategory kCategories[] = {kKxDamComCategory, kKxSimComCategory, kKxDamEmsCategory,
                                      kKxSimEmsCategory, kKxSimToolsCategory};

// The menu kinds of the three tools managers.
constexpr LONG kComMenu = 3;
constexpr LONG kToolsMenu = 4;
constexpr LONG kEmsMenu = 5;
// The catalogue entries' command bases lie at the end of the catalogue's instrument commands: the
// catalogue takes them for instruments, which leave the undo on, and no menu of theirs carries them.
constexpr LONG kD723CatalogueCommand = 42598;
constexpr LONG kD733CatalogueCommand = 42599;

// An instrument as one variant serves it: its ProgID, class and categories.
KxSimInstrument Variant(KxSimInstrument instrument, const char* progId, const CLSID& clsid,
                        std::vector<CATID> categories) {
    instrument.progId = progId;
    instrument.clsid = clsid;
    instrument.categories = std::move(categories);
    return instrument;
}

// The instruments, each with its name in both languages, command base, menu kind, menu and item,
// and picture colour.
const KxSimInstrument kScope = {"",    {},       "Oscilloscope", "Oscilloscope",
                                42701, kEmsMenu, "&Instruments", "&Oscilloscope",
                                42701, {},       0xFF2060C0};
// The spectrum analyzer of the electromechanical course is found by the communications categories
// too; its menu names the command the electromechanical manager gives it.
const KxSimInstrument kSpectrum = {"",    {},       "Spectrum Analyzer", "Analyseur de spectre",
                                   42702, kEmsMenu, "&Instruments",      "&Spectrum Analyzer",
                                   42717, {},       0xFFC06020};
const KxSimInstrument kCounter = {"",    {},       "Frequency Counter", "Fr\u00e9quencem\u00e8tre",
                                  42703, kComMenu, "&Instruments",      "&Frequency Counter",
                                  42703, {},       0xFF20A040};
const KxSimInstrument kDataTable = {"",    {},         "Data Table", "Table de donn\u00e9es",
                                    42705, kToolsMenu, "&Tools",     "&Data Table",
                                    42705, {},         0xFF8040A0,   false,
                                    true};
// The communications instruments that a data-acquisition settings file opens by their ProgIDs
// alone: found by no category, so that no manager lists them.
const KxSimInstrument kComScope = {"", {}, "Oscilloscope", "Oscilloscope", 0, 0, "", "", 0, {}, 0xFF2060C0};
const KxSimInstrument kComSpectrum = {"", {}, "Spectrum Analyzer", "Analyseur de spectre", 0, 0, "", "",
                                      0,  {}, 0xFFC06020};
const KxSimInstrument kFrequencyCounter = {
    "", {}, "Frequency Counter", "Fr\u00e9quencem\u00e8tre", 0, 0, "", "", 0, {}, 0xFF20A040};
const KxSimInstrument kTrueRms = {"", {}, "True RMS Meter", "Voltm\u00e8tre efficace vrai", 0, 0, "", "",
                                  0,  {}, 0xFF40A0A0};
const KxSimInstrument kAcquisitionUnit = {
    "", {}, "Data Acquisition Interface", "Interface d'acquisition", 0, 0, "", "", 0, {}, 0xFF606060, true};

KxSimInstrument CatalogueEntry(const char* progId, const CLSID& clsid, LONG commandBase) {
    KxSimInstrument entry = Variant(kAcquisitionUnit, progId, clsid, {});
    entry.commandBase = commandBase;
    return entry;
}

const std::vector<KxSimInstrument> kInstruments = {
    Variant(kScope, "KxScopeEmsSim.1", pf::MakeGuid("{7A3E5B01-4C2D-4E8F-9A61-2B7C9D0E1F31}"),
            {CATID_KxSimEms}),
    Variant(kScope, "KxScopeEmsDam.1", pf::MakeGuid("{7A3E5B02-4C2D-4E8F-9A61-2B7C9D0E1F31}"),
            {CATID_KxDamEms}),
    Variant(kSpectrum, "KxSpectrumEmsSim.1", pf::MakeGuid("{7A3E5B03-4C2D-4E8F-9A61-2B7C9D0E1F31}"),
            {CATID_KxSimEms, CATID_KxSimCom}),
    Variant(kSpectrum, "KxSpectrumEmsDam.1", pf::MakeGuid("{7A3E5B04-4C2D-4E8F-9A61-2B7C9D0E1F31}"),
            {CATID_KxDamEms, CATID_KxDamCom}),
    Variant(kCounter, "KxCounterComSim.1", pf::MakeGuid("{7A3E5B05-4C2D-4E8F-9A61-2B7C9D0E1F31}"),
            {CATID_KxSimCom}),
    Variant(kCounter, "KxCounterComDam.1", pf::MakeGuid("{7A3E5B06-4C2D-4E8F-9A61-2B7C9D0E1F31}"),
            {CATID_KxDamCom}),
    Variant(kDataTable, "KxDataTableSim", pf::MakeGuid("{7A3E5B07-4C2D-4E8F-9A61-2B7C9D0E1F31}"),
            {CATID_KxSimTools}),
    Variant(kComScope, "KxScopeCom", pf::MakeGuid("{7A3E5B0A-4C2D-4E8F-9A61-2B7C9D0E1F31}"), {}),
    Variant(kComSpectrum, "KxSpectrum", pf::MakeGuid("{7A3E5B0B-4C2D-4E8F-9A61-2B7C9D0E1F31}"), {}),
    Variant(kFrequencyCounter, "KxFcounter", pf::MakeGuid("{7A3E5B0C-4C2D-4E8F-9A61-2B7C9D0E1F31}"), {}),
    Variant(kTrueRms, "KxTRMS", pf::MakeGuid("{7A3E5B0D-4C2D-4E8F-9A61-2B7C9D0E1F31}"), {}),
    Variant(kDataTable, "KxDataTable", pf::MakeGuid("{7A3E5B0E-4C2D-4E8F-9A61-2B7C9D0E1F31}"), {}),
    CatalogueEntry("KxD723", pf::MakeGuid("{7A3E5B08-4C2D-4E8F-9A61-2B7C9D0E1F31}"), kD723CatalogueCommand),
    CatalogueEntry("KxD733", pf::MakeGuid("{7A3E5B09-4C2D-4E8F-9A61-2B7C9D0E1F31}"), kD733CatalogueCommand),
};

} // namespace

std::span<const KxSimInstrument> KxSimInstruments() {
    return kInstruments;
}

std::vector<CATEGORYINFO> KxSimCategories(const KxSimInstrument& instrument) {
    std::vector<CATEGORYINFO> infos;
    for (const CATID& id : instrument.categories)
        for (const KxCategory& category : kCategories)
            if (category.id == id) infos.push_back(KxCategoryInfo(category));
    return infos;
}
