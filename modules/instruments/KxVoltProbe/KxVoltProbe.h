// The voltage probe and continuity tester: a hand-held tester with two banana jacks, a
// two-position function selector and an LED. In the voltage position (0) each jack is a load and the
// LED lights while one jack sees a supply's "+" and the other its "-". In the continuity position (1)
// the probe feeds its own "+" into both jacks, and the LED lights while each jack sees a live state
// coming back: its own feed come round from the other jack (a closed path from one jack through the
// circuit to the other), or a load.
//
// The feed is the probe's own small battery, not the supply's "+": only the probe's own question
// meets it. Asked by anyone else (a lamp, a coil, the timer reading its inputs) a jack answers as a
// load in either position, so a tester put across a live circuit changes nothing there but its LED.
// The question is asked and answered on one thread (the calculator's fluid worker), and the probe
// knows its own by that thread.
//
// The selector is clicked on the user-interface thread; its position is an atomic that the
// calculator's fluid worker reads, and a new position shows at the worker's next settling pass. The
// LED's state is set by the worker and taken by the drawing: an atomic.
#pragma once

#include "framework/electrical/KxModelElec.h"

#include <atomic>
#include <memory>
#include <thread>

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
    // A load at both jacks; in the continuity position the probe's own "+" to its own question.
    int TerminalState(int terminal) override;
    // The LED rule.
    void UpdateDevice(int& flags, bool& changed) override;

private:
    void LayOut();
    void PrepareTextures();
    // What the jack sees in continuity, the probe's own feed answering at its jacks: whether the
    // feed came round to the other jack, and the state seen.
    struct Seen {
        bool fedBack = false;
        int state = kxNoSupply;
    };
    Seen Trace(int terminal);

    std::unique_ptr<KxJackMiniF> m_jacks[2];
    std::unique_ptr<KxSelector> m_selector;
    std::unique_ptr<KxP8108> m_body;
    std::unique_ptr<KxProbeLed> m_led;
    std::atomic<bool> m_lit{false};
    // The thread asking the probe's own question while it is asked, and the jacks (a bit each, from
    // 1) the question came round to.
    std::atomic<std::thread::id> m_tracer{};
    int m_reached = 0;
    bool m_texturesPrepared = false;
};
