/*
 * Connects the base model's calls to the hooks that a device fills in. A state query goes through
 * GetTerminalState to TerminalState, where a device can ask across its contacts with ContactState
 * or LinkState. A settling pass goes through UpdateStates to UpdateDevice, where IsPowered and
 * IsLit can read the inputs. Terminals are numbered from 1 here but from 0 in the base class, so 1
 * is subtracted wherever a jack is fetched or set.
 */
#include "framework/electrical/KxModelElec.h"
#include "framework/graphics/KxDrawModes.h"

#include <string>

#include "framework/electrical/KxCoil.h"
#include "framework/electrical/KxFrontPanel.h"
#include "framework/parts/KxJackMiniF.h"

// The header repeats the panel and jack-face ids as plain numbers, 129 and 7000, because it only
// forward-declares those classes; the build stops here if either copy drifts.
static_assert(KxModelElec::UsesDeviceIds(KxFrontPanel::kPictureBitmap, KxModelElec::kElecCatalogueBitmap,
                                         KxJackMiniF::kFaceBitmap, KxModelElec::kElecEquipmentMenu,
                                         KxModelElec::kElecContextMenu));

namespace {

// The pass in which the modules load their textures again.

} // namespace

KxModelElec::KxModelElec(KxGraphicObject* owner) : KxModel(owner) {}

// The model is given a bare pointer, so the caller must keep the returned jack alive for as long
// as the terminal is in use.
std::unique_ptr<KxJackMiniF> KxModelElec::AddJack(int terminal, int nameId, int drawFlags) {
    auto jack = std::make_unique<KxJackMiniF>(this, drawFlags);
    jack->SetNameId(nameId);
    SetTerminal(terminal - 1, jack.get());
    return jack;
}

void KxModelElec::GetBitmap(KxBitmap& bitmap) {
    bitmap.LoadBitmap(kElecCatalogueBitmap);
}

void KxModelElec::Draw(int mode) {
    // The upload comes before the base class draws, so the picture is ready for the first frame.
    if (m_frontPanel && (mode == kTextureMode || !m_frontPanel->IsPrepared())) m_frontPanel->Prepare();
    KxModel::Draw(mode);
}

void KxModelElec::GetTerminalValue(int quantity, int terminal, double& value) {
    switch (quantity) {
    case kxSwitchingPointValue:
        value = kxNoSwitchingPoint;
        return;
    case kxRevolutionsValue:
        value = 0.0;
        return;
    default:
        KxModel::GetTerminalValue(quantity, terminal, value);
    }
}

void KxModelElec::GetTerminalState(int domain, int& state, int terminal) {
    if (domain != kxElectricalDomain) return;
    state = TerminalState(terminal);
}

void KxModelElec::UpdateStates(int code, int& flags, bool& changed) {
    KxModel::UpdateStates(code, flags, changed);
    if (code != kxStateUpdateCode) return;
    UpdateDevice(flags, changed);
}

int KxModelElec::LinkState(int terminal) const {
    return kxelec::LinkState(*this, terminal);
}

bool KxModelElec::IsLinked(int terminal) const {
    return GetTerminal(terminal - 1)->IsLinked();
}

int KxModelElec::ContactState(std::span<const Contact> contacts, int terminal) const {
    return kxelec::ContactState(*this, contacts, terminal);
}

bool KxModelElec::IsPowered(int plus, int minus) const {
    return KxIsPowered(*GetTerminal(plus - 1), *GetTerminal(minus - 1));
}

bool KxModelElec::IsLit(int first, int second) const {
    if (!IsLinked(first) || !IsLinked(second)) return false;
    const int a = LinkState(first);
    const int b = LinkState(second);
    return (a == kxSupplyPlus && b == kxSupplyMinus) || (a == kxSupplyMinus && b == kxSupplyPlus);
}

void KxModelElec::GetTerminalName(int terminal, std::string& name) {
    KxModel::GetTerminalName(terminal, name);
    AppendJackNumber(terminal, name);
}

void KxModelElec::GetToolTipText(KxUIntArray path, std::string& text) {
    // The part is the path's second name, whatever the pick found inside it.
    const int part = path.size() >= 2 ? static_cast<int>(path[1]) : 0;
    KxModel::GetToolTipText(path, text);
    AppendJackNumber(part, text);
}

void KxModelElec::AppendJackNumber(int terminal, std::string& text) const {
    // The part comes from a pick path and need not be a jack; 0, from a short path, and parts
    // beyond the terminals leave the text unchanged.
    if (terminal < 1 || terminal > GetTerminalCount()) return;
    if (const int number = JackNumber(terminal)) text += " " + std::to_string(number);
}

void KxModelElec::ChangedOnScreen(bool& changed, bool refresh) {
    SetGraphicModified();
    if (refresh) changed = true;
}
