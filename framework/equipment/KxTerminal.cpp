#include "framework/equipment/KxTerminal.h"

#include "framework/graphics/KxLitDrawing.h"
#include "platform/changecount.h"

#include <bit>
#include <iterator>
#include <utility>

void KxTerminal::SetLink(const KxCOMObject& partner, int partnerTerminal) {
    KxCOMObject previous(partner);
    {
        std::lock_guard guard(m_lock);
        std::swap(previous, m_partner);
        m_partnerTerminal = partnerTerminal;
        PartnerChanged();
    }
    // The old partner is released outside the lock: its last release may destroy it.
}

int KxTerminal::Disconnect() {
    KxCOMObject partner;
    int partnerTerminal = 0;
    {
        std::lock_guard guard(m_lock);
        if (m_partner.GetUnknown() == nullptr) return 0;
        if (m_partnerTerminal == 0) return 1;
        partnerTerminal = std::exchange(m_partnerTerminal, 0);
        std::swap(partner, m_partner);
        PartnerChanged();
    }
    partner.DisconnectTerminal(partnerTerminal);
    return 1;
}

void KxTerminal::GetPartner(KxCOMObject& partner, int* partnerTerminal) const {
    std::lock_guard guard(m_lock);
    partner = m_partner;
    if (partnerTerminal) *partnerTerminal = m_partnerTerminal;
}

bool KxTerminal::GetPartnerCalcul(KxCalculHandle& partner, int* partnerTerminal) const {
    KxCalculHandle held;
    bool linked = false;
    int terminal = 0;
    if (IsLinked()) {
        std::lock_guard guard(m_lock);
        linked = m_partner.GetUnknown() != nullptr;
        terminal = m_partnerTerminal;
        held = m_partner.GetCalcul();
    }
    if (partnerTerminal) *partnerTerminal = terminal;
    // The old handle goes outside the lock: its release may be the partner's last.
    std::swap(partner, held);
    return linked;
}

void KxTerminal::PartnerChanged() {
    m_linked.store(m_partner.GetUnknown() != nullptr, std::memory_order_release);
    ForgetPartnerNodes();
    // Line states kept by the equipment follow the links.
    pf::CountSharedChange();
}

bool KxTerminal::SetLit(bool lit) {
    if (m_lit == lit) return false;
    m_lit = lit;
    return true;
}

void KxTerminal::Draw(int mode) {
    if (!m_lit) return KxSubPart::Draw(mode);
    kxlit::DrawLit([&] { KxSubPart::Draw(mode); });
}

namespace {

// The flow signs the ports answer (and the 0 a pressure look-up keeps), each kept as a code beside
// the node; any other value is not kept but asked again, so a kept answer is always the one asked.
constexpr double kKeptSigns[] = {0.0, 1.0, -1.0};

uint64_t KeptWord(int node, double sign) {
    for (uint64_t code = 0; code < std::size(kKeptSigns); ++code)
        if (std::bit_cast<uint64_t>(sign) == std::bit_cast<uint64_t>(kKeptSigns[code]))
            return static_cast<uint64_t>(static_cast<uint32_t>(node)) << 32 | (code + 1);
    return 0;
}

} // namespace

bool KxTerminal::GetKeptPartnerNode(int kind, int& node, double& sign) const {
    if (kind < 0 || kind >= kKeptKinds) return false;
    const uint64_t kept = m_kept[kind].load(std::memory_order_acquire);
    if (kept == 0) return false;
    node = static_cast<int>(static_cast<uint32_t>(kept >> 32));
    sign = kKeptSigns[(kept & 0xFFFFFFFFu) - 1];
    return true;
}

void KxTerminal::KeepPartnerNode(int kind, int node, double sign) const {
    if (kind < 0 || kind >= kKeptKinds || node < 0) return;
    m_kept[kind].store(KeptWord(node, sign), std::memory_order_release);
}

void KxTerminal::ForgetPartnerNodes() const {
    for (int kind = 0; kind < kKeptKinds; ++kind)
        m_kept[kind].store(0, std::memory_order_release);
}
