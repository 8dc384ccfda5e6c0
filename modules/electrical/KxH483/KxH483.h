// The photoelectric switch: a powered light-beam sensor with one changeover contact on five banana
// jacks, placed in front of a cylinder's rod or of the hydraulic motor; the placement links its
// sensing zone (6) to that target's. While its "+" jack (2) is on a supply's "+" and its "-" jack (5)
// on the supply's "-", it sees a cylinder's rod once the rod's end has come within 10 mm of its beam,
// and the motor at all times; seeing, it pulls its common (4) over from the NC jack (3) to the NO jack
// (1), lights its LED and passes the motor's turns on to a counter wired to its output. It offers the
// cylinder switching points just beyond the beam, so that no step carries the rod across it unseen.
//
// The flags are written and read by the calculator's fluid worker and read by the state record and
// the drawing on the user-interface thread: atomics.
#pragma once

#include "framework/electrical/KxModelElec.h"

#include <array>
#include <atomic>
#include <memory>

class KxJackMiniF;
class KxMiniLed;
class KxOpticalSensor;
class KxP8409;
class KxP8719;
class KxTerminalVirtualM;

class KxH483 : public KxModelElec {
public:
    static constexpr int jackCount = 5;
    static constexpr int normallyOpen = 1;
    static constexpr int plus = 2;
    static constexpr int normallyClosed = 3;
    static constexpr int common = 4;
    static constexpr int minus = 5;
    // The sensing zone, linked to the target's.
    static constexpr int zone = 6;
    // How far before the beam the rod's end is seen, mm.
    static constexpr double reach = 10.0;
    // The LED's part, after the terminals.
    static constexpr int ledPart = zone + 1;
    static constexpr int ledOff = 64;
    static constexpr int ledOn = 65;

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxH483(KxEquipment* owner, int drawFlags);
    ~KxH483() override;

    // Version 1, then the output and powered flags (1 or -1 each).
    void SerializeState(KxMemoryArchive& archive, bool storing) override;
    // Quantity 1: the switching point beside the beam in the direction the preset gives; 16: the
    // target's turns while the output is on, else 0.
    void GetTerminalValue(int quantity, int terminal, double& value) override;
    void DrawStaticParts(int mode) override;
    // kxBodyCode: its body on a bench, the housing and the sensor head, whose end reaches beyond the
    // footprint's back; a rod may not run through it.
    void GetBoundingRect(int code, RECT& rect) override;

    bool IsPowered() const { return m_powered.load(); }
    bool IsOn() const { return m_output.load(); }
    KxJackMiniF& GetJack(int terminal) const { return *m_jacks.at(static_cast<size_t>(terminal - 1)); }
    KxTerminalVirtualM& GetZone() const { return *m_zone; }
    const KxOpticalSensor& GetSensorHead() const { return *m_head; }
    const KxMiniLed& GetLed() const { return *m_led; }

protected:
    // The changeover contact as the output stands, then the supply's jacks as a load.
    int TerminalState(int terminal) override;
    // The supply rule and the sensing; the head's window and the LED show them.
    void UpdateDevice(int& flags, bool& changed) override;

private:
    void LayOut();
    // The rod end's distance from the beam along the bench, and whether the beam runs along the rod.
    struct Sight {
        double distance;
        bool blocked;
        // The cosine between the target's and the switch's headings.
        double alignment;
        double piston;
    };
    Sight Look();
    bool Detects();

    std::array<std::unique_ptr<KxJackMiniF>, jackCount> m_jacks;
    std::unique_ptr<KxTerminalVirtualM> m_zone;
    std::unique_ptr<KxP8409> m_housing;
    std::unique_ptr<KxP8719> m_plate;
    std::unique_ptr<KxOpticalSensor> m_head;
    std::unique_ptr<KxMiniLed> m_led;
    std::atomic<bool> m_output{false};
    std::atomic<bool> m_powered{false};
};
