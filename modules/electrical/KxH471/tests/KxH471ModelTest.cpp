// The time-delay relay/counter's model, stepped by hand: each cycle integrates with a chosen time step
// and runs settling passes, so every timing is exact. What it declares of itself, its contacts, the
// power check, each function's counting and timing, and its state record.
#include "KxDisplay1.h"
#include "KxH471.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/electrical/tests/ElecTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using electest::Plug;

// The wire in the Control jack: its state, and the turns it passes on from a motor.
class ControlPlug : public electest::TestPlug {
public:
    void GetTerminalValue(int quantity, int, double& value) override {
        if (quantity == kxRevolutionsValue) value = pulses;
    }
    double pulses = 0.0;
};

constexpr double kStep = 250.0;

// A counter fed from a supply, its Control and Reset jacks wired, and its settings given as the
// dialog gives them.
class Timer : public testing::Test {
protected:
    Timer() {
        m_control.model->state = kxNoSupply;
        m_timer.GetTerminal(KxH471::controlJack - 1)->SetLink(m_control.component, 1);
    }

    void Set(const char* function, const char* range, int preset) {
        KxDisplay1& display = m_timer.GetDisplay();
        display.SetSettings(function, preset / 100, preset / 10 % 10, preset % 10, range);
        display.SetDecimal(std::string(range) == "S-1" || std::string(range) == "M-1" ||
                           std::string(range) == "H-1");
        display.SetPreset(static_cast<uint32_t>(preset));
        display.SetSettingsChanged(true);
    }
    // The settings, then one cycle with the input inactive and the Reset jack on "-": the function
    // starts from its reset, whatever ran before.
    void Begin(const char* function, const char* range, int preset) {
        Set(function, range, preset);
        Control(false);
        m_reset.model->state = kxSupplyMinus;
        Cycle();
        m_reset.model->state = kxNoSupply;
    }
    void Control(bool active) { m_control.model->state = active ? kxSupplyMinus : kxNoSupply; }
    // One calculation cycle of dt milliseconds with passes settling passes; the flags of the last.
    int Cycle(double dt = kStep, int passes = 1) {
        int flags = 0;
        bool changed = false;
        m_timer.Integrate(kxFluidDomain, KxVector(), dt, flags, changed);
        for (int i = 0; i < passes; ++i) {
            flags = 0;
            m_timer.UpdateStates(kxStateUpdateCode, flags, changed);
        }
        return flags;
    }
    // Cycles until the output is on (or off), at most limit; the cycles it took, or -1.
    int CyclesUntil(int output, int limit = 200) {
        for (int i = 1; i <= limit; ++i) {
            Cycle();
            if (Output() == output) return i;
        }
        return -1;
    }
    int Output() const { return m_timer.GetDisplay().GetOutput(); }
    double Value() const { return m_timer.GetDisplay().GetValue(); }
    int State(int terminal) {
        int state = 7;
        m_timer.GetTerminalState(kxElectricalDomain, state, terminal);
        return state;
    }
    // A falling edge of the control input: one cycle active, one inactive.
    void Edge() {
        Control(true);
        Cycle();
        Control(false);
        Cycle();
    }

    KxH471 m_timer{nullptr, 1};
    electest::InProcess<electest::TestPlug> m_minus = Plug(m_timer, KxH471::minusJack, kxSupplyMinus);
    electest::InProcess<electest::TestPlug> m_plus = Plug(m_timer, KxH471::plusJack, kxSupplyPlus);
    electest::InProcess<electest::TestPlug> m_reset = Plug(m_timer, KxH471::resetJack, kxNoSupply);
    electest::InProcess<ControlPlug> m_control = comtest::Make<ControlPlug>();
};

