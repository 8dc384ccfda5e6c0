// The DC power supply, the one source of the electrical circuits: its "+" jack is joined to the
// supply while its power switch is on, its "-" jack always. It answers from its switch alone and
// never asks its jacks, so a supply whose jacks are wired to each other still answers both.
//
// The switch is clicked on the user-interface thread and read under its own lock by the calculator's
// fluid worker.
#pragma once

#include "framework/electrical/KxModelElec.h"

#include <memory>

class KxJackMiniF;
class KxP8332;
class KxP8761;
class KxSwitch1;

class KxH459 : public KxModelElec {
public:
    enum Terminal { plusTerminal = 1, minusTerminal = 2 };

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxH459(KxEquipment* owner, int drawFlags);
    ~KxH459() override;

    // Version 1, then the switch's own record.
    void SerializeState(KxMemoryArchive& archive, bool storing) override;
    void DrawStaticParts(int mode) override;

    KxSwitch1& GetPowerSwitch() const { return *m_powerSwitch; }
    KxJackMiniF& GetJack(int terminal) const;

protected:
    // "+": the supply's while switched on, else nothing; every other terminal: the supply's "-".
    int TerminalState(int terminal) override;

private:
    void LayOut();
    void StoreState(KxMemoryArchive& archive);
    void LoadState(KxMemoryArchive& archive);

    std::unique_ptr<KxJackMiniF> m_plus;
    std::unique_ptr<KxJackMiniF> m_minus;
    std::unique_ptr<KxSwitch1> m_powerSwitch;
    std::unique_ptr<KxP8332> m_panel;
    std::unique_ptr<KxP8761> m_plate;
};
