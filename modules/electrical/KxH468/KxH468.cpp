/*
 * Reduces the relay to one atomic flag: UpdateDevice sets it from the supply on the coil's two
 * jacks, and TerminalState turns it into closed and open jack pairs when another device asks. The
 * pairs and the set numbers in the jack names come from the same table, kChangeovers. Saving and
 * loading carry the flag alone.
 */
#include "KxH468.h"
#include "KxH468Ids.h"
#include "KxH468Parts.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/meter/KxMeterView.h"
#include "framework/parts/KxJackMiniF.h"

#include <iterator>

static_assert(KxModelElec::UsesDeviceIds(IDB_PANEL, IDB_CATALOGUE, IDB_JACK_FACE, IDR_EQUIPMENT_MENU,
                                         IDR_CONTEXT_MENU));

namespace {

constexpr KxEquipment::Declaration kDeclaration{
    .modelName = "KxH468",
    .commandBase = ID_RELAY,
    .titleId = IDS_TITLE,
    .equipmentMenu = IDR_EQUIPMENT_MENU,
    .contextMenu = IDR_CONTEXT_MENU,
    .footprint = {-60, 55, 60, -65},
};

constexpr int32_t kStateVersion = 1;
constexpr int32_t kTrue = 1;
constexpr int32_t kFalse = -1;
// By terminal: commons 1, 2 and 9, NC 4, 5 and 10, NO 7, 8 and 11, the coil 3 and 6.
constexpr int kJackNames[KxH468::jackCount] = {IDS_COMMON_TERMINAL, IDS_COMMON_TERMINAL, IDS_COIL_PLUS,
                                               IDS_NC_TERMINAL,     IDS_NC_TERMINAL,     IDS_COIL_MINUS,
                                               IDS_NO_TERMINAL,     IDS_NO_TERMINAL,     IDS_COMMON_TERMINAL,
                                               IDS_NC_TERMINAL,     IDS_NO_TERMINAL};

// Each common with its NC and its NO jack.
struct Changeover {
    int common;
    int nc;
    int no;
};
// A row's place gives its set number: jack 4 stands in the second row, so it is numbered 2.
constexpr Changeover kChangeovers[] = {{1, 5, 7}, {2, 4, 8}, {9, 10, 11}};

// The number of the contact set a jack belongs to, 0 for the coil's jacks and other parts.
int ContactSetOf(int terminal) {
    for (size_t i = 0; i < std::size(kChangeovers); ++i) {
        const Changeover& set = kChangeovers[i];
        if (terminal == set.common || terminal == set.nc || terminal == set.no) return static_cast<int>(i) + 1;
    }
    return 0;
}

KxCloseParam CloseUpView() {
    return KxMakeCloseParam(KxPoint3D(0.0, -0.15, 0.35, 0.0), KxPoint3D(0.0, 0.0, 45.0, 1.0), 450, 1.0, 250,
                            250);
}

} // namespace

KxH468::KxH468(KxEquipment* owner, int drawFlags)
    : KxModelElec(owner), m_cover(std::make_unique<KxP8353>(this, drawFlags)),
      m_base(std::make_unique<KxP8479>(this, drawFlags)), m_plate(std::make_unique<KxP8740>(this, drawFlags)),
      m_body(std::make_unique<KxP8360>(this, drawFlags)) {
    m_drawFlags = drawFlags;
    for (int i = 0; i < jackCount; ++i)
        m_jacks[static_cast<size_t>(i)] = AddJack(i + 1, kJackNames[i], drawFlags);
    SetFrontPanel(m_cover.get());
    // LayOut dereferences each jack and fixed part, so it must follow the loop that fills m_jacks.
    LayOut();
    Declare(kDeclaration);
    SetCloseUpView(kxCloseUpViewKind, CloseUpView());
}

KxH468::~KxH468() = default;

int KxH468::TerminalState(int terminal) {
    if (terminal == coilPlus || terminal == coilMinus) return kxLoadInput;
    // One load serves the whole answer; loading again per pair could catch a change midway and
    // show a common joined to both jacks or to neither.
    const bool energised = m_energised.load();
    std::array<Contact, 2 * std::size(kChangeovers)> contacts{};
    size_t i = 0;
    for (const Changeover& changeover : kChangeovers) {
        // Energised, the row {1, 5, 7} opens 1-5 and closes 1-7: terminal 1 then reads jack 7's
        // plug and terminal 5 finds no supply.
        contacts[i++] = {changeover.common, changeover.nc, !energised};
        contacts[i++] = {changeover.common, changeover.no, energised};
    }
    return ContactState(contacts, terminal);
}

void KxH468::UpdateDevice(int& flags, bool&) {
    const bool energised = IsPowered(coilPlus, coilMinus);
    // The exchange stores the new state and returns the old one in a single step. A steady coil
    // asks for nothing, which lets the passes come to rest.
    if (m_energised.exchange(energised) != energised) ChangedForOthers(flags);
}

int KxH468::JackNumber(int terminal) const {
    return ContactSetOf(terminal);
}

void KxH468::SerializeState(KxMemoryArchive& archive, bool storing) {
    if (storing) {
        archive.WriteInt(kStateVersion).WriteInt(m_energised.load() ? kTrue : kFalse);
        return;
    }
    int32_t version = 0;
    archive.ReadInt(version);
    // Thrown before the flag is touched, so a refused record leaves the relay as it was.
    if (version != kStateVersion) throw "Unknown file format!";
    int32_t energised = kFalse;
    archive.ReadInt(energised);
    // Only 1 loads as energised; -1, 0 and 2 all load as not energised.
    m_energised.store(energised == kTrue);
}
