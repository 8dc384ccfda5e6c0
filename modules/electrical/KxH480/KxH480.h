// The magnetic proximity switch: a powered sensor clamped onto a cylinder's magnet slot, with one
// changeover contact on five banana jacks. While its "+" jack (2) is on a supply's "+" and its "-"
// jack (1) on the supply's "-", it sees the piston's magnet within 5 mm of its own place along the
// cylinder and then pulls its common (3) over from the NC jack (5) to the NO jack (4). It offers the
// cylinder switching points at the edges of that window, so that no time step carries the piston
// across it unseen.
//
// A powered switch taken off its cylinder sees nothing: its output drops while its slot terminal is
// unlinked, as it does when the supply is lost.
//
// The flags are written and read by the calculator's fluid worker and read by the state record on
// the user-interface thread: atomics.
#pragma once

#include "framework/electrical/KxModelElec.h"

#include <array>
#include <atomic>
#include <memory>

class KxJackMiniF;
class KxP8122;
class KxP8388;
class KxP8395;
class KxTerminalMagnetic;

class KxH480 : public KxModelElec {
public:
    static constexpr int jackCount = 5;
    static constexpr int minus = 1;
    static constexpr int plus = 2;
    static constexpr int common = 3;
    static constexpr int normallyOpen = 4;
    static constexpr int normallyClosed = 5;
    // The terminal that sits on the cylinder's magnet slot.
    static constexpr int slot = 6;
    // Half the window in which the piston is seen, mm.
    static constexpr double window = 5.0;

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxH480(KxEquipment* owner, int drawFlags);
    ~KxH480() override;

    // Mounting on a cylinder's magnet slot, with the slot terminal as the active part.
    void AttachToParent(int code, int parentTerminal, KxCOMObject& parent) override;
    int SelectMountingTerminal(int code, KxCOMObject& other) override;
    void Notify(int code, KxCOMObject& other) override;
    int GetActiveTerminalType() override;
    int AcceptsTerminalType(int type) override;
    // Terminal 0 stands for the slot terminal.
    void GetTerminalWorldPosition(int terminal, KxPoint3D& position) override;
    void GetTerminalWorldDirection(int terminal, KxPoint3D& direction) override;
    void GetTerminalPosition(int terminal, KxPoint3D& position) override;
    void GetTerminalDirection(int terminal, KxPoint3D& direction) override;
    // The switch turns with its cylinder only.
    int CanRotate() override;

    // Version 1, then the output and powered flags (1 or -1 each).
    void SerializeState(KxMemoryArchive& archive, bool storing) override;
    // Quantity 1: the next edge of the window in the direction of travel the preset gives.
    void GetTerminalValue(int quantity, int terminal, double& value) override;
    void DrawStaticParts(int mode) override;

    bool IsPowered() const { return m_powered.load(); }
    bool IsOn() const { return m_output.load(); }
    KxJackMiniF& GetJack(int terminal) const { return *m_jacks.at(static_cast<size_t>(terminal - 1)); }
    KxTerminalMagnetic& GetSlotTerminal() const { return *m_slot; }

protected:
    // The changeover contact as the output stands, then the supply's jacks as a load.
    int TerminalState(int terminal) override;
    // The supply rule and the sensing; an output change asks for another pass.
    void UpdateDevice(int& flags, bool& changed) override;

private:
    void LayOut();
    // Whether the cylinder on the slot has the piston in the window.
    bool Senses();
    // The window centre in the cylinder's piston coordinate, and the piston position, read from the
    // cylinder on the slot.
    struct Reading {
        double centre;
        double piston;
    };
    Reading Read();

    std::array<std::unique_ptr<KxJackMiniF>, jackCount> m_jacks;
    std::unique_ptr<KxTerminalMagnetic> m_slot;
    std::unique_ptr<KxP8395> m_block;
    std::unique_ptr<KxP8388> m_panel;
    std::unique_ptr<KxP8122> m_screw;
    std::atomic<bool> m_output{false};
    std::atomic<bool> m_powered{false};
};
