#include "KxSimInstruments.h"

#include <cstring>

namespace {

struct Category {
    CATID id;
    const char* description;
};

// The categories of the acquisition units (hardware "DAM", simulated "SIM") and of the tools.
constexpr Category kComDam = {pf::MakeGuid("{F2B58CE7-54CF-11D3-B2F9-0080C8D7F9A2}"), "Quandrel KxDAM-COM Interface"};
constexpr Category kComSim = {pf::MakeGuid("{F2B58D6F-54CF-11D3-B2F9-0080C8D7F9A2}"), "Quandrel KxSIM-COM Interface"};
constexpr Category kEmsDam = {pf::MakeGuid("{F2B58D42-54CF-11D3-B2F9-0080C8D7F9A2}"), "Quandrel KxDAM-EMS Interface"};
constexpr Category kEmsSim = {pf::MakeGuid("{F2B58D6E-54CF-11D3-B2F9-0080C8D7F9A2}"), "Quandrel KxSIM-EMS Interface"};
constexpr Category kToolsSim = {pf::MakeGuid("{F2B58D4E-54CF-11D3-B2F9-0080C8D7F9A2}"),
                                "Quandrel KxSIM-TOOLS Interface"};
constexpr Category kCategories[] = {kComDam, kComSim, kEmsDam, kEmsSim, kToolsSim};

// The menu kinds of the three tools managers.
constexpr LONG kComMenu = 3;
constexpr LONG kToolsMenu = 4;
constexpr LONG kEmsMenu = 5;
// Outside the equipment catalogue's instrument commands nothing is started: the catalogue entries'
// command bases lie at the end of that range, where no menu of theirs reaches.
constexpr LONG kD723CatalogueCommand = 42598;
constexpr LONG kD733CatalogueCommand = 42599;

const std::vector<KxSimInstrument> kInstruments = {
    {"KxScopeEmsSim.1", pf::MakeGuid("{7A3E5B01-4C2D-4E8F-9A61-2B7C9D0E1F31}"), "Oscilloscope", "Oscilloscope",
     42701, kEmsMenu, "&Instruments", "&Oscilloscope", 42701, {kEmsSim.id}, 0xFF2060C0},
    {"KxScopeEmsDam.1", pf::MakeGuid("{7A3E5B02-4C2D-4E8F-9A61-2B7C9D0E1F31}"), "Oscilloscope", "Oscilloscope",
     42701, kEmsMenu, "&Instruments", "&Oscilloscope", 42701, {kEmsDam.id}, 0xFF2060C0},
    // The spectrum analyzer of the electromechanical course is found by the communications
    // categories too; its menu names the command the electromechanical manager gives it.
    {"KxSpectrumEmsSim.1", pf::MakeGuid("{7A3E5B03-4C2D-4E8F-9A61-2B7C9D0E1F31}"), "Spectrum Analyzer",
     "Analyseur de spectre", 42702, kEmsMenu, "&Instruments", "&Spectrum Analyzer", 42717,
     {kEmsSim.id, kComSim.id}, 0xFFC06020},
    {"KxSpectrumEmsDam.1", pf::MakeGuid("{7A3E5B04-4C2D-4E8F-9A61-2B7C9D0E1F31}"), "Spectrum Analyzer",
     "Analyseur de spectre", 42702, kEmsMenu, "&Instruments", "&Spectrum Analyzer", 42717,
     {kEmsDam.id, kComDam.id}, 0xFFC06020},
    {"KxCounterComSim.1", pf::MakeGuid("{7A3E5B05-4C2D-4E8F-9A61-2B7C9D0E1F31}"), "Frequency Counter",
     "Fr\u00e9quencem\u00e8tre", 42703, kComMenu, "&Instruments", "&Frequency Counter", 42703, {kComSim.id},
     0xFF20A040},
    {"KxCounterComDam.1", pf::MakeGuid("{7A3E5B06-4C2D-4E8F-9A61-2B7C9D0E1F31}"), "Frequency Counter",
     "Fr\u00e9quencem\u00e8tre", 42703, kComMenu, "&Instruments", "&Frequency Counter", 42703, {kComDam.id},
     0xFF20A040},
    {"KxDataTableSim", pf::MakeGuid("{7A3E5B07-4C2D-4E8F-9A61-2B7C9D0E1F31}"), "Data Table",
     "Table de donn\u00e9es", 42705, kToolsMenu, "&Tools", "&Data Table", 42705, {kToolsSim.id}, 0xFF8040A0,
     false, true},
    {"KxD723", pf::MakeGuid("{7A3E5B08-4C2D-4E8F-9A61-2B7C9D0E1F31}"), "Data Acquisition Interface",
     "Interface d'acquisition", kD723CatalogueCommand, 0, "", "", 0, {}, 0xFF606060, true},
    {"KxD733", pf::MakeGuid("{7A3E5B09-4C2D-4E8F-9A61-2B7C9D0E1F31}"), "Data Acquisition Interface",
     "Interface d'acquisition", kD733CatalogueCommand, 0, "", "", 0, {}, 0xFF606060, true},
};

} // namespace

std::span<const KxSimInstrument> KxSimInstruments() {
    return kInstruments;
}

std::vector<CATEGORYINFO> KxSimCategories(const KxSimInstrument& instrument) {
    std::vector<CATEGORYINFO> infos;
    for (const CATID& id : instrument.categories)
        for (const Category& category : kCategories) {
            if (category.id != id) continue;
            CATEGORYINFO info{id, 0x800, {}};
            std::strncpy(info.szDescription, category.description, sizeof info.szDescription - 1);
            infos.push_back(info);
        }
    return infos;
}
