// The instruments the stand-in program serves: for each ProgID its name, its menu as the main
// program merges it, the command its menu starts from and the component categories it is found by.
// A simulated ("Sim") and an acquisition ("Dam") variant of one instrument differ only in ProgID,
// class and categories.
#pragma once

#include "platform/categories.h"

#include <span>
#include <vector>

struct KxSimInstrument {
    const char* progId;
    CLSID clsid;
    const char* name;
    // The name in French, the one other language the stand-ins speak.
    const char* frenchName;
    LONG commandBase;
    // The menu kind the instrument answers with a menu (3, 4 or 5), 0 for none.
    LONG menuKind;
    const char* menuTitle;
    const char* itemText;
    UINT itemId;
    std::vector<CATID> categories;
    // The picture's colour, 0xAARRGGBB.
    uint32_t colour;
    // Catalogue entries are no instruments: they answer no IInstrument2 and show no window.
    bool catalogueEntry = false;
    bool dataTable = false;
};

std::span<const KxSimInstrument> KxSimInstruments();
// The categories an instrument names, with their descriptions.
std::vector<CATEGORYINFO> KxSimCategories(const KxSimInstrument& instrument);
// The catalogue keys the program creates beside its registration: the entries of the catalogue
// entries among its classes.
inline constexpr char kCatalogueKey[] = "Software\\Quandrel\\Pexal\\Components\\";