TEST(KxH471, DeclaresItselfAsTheTimeDelayRelayCounter) {
    KxH471 timer(nullptr, 1);
    const char* entry = "&Time-Delay Relay/Counter - H471";
    electest::ExpectIdentity(
        timer,
        {"KxH471",
         40024,
         "Time-Delay Relay/Counter - H471",
         {-60, 60, 60, -60},
         {"Terminal (-)", "Terminal (+)", "Terminal (Reset)", "Terminal (Common) 1", "Terminal (NC) 1",
          "Terminal (NC) 2", "Terminal (NO) 1", "Terminal (NO) 2", "Terminal (Control)", "Terminal (Common) 2"},
         {{40024, entry}, {40024, entry}},
         {{42001, "Delete"}, {42002, "Rotate"}, {42003, "Close-up View"}, {42102, "Meter View"}}});
}

// Each jack's plug answers a hundred and its number, so an answer tells which jack was read.
TEST(KxH471, EachCommonIsOnItsNcJackUntilTheOutputPullsItOverToItsNoJack) {
    // Terminals 1 to 10: the jack each reads, 0 for none, -1 for the supply's load.
    const std::array<int, 10> off = {-1, -1, 0, 5, 4, 10, 0, 0, 0, 6};
    const std::array<int, 10> on = {-1, -1, 0, 7, 0, 0, 4, 10, 0, 8};
    KxH471 timer(nullptr, 1);
    std::vector<electest::InProcess<electest::TestPlug>> plugs;
    for (int jack = 1; jack <= KxH471::jackCount; ++jack)
        plugs.push_back(Plug(timer, jack, 100 + jack));
    for (const auto& [table, output] : {std::pair{off, 0}, std::pair{on, 1}}) {
        timer.GetDisplay().SetOutput(output);
        for (int terminal = 1; terminal <= KxH471::jackCount; ++terminal) {
            const int read = table[static_cast<size_t>(terminal - 1)];
            const int expected = read < 0 ? kxLoadInput : read == 0 ? kxNoSupply : 100 + read;
            int state = 7;
            timer.GetTerminalState(kxElectricalDomain, state, terminal);
            EXPECT_EQ(state, expected) << "output " << output << ", terminal " << terminal;
        }
    }
}

// The first powered pass resets: a "CO" counter starts off, a "CR" counter on, a timer at its preset.
// Losing the supply switches the output off at once and asks for another pass; the supply the wrong
// way round does not feed the device.
TEST_F(Timer, PowerComesOnWithTheResetOfTheModeAndGoesOffWithTheOutput) {
    Set("A", "CR", 5);
    EXPECT_EQ(Cycle(), kxStatePass) << "the output came on";
    EXPECT_EQ(Output(), 1);
    EXPECT_EQ(m_timer.GetDisplay().GetPowered(), 1);
    m_plus.model->state = kxNoSupply;
    EXPECT_EQ(Cycle(), kxStatePass);
    EXPECT_EQ(Output(), 0);
    EXPECT_EQ(m_timer.GetDisplay().GetPowered(), 0);

    m_plus.model->state = kxSupplyMinus;
    m_minus.model->state = kxSupplyPlus;
    EXPECT_EQ(Cycle(), 0);
    EXPECT_EQ(m_timer.GetDisplay().GetPowered(), 0) << "reversed";

    m_plus.model->state = kxSupplyPlus;
    m_minus.model->state = kxSupplyMinus;
    Set("A", "S", 7);
    Cycle();
    EXPECT_EQ(Value(), 7.0);
    EXPECT_EQ(Output(), 0);
}

// The counters without pulses: A counts falling edges, B every tenth, C every hundredth; "CO" switches
// on at the preset, "CR" off. A preset of 0 switches at the first count.
TEST_F(Timer, CountersSwitchAtThePresetAfterTheirPrescaledEdges) {
    struct Case {
        const char* function;
        const char* range;
        int preset;
        int edges;
        int output;
    };
    const Case cases[] = {
        {"A", "CO", 3, 3, 1},  {"A", "CR", 3, 3, 0},   {"A", "CO", 0, 1, 1}, {"A", "CR", 0, 1, 0},
        {"B", "CO", 3, 30, 1}, {"C", "CO", 1, 100, 1}, {"J", "CR", 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.function << " " << c.range << " " << c.preset);
        Begin(c.function, c.range, c.preset);
        ASSERT_EQ(Output(), 1 - c.output);
        for (int i = 1; i < c.edges; ++i)
            Edge();
        EXPECT_EQ(Output(), 1 - c.output) << "one edge short";
        Edge();
        EXPECT_EQ(Output(), c.output);
        EXPECT_EQ(Value(), std::max(c.preset, 1));
    }
}

