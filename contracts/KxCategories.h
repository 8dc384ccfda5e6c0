// The component categories the program, its tools, the instruments and the equipment modules are
// listed in, with the descriptions their registrations store.
#pragma once

#include "platform/categories.h"

#include <cstring>

struct KxCategory {
    CATID id;
    const char* description;
};

// The system's neutral locale, under which a category's description is stored.
inline constexpr LCID kKxCategoryLocale = 0x800;

// Equipment modules; the main program lists its members, and a document names only classes of it.
// The program registers it under the language packs' description.
inline constexpr CATID CATID_EquipmentModule = pf::MakeGuid("{F2B58D0B-54CF-11D3-B2F9-0080C8D7F9A2}");
// The acquisition units (hardware "DAM", simulated "SIM") of the COM and EMS tools menus.
inline constexpr CATID CATID_KxDamCom = pf::MakeGuid("{F2B58CE7-54CF-11D3-B2F9-0080C8D7F9A2}");
inline constexpr CATID CATID_KxSimCom = pf::MakeGuid("{F2B58D6F-54CF-11D3-B2F9-0080C8D7F9A2}");
inline constexpr CATID CATID_KxDamEms = pf::MakeGuid("{F2B58D42-54CF-11D3-B2F9-0080C8D7F9A2}");
inline constexpr CATID CATID_KxSimEms = pf::MakeGuid("{F2B58D6E-54CF-11D3-B2F9-0080C8D7F9A2}");
// The tools of the hardware units, of the simulated ones and the program's own.
inline constexpr CATID CATID_KxDamTools = pf::MakeGuid("{F2B58D4C-54CF-11D3-B2F9-0080C8D7F9A2}");
inline constexpr CATID CATID_KxSimTools = pf::MakeGuid("{F2B58D4E-54CF-11D3-B2F9-0080C8D7F9A2}");
inline constexpr CATID CATID_KxTools = pf::MakeGuid("{F2B58CEF-54CF-11D3-B2F9-0080C8D7F9A2}");
// The stopwatch.
inline constexpr CATID CATID_KxStopWatch = pf::MakeGuid("{F2B58D71-54CF-11D3-B2F9-0080C8D7F9A2}");

inline constexpr KxCategory kKxDamComCategory{CATID_KxDamCom, "Quandrel KxDAM-COM Interface"};
inline constexpr KxCategory kKxSimComCategory{CATID_KxSimCom, "Quandrel KxSIM-COM Interface"};
inline constexpr KxCategory kKxDamEmsCategory{CATID_KxDamEms, "Quandrel KxDAM-EMS Interface"};
inline constexpr KxCategory kKxSimEmsCategory{CATID_KxSimEms, "Quandrel KxSIM-EMS Interface"};
inline constexpr KxCategory kKxSimToolsCategory{CATID_KxSimTools, "Quandrel KxSIM-TOOLS Interface"};
inline constexpr KxCategory kKxToolsCategory{CATID_KxTools, "Quandrel TOOLS Interface"};
inline constexpr KxCategory kKxLanguageCategory{CATID_EquipmentModule, "Quandrel Language Interface"};
inline constexpr KxCategory kKxStopWatchCategory{CATID_KxStopWatch, "Quandrel Stopwatch Interface"};

// The record a category registers with: its description cut to the record's room, under the
// neutral locale.
inline CATEGORYINFO KxCategoryInfo(const KxCategory& category) {
    CATEGORYINFO info{category.id, kKxCategoryLocale, {}};
    std::strncpy(info.szDescription, category.description, sizeof info.szDescription - 1);
    return info;
}
