/*
 * Answers for a terminal with what the jack across a closed contact sees. Terminals count from 1,
 * GetTerminal from 0.
 */
#include "framework/electrical/KxContacts.h"

#include "framework/electrical/KxCoil.h"
#include "framework/equipment/KxEquipment.h"
#include "framework/equipment/KxTerminal.h"

namespace kxelec {

int LinkState(const KxEquipment& equipment, int terminal) {
    return KxJackState(*equipment.GetTerminal(terminal - 1));
}

int ContactState(const KxEquipment& equipment, std::span<const Contact> contacts, int terminal) {
    // The first closed match decides: with 1-2 open and 1-3 closed, terminal 1 answers what jack 3
    // sees.
    for (const Contact& contact : contacts) {
        if (!contact.closed) continue;
        if (contact.a == terminal) return LinkState(equipment, contact.b);
        if (contact.b == terminal) return LinkState(equipment, contact.a);
    }
    return kxNoSupply;
}

} // namespace kxelec
