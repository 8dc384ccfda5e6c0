// The pilot-lamp station: two pilot lamps, each between a pair of banana jacks. A lamp lights while
// one of its jacks is on a supply's "+" and the other on its "-", either way round. Every jack is a
// load: the station has no contact, so two lamps wired in series stay dark.
//
// The lamps are switched by the calculator's fluid worker and drawn by the user interface: each
// lamp's state is an atomic, and a change rebuilds the display lists and asks for a refresh.
#pragma once

#include "framework/electrical/KxModelElec.h"

#include <array>
#include <memory>

class KxJackMiniF;
class KxLamp2;
class KxP8339;
class KxP8754;

class KxH474 : public KxModelElec {
public:
    static constexpr int jackCount = 4;
    // Lamp 1 is the lower lamp, fed by jacks 3 and 4; lamp 2 the upper, fed by jacks 1 and 2.
    enum Lamp { lowerLamp, upperLamp, lampCount };

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxH474(KxEquipment* owner, int drawFlags);
    ~KxH474() override;

    // Version 1, then lamp 1's and lamp 2's state.
    void SerializeState(KxMemoryArchive& archive, bool storing) override;
    void DrawStaticParts(int mode) override;

    KxLamp2& GetLamp(Lamp lamp) const { return *m_lamps.at(lamp); }
    KxJackMiniF& GetJack(int terminal) const { return *m_jacks.at(static_cast<size_t>(terminal - 1)); }

protected:
    // A load at every terminal.
    int TerminalState(int) override { return kxLoadInput; }
    // The lamp rule for each lamp; no other device sees a lamp, so no pass more is asked for.
    void UpdateDevice(int& flags, bool& changed) override;

private:
    void LayOut();

    std::array<std::unique_ptr<KxJackMiniF>, jackCount> m_jacks;
    std::array<std::unique_ptr<KxLamp2>, lampCount> m_lamps;
    std::unique_ptr<KxP8339> m_panel;
    std::unique_ptr<KxP8754> m_plate;
};