// Pulses from the Control jack: ignored by "CO" of function A; with "CR" each count event adds them
// plus 1, and B adds them only at every tenth event.
TEST_F(Timer, PulsesAddToTheCountOnlyWhereTheFunctionCountsThem) {
    Begin("A", "CO", 100);
    m_control.model->pulses = 4.0;
    Edge();
    EXPECT_EQ(Value(), 1.0);

    m_control.model->pulses = 0.0;
    Begin("A", "CR", 10);
    ASSERT_EQ(Output(), 1);
    m_control.model->pulses = 4.0;
    Control(true);
    Cycle();
    EXPECT_EQ(Value(), 5.0) << "a step with pulses is a count event";
    Cycle();
    EXPECT_EQ(Value(), 10.0);
    EXPECT_EQ(Output(), 0) << "the preset reached";

    // Turns count whether the input is active or not; B adds them at every tenth event only.
    Begin("B", "CO", 100);
    for (int i = 0; i < 8; ++i)
        Cycle();
    EXPECT_EQ(Value(), 0.0);
    Cycle();
    EXPECT_EQ(Value(), 5.0);
}

// Preset 2 s counted down by 0.25 s steps reaches 0 after 8 steps and runs out at the 9th.
TEST_F(Timer, EachTimingFunctionSwitchesAsItsRuleSays) {
    // A: delay on, from the start whatever the input does.
    Begin("A", "S", 2);
    Control(true);
    Cycle();
    Control(false);
    EXPECT_EQ(CyclesUntil(1), 8);
    EXPECT_EQ(CyclesUntil(0, 20), -1) << "on until a reset";

    // B: on while active, off 2 s after.
    Begin("B", "S", 2);
    Control(true);
    Cycle();
    EXPECT_EQ(Output(), 1);
    Control(false);
    EXPECT_EQ(CyclesUntil(0), 9);

    // C: a 2 s pulse from the start, held or not; again only after the input went inactive.
    Begin("C", "S", 2);
    Control(true);
    Cycle();
    EXPECT_EQ(Output(), 1);
    EXPECT_EQ(CyclesUntil(0), 8);
    EXPECT_EQ(CyclesUntil(1, 20), -1) << "held";
    Control(false);
    Cycle();
    Control(true);
    Cycle();
    EXPECT_EQ(Output(), 1);

    // D: nothing while active, a 2 s pulse from the release.
    Begin("D", "S", 2);
    Control(true);
    EXPECT_EQ(CyclesUntil(1, 20), -1);
    Control(false);
    Cycle();
    EXPECT_EQ(Output(), 1);
    EXPECT_EQ(CyclesUntil(0), 8);
}

TEST_F(Timer, FlasherCyclicAndTwoPhaseFunctionsRepeatOrEndAsTheirRulesSay) {
    // E: started by a touch, the output turns over every second.
    Begin("E", "S", 1);
    Control(true);
    Cycle();
    Control(false);
    EXPECT_EQ(CyclesUntil(1), 4);
    EXPECT_EQ(CyclesUntil(0), 5);
    EXPECT_EQ(CyclesUntil(1), 5);

    // F: on 1 s after the start, off 1 s later, then nothing while held.
    Begin("F", "S", 1);
    Control(true);
    EXPECT_EQ(CyclesUntil(1), 5);
    EXPECT_EQ(CyclesUntil(0), 5);
    EXPECT_EQ(CyclesUntil(1, 20), -1);

    // I: at the end of every 2 s period while active, a short pulse.
    Begin("I", "S", 2);
    Control(true);
    EXPECT_EQ(CyclesUntil(1), 9);
    EXPECT_EQ(CyclesUntil(0), 4);
    EXPECT_EQ(CyclesUntil(1), 5);
    // 0.5 s or less never starts.
    Begin("I", "S-1", 5);
    Control(true);
    EXPECT_EQ(CyclesUntil(1, 20), -1);
}

