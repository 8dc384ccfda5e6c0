// The relay: one coil and three changeover contacts on eleven banana jacks. The coil is energised
// while its "+" jack (3) is on a supply's "+" and its "-" jack (6) on the supply's "-"; each common
// (1, 2, 9) is joined to its normally-closed jack (5, 4, 10) while the coil is not energised and to
// its normally-open jack (7, 8, 11) while it is. The coil's jacks answer as a load whatever the
// contacts do. The relay has no control of its own: it changes only in the settling passes.
//
// The energised flag is written and read by the calculator's fluid worker and read by the state
// record on the user-interface thread: an atomic.
#pragma once

#include "framework/electrical/KxModelElec.h"

#include <array>
#include <atomic>
#include <memory>

class KxJackMiniF;
class KxP8353;
class KxP8360;
class KxP8479;
class KxP8740;

class KxH468 : public KxModelElec {
public:
    static constexpr int jackCount = 11;
    static constexpr int coilPlus = 3;
    static constexpr int coilMinus = 6;

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxH468(KxEquipment* owner, int drawFlags);
    ~KxH468() override;

    // Version 1, then the energised flag (1 or -1).
    void SerializeState(KxMemoryArchive& archive, bool storing) override;
    void DrawStaticParts(int mode) override;

    bool IsEnergised() const { return m_energised.load(); }
    KxJackMiniF& GetJack(int terminal) const { return *m_jacks.at(static_cast<size_t>(terminal - 1)); }

protected:
    // The contacts as the coil stands, then the coil's jacks as a load.
    int TerminalState(int terminal) override;
    // A contact's jack: its contact set (1 to 3), so the three commons, NC and NO jacks tell apart.
    int JackNumber(int terminal) const override;
    // The coil rule; a change asks for another pass, since other devices see the contacts.
    void UpdateDevice(int& flags, bool& changed) override;

private:
    void LayOut();

    std::array<std::unique_ptr<KxJackMiniF>, jackCount> m_jacks;
    std::unique_ptr<KxP8353> m_cover;
    std::unique_ptr<KxP8479> m_base;
    std::unique_ptr<KxP8740> m_plate;
    std::unique_ptr<KxP8360> m_body;
    std::atomic<bool> m_energised{false};
};
