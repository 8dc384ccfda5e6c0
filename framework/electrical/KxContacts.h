// The contact rule of the electrical network, for every equipment with jacks and contacts: the
// electrical devices (KxModelElec) and the hydraulic equipment that switches a contact, such as
// the pressure switch.
#pragma once

#include <span>

class KxEquipment;

namespace kxelec {

// One contact of an equipment: it joins terminals a and b (numbered from 1) while it is closed.
struct Contact {
    int a;
    int b;
    bool closed;
};

// What the jack of the terminal sees through its link: kxNoSupply when nothing is plugged in, or
// when the question came round to a wire that is already answering it.
int LinkState(const KxEquipment& equipment, int terminal);
// What the other terminal's jack sees when a closed contact joins the terminal to it, else
// kxNoSupply.
int ContactState(const KxEquipment& equipment, std::span<const Contact> contacts, int terminal);

} // namespace kxelec