TEST_F(Timer, ChangesOfTheInputStartPulsesOrTurnTheOutputOver) {
    // G: a 1 s pulse at each change of the input.
    Begin("G", "S", 1);
    Control(true);
    Cycle();
    EXPECT_EQ(Output(), 1);
    EXPECT_EQ(CyclesUntil(0), 4);
    EXPECT_EQ(CyclesUntil(1, 10), -1) << "no change, no pulse";
    Control(false);
    Cycle();
    EXPECT_EQ(Output(), 1);
    EXPECT_EQ(CyclesUntil(0), 4);

    // H: the output turns over 1 s after each change.
    Begin("H", "S", 1);
    Control(true);
    EXPECT_EQ(CyclesUntil(1), 5);
    Control(false);
    EXPECT_EQ(CyclesUntil(0), 5);
}

// J: active 4 s, inactive, active again: with a 6 s preset the output comes on about 2 s into the
// second activation.
TEST_F(Timer, TheAccumulatingFunctionAddsUpTheActiveTime) {
    Begin("J", "S", 6);
    Control(true);
    for (int i = 0; i < 16; ++i)
        Cycle();
    EXPECT_EQ(Value(), 2.0);
    Control(false);
    for (int i = 0; i < 10; ++i)
        Cycle();
    EXPECT_EQ(Value(), 2.0) << "inactive, the time stays";
    Control(true);
    EXPECT_EQ(CyclesUntil(1), 9);
    EXPECT_EQ(CyclesUntil(0, 10), -1);
}

// Every settling pass counts down by the last time step; the decimal ranges count seconds too.
TEST_F(Timer, EachSettlingPassOfACycleCountsDownAgain) {
    Begin("A", "S-1", 55);
    Control(true);
    Cycle(kStep, 1);
    EXPECT_EQ(Value(), 5.25);
    Cycle(kStep, 3);
    EXPECT_EQ(Value(), 4.5);
}

// Reset restarts the mode; changing only the function letter keeps a running timing; a function
// outside the table does nothing until the settings change.
TEST_F(Timer, ResetRestartsAndALetterAloneKeepsTheRunningTiming) {
    Begin("A", "S", 2);
    Control(true);
    for (int i = 0; i < 4; ++i)
        Cycle();
    EXPECT_EQ(Value(), 1.0);
    m_timer.GetDisplay().SetFunction("E");
    Cycle();
    EXPECT_EQ(Value(), 0.75) << "E goes on from the value A left";
    m_reset.model->state = kxSupplyMinus;
    Control(false);
    Cycle();
    EXPECT_EQ(Value(), 2.0);
    EXPECT_EQ(Output(), 0);
    m_reset.model->state = kxNoSupply;

    m_timer.GetDisplay().SetFunction("K");
    Control(true);
    Cycle();
    Cycle();
    EXPECT_EQ(Value(), 2.0) << "no such function";
}

