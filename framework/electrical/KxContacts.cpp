#include "framework/electrical/KxContacts.h"

#include "framework/equipment/KxEquipment.h"
#include "framework/parts/KxTerminal.h"

namespace kxelec {

// The answer is preset, so that a wire already answering higher up in the same question, which
// returns without writing, adds nothing.
int LinkState(const KxEquipment& equipment, int terminal) {
    int state = kxNoSupply;
    equipment.GetTerminal(terminal - 1)->GetLinkState(state);
    return state;
}

int ContactState(const KxEquipment& equipment, std::span<const Contact> contacts, int terminal) {
    for (const Contact& contact : contacts) {
        if (!contact.closed) continue;
        if (contact.a == terminal) return LinkState(equipment, contact.b);
        if (contact.b == terminal) return LinkState(equipment, contact.a);
    }
    return kxNoSupply;
}

} // namespace kxelec
