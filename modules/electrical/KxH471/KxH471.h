// The time-delay relay/counter: a housing with a display and ten banana jacks. Fed on its "-" (1) and
// "+" (2) jacks from a supply, it counts the pulses or times the intervals of its Control input (9),
// is reset by its Reset input (3), and switches one changeover output with two contact sets: Common 4
// on NC 5 or NO 7, Common 10 on NC 6 or NO 8. Its function ("A" to "J"), range and preset are set in
// the dialog that a click on the display opens (KxDisplay1, KxDisplayDlg).
//
// Time passes by settling pass: each pass of a powered device runs one step of its function, and a
// timing step counts down by the last time step, so a cycle that settles in several passes counts
// down several times. A count event adds the pulses the Control input reports (the turns a motor made,
// passed on by a photoelectric switch) plus 1.
//
// Threads: Integrate and UpdateStates run on the calculator's fluid worker, which alone reads and
// writes the logic's state; the state record is also read on the user-interface thread, so those
// fields are atomics. The settings come from the display, which guards them itself.
#pragma once

#include "framework/electrical/KxModelElec.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class KxDisplay1;
class KxJackMiniF;
class KxP8367;
class KxP8472;
class KxP8647;

class KxH471 : public KxModelElec {
public:
    static constexpr int jackCount = 10;
    static constexpr int minusJack = 1;
    static constexpr int plusJack = 2;
    static constexpr int resetJack = 3;
    static constexpr int controlJack = 9;

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxH471(KxEquipment* owner, int drawFlags);
    ~KxH471() override;

    // Version 1; the event counter, the last time step, a reserved double, the run latch (1 or -1),
    // the range, the three preset digits, the function letter, the value and the decimal flag (1 or
    // -1). Reading recomputes the preset and raises the settings-changed flag; a value that is
    // negative or not finite reads as 0 and a digit outside 0 to 9 is brought into it.
    void SerializeState(KxMemoryArchive& archive, bool storing) override;
    // A change of the displayed value asks for a redraw; then the time step is kept for the passes.
    void Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) override;
    void DrawStaticParts(int mode) override;
    void DrawDynamicParts(int mode) override;

    KxDisplay1& GetDisplay() const { return *m_display; }
    KxJackMiniF& GetJack(int terminal) const { return *m_jacks.at(static_cast<size_t>(terminal - 1)); }
    bool IsRunning() const { return m_running.load(); }
    int GetEventCounter() const { return m_eventCounter.load(); }

protected:
    // The contacts as the output stands; the supply's jacks answer as a load, the inputs nothing.
    int TerminalState(int terminal) override;
    // A contact's jack: its contact set (1 or 2), so the commons, NC and NO jacks tell apart.
    int JackNumber(int terminal) const override;
    // The power check and, while powered, one step of the function.
    void UpdateDevice(int& flags, bool& changed) override;

private:
    // What one step reads: the inputs, the settings and the time step.
    struct Inputs {
        bool control;
        bool reset;
        double pulses;
        double preset;
        double start;
        double dt;
    };

    void LayOut();
    Inputs ReadInputs();
    void Step(int mode, const Inputs& in);
    void Restart(double value, int output);
    // One countdown step: true when the timing expired (the value is then left as it was).
    bool CountDown(double dt);
    bool PresetReached(double value, double preset) const;
    void Count(int mode, const Inputs& in);
    void Time(int mode, const Inputs& in);
    void DelayOn(const Inputs& in);
    void DelayOff(const Inputs& in);
    void PulseOnStart(const Inputs& in);
    void PulseOnRelease(const Inputs& in);
    void Flasher(const Inputs& in);
    void OnDelayOffDelay(const Inputs& in);
    void PulseOnChange(const Inputs& in, bool keepOutput);
    void Cyclic(const Inputs& in);
    void Accumulating(const Inputs& in);

    std::array<std::unique_ptr<KxJackMiniF>, jackCount> m_jacks;
    std::unique_ptr<KxDisplay1> m_display;
    std::unique_ptr<KxP8367> m_housing;
    std::unique_ptr<KxP8647> m_plate;
    std::unique_ptr<KxP8472> m_block;

    std::atomic<bool> m_running{false};
    // Set until the first powered pass: a device that never ran starts from its mode's reset, also
    // when a document brings it back already fed.
    bool m_resetRequest = true;
    bool m_lastControl = false;
    std::atomic<int32_t> m_eventCounter{0};
    std::atomic<double> m_lastStep{0.0};
    std::atomic<double> m_reserved{0.0};
};