// Control already active when a reset ends or the supply comes back counts as Control becoming
// active: an on-delay times from its preset at once, as a held STOP button or a supply switched off
// and on then finds it, and its output comes on no later than after a fresh start.
TEST_F(Timer, AResetOrTheSupplyComingBackWithControlActiveStartsTheTimingAtOnce) {
    Begin("A", "S", 2);
    Control(true);
    const int fresh = CyclesUntil(1);
    ASSERT_GT(fresh, 1);
    m_reset.model->state = kxSupplyMinus;
    Cycle();
    EXPECT_EQ(Output(), 0) << "reset";
    EXPECT_LT(Value(), 2.0) << "timing while the reset is held";
    m_reset.model->state = kxNoSupply;
    const int afterReset = CyclesUntil(1);
    EXPECT_GT(afterReset, 0) << "timing after the reset, Control held throughout";
    EXPECT_LE(afterReset, fresh);

    m_plus.model->state = kxNoSupply;
    Cycle();
    EXPECT_EQ(Output(), 0) << "no supply";
    m_plus.model->state = kxSupplyPlus;
    const int afterPower = CyclesUntil(1);
    EXPECT_GT(afterPower, 0) << "timing once the supply is back, Control held throughout";
    EXPECT_LE(afterPower, fresh);
}

// The record: version 1, the latch and the decimal flag as 1 or -1, the settings and the value. A load
// recomputes the preset and raises the settings-changed flag; values that cannot be shown or counted
// down are brought into range, a value that is no number is refused; another version, or a short
// record, changes nothing.
TEST_F(Timer, TheRecordKeepsTheSettingsAndTheValueAndRefusesWhatItCannotUse) {
    Set("D", "M-1", 127);
    m_timer.GetDisplay().SetValue(3.5);
    KxMemoryArchive stored(64);
    m_timer.SerializeState(stored, true);
    stored.SetMode(KxMemoryArchive::loading);
    KxH471 read(nullptr, 1);
    read.SerializeState(stored, false);
    KxDisplay1& display = read.GetDisplay();
    EXPECT_EQ(display.GetFunction(), "D");
    EXPECT_EQ(display.GetRange(), "M-1");
    EXPECT_EQ(display.GetPreset(), 127u);
    EXPECT_TRUE(display.IsDecimal());
    EXPECT_EQ(display.GetValue(), 3.5);
    EXPECT_TRUE(display.IsSettingsChanged());

    struct Case {
        double value;
        int32_t digit;
        double readValue;
        uint32_t preset;
    };
    const Case cases[] = {{-4.0, 12, 0.0, 999},
                          {std::numeric_limits<double>::quiet_NaN(), -3, 0.0, 0},
                          {std::numeric_limits<double>::infinity(), 5, 0.0, 555},
                          {17.0, 4, 17.0, 444}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        KxMemoryArchive record(64);
        record.WriteInt(1).WriteInt(0).WriteDouble(100.0).WriteDouble(0.0).WriteInt(-1).WriteString("S");
        record.WriteInt(c.digit).WriteInt(c.digit).WriteInt(c.digit).WriteString("A").WriteDouble(c.value);
        record.WriteInt(-1);
        record.SetMode(KxMemoryArchive::loading);
        KxH471 loaded(nullptr, 1);
        // A value that is no number is no value a timer held: the record is refused.
        if (!std::isfinite(c.value)) {
            electest::ExpectRefused([&] { loaded.SerializeState(record, false); });
            EXPECT_EQ(loaded.GetDisplay().GetValue(), 0.0);
            continue;
        }
        loaded.SerializeState(record, false);
        EXPECT_EQ(loaded.GetDisplay().GetValue(), c.readValue);
        EXPECT_EQ(loaded.GetDisplay().GetPreset(), c.preset);
    }

    const auto Record = [](int32_t version) {
        auto record = std::make_unique<KxMemoryArchive>(64);
        record->WriteInt(version).WriteInt(0).WriteDouble(0.0).WriteDouble(0.0).WriteInt(-1).WriteString(
            "CR");
        record->SetMode(KxMemoryArchive::loading);
        return record;
    };
    electest::ExpectRefused([&] { read.SerializeState(*Record(2), false); });
    EXPECT_THROW(read.SerializeState(*Record(1), false), pf::ArchiveException) << "cut short";
    EXPECT_EQ(display.GetRange(), "M-1");
    EXPECT_EQ(display.GetPreset(), 127u);
}

} // namespace
