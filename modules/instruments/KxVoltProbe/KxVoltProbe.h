// The voltage probe and continuity tester: a hand-held tester with two banana jacks, a
// two-position function selector and an LED. In the voltage position (0) each jack is a load and the
// LED lights while one jack sees a supply's "+" and the other its "-". In the continuity position (1)
// the probe feeds the "+" into both jacks itself, and the LED lights while each jack sees a live
// state coming back: a closed path from one jack through the circuit to the other.
//
// The selector is clicked on the user-interface thread; its position is an atomic that the
// calculator's fluid worker reads, and a new position shows at the worker's next settling pass. The
// LED's state is set by the worker and taken by the drawing: an atomic.
#pragma once

#include "framework/electrical/KxModelElec.h"

#include <atomic>
#include <memory>

class KxJackMiniF;
class KxLed;
class KxP8108;
class KxProbeLed;
class KxSelector;

class KxVoltProbe : public KxModelElec {
public:
    enum Function { voltageTest = 0, continuityTest = 1 };

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxVoltProbe(KxEquipment* owner, int drawFlags);
    ~KxVoltProbe() override;

    void GetBitmap(KxBitmap& bitmap) override;
    // The selector's tip names the position it stands at.
    void GetToolTipText(KxUIntArray path, std::string& text) override;
    // Version 1, then the selector's record.
    void SerializeState(KxMemoryArchive& archive, bool storing) override;

    // The body's and the selector's pictures are uploaded at the first draw and in the texture pass.
    void Draw(int mode) override;
    // The jacks under their numbers, the body and the LED.
    void DrawStaticParts(int mode) override;
    // The selector, which turns, under its part number.
    void DrawDynamicParts(int mode) override;

    KxSelector& GetSelector() const { return *m_selector; }
    KxLed& GetLed() const;
    bool IsLedOn() const { return m_lit.load(); }

protected:
    // Continuity: the probe's own "+" at both jacks; voltage: a load at both.
    int TerminalState(int terminal) override;
    // The LED rule.
    void UpdateDevice(int& flags, bool& changed) override;

private:
    void LayOut();
    void PrepareTextures();

    std::unique_ptr<KxJackMiniF> m_jacks[2];
    std::unique_ptr<KxSelector> m_selector;
    std::unique_ptr<KxP8108> m_body;
    std::unique_ptr<KxProbeLed> m_led;
    std::atomic<bool> m_lit{false};
    bool m_texturesPrepared = false;
};
