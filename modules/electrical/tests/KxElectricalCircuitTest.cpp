// The electrical devices end to end: the built modules, the banana-plug wire and the calculator
// registered by the real quor-regsvr into a private registry and created by ProgID, as the main
// program does, the wires made as the 3-D view makes them, the buttons and the switch worked as the
// view passes the mouse on, and the calculator running the settling passes on its fluid worker.
#include "TimerTestSupport.h"
#include "contracts/KxInterfaces.h"
#include "testsupport/CalculProbe.h"
#include "testsupport/EquipmentParts.h"
#include "testsupport/RunningCircuit.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

using circuittest::RecordValue;
using circuittest::Register;
using namespace electrical;

constexpr int kMaxStatePasses = 11;

testing::Environment* const g_environment =
    quortest::AddEnvironment(quortest::EnvironmentOptions("KxElectrical_circuit_test").WithRegistry());

// Counts the settling passes of each calculation cycle: the fluid worker integrates a network without
// variables once a cycle, before its passes.
class PassProbe : public circuittest::CalculProbe {
public:
    HRESULT Integrate(LONG, DOUBLEARRAY*, double, LONG*, boolean*) override {
        std::lock_guard lock(m_mutex);
        if (m_passes > 0) m_cycles.push_back(m_passes);
        m_passes = 0;
        return S_OK;
    }
    HRESULT UpdateStates(LONG code, LONG*, boolean*) override {
        std::lock_guard lock(m_mutex);
        if (code == kxStateUpdateCode) ++m_passes;
        return S_OK;
    }
    // The passes of every cycle finished so far, and forgets them.
    std::vector<int> Take() {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_cycles, {});
    }

private:
    std::mutex m_mutex;
    int m_passes = 0;
    std::vector<int> m_cycles;
};

class ElectricalCircuit : public circuittest::RunningCircuit {
protected:
    void SetUp() override {
        for (const char* module :
             {"KxSCalc.so", "KxWireMini.so", "KxH459.so", "KxH462.so", "KxH468.so", "KxH474.so", "KxH471.so"})
            ASSERT_EQ(Register(module), 0) << module;
        m_supply = &Add("KxH459");
        m_station = &Add("KxH462");
        m_relay = &Add("KxH468");
        m_lamps = &Add("KxH474");
    }
    void SwitchSupply() {
        Press(*m_supply, kPowerSwitch);
        m_run.Resume();
    }

    bool Energised() { return RecordValue(*m_relay, 0) == 1; }
    bool Lit(int lamp) { return RecordValue(*m_lamps, lamp) == 1; }

    // Supply -> NO button -> relay coil -> supply; the lamp station's upper lamp on the relay's NO
    // contact 1, its lower lamp on the NC contact 1 of the same common.
    void WireButtonRelayAndLamps() {
        Wire(*m_station, kNoA, *m_supply, kPlus);
        Wire(*m_station, kNoB, *m_relay, kCoilPlus);
        Wire(*m_relay, kCoilMinus, *m_supply, kMinus);
        Wire(*m_relay, kCommon1, *m_supply, kPlus);
        Wire(*m_relay, kNo1, *m_lamps, kUpperA);
        Wire(*m_lamps, kUpperB, *m_supply, kMinus);
        Wire(*m_relay, kNc1, *m_lamps, kLowerA);
        Wire(*m_lamps, kLowerB, *m_supply, kMinus);
    }

    // The calculator lets go of it when the fixture stops it.
    PassProbe m_probe;
    KxCOMObject* m_supply = nullptr;
    KxCOMObject* m_station = nullptr;
    KxCOMObject* m_relay = nullptr;
    KxCOMObject* m_lamps = nullptr;
};

// Each device is its own class by its ProgID and answers the equipment interfaces (node
// highlighting among them, which reaches its jacks), but not the wire's electromechanical ones.
TEST_F(ElectricalCircuit, EachDeviceIsItsModulesClassWithTheEquipmentInterfaces) {
    const std::pair<const char*, CLSID> classes[] = {
        {"KxH459", pf::MakeGuid("{3A48D365-5650-11D3-9E30-000021B84552}")},
        {"KxH462", pf::MakeGuid("{87641081-56F3-11D3-B1A7-000021665D87}")},
        {"KxH468", pf::MakeGuid("{590DCFA1-5941-11D3-B1A7-000021665D87}")},
        {"KxH474", pf::MakeGuid("{41E56EE1-5AD7-11D3-B1A7-000021665D87}")},
    };
    for (const auto& [progId, clsid] : classes) {
        CLSID found{};
        ASSERT_EQ(CLSIDFromProgID(progId, &found), S_OK) << progId;
        EXPECT_EQ(found, clsid) << progId;
    }
    for (KxCOMObject* device : {m_supply, m_station, m_relay, m_lamps}) {
        for (const auto& [iid, answered] :
             {std::pair{IID_ICalcul, true}, std::pair{IID_IComponent7, true},
              std::pair{IID_ICalculEMS, false}, std::pair{IID_IHighLightNode, true}}) {
            IUnknown* part = nullptr;
            EXPECT_EQ(SUCCEEDED(device->GetUnknown()->QueryInterface(iid, reinterpret_cast<void**>(&part))),
                      answered)
                << device->GetName();
            if (part) part->Release();
        }
    }
}

TEST_F(ElectricalCircuit, TheNoButtonDrivesTheRelayWhoseContactsSwapTheLamps) {
    WireButtonRelayAndLamps();
    Start({&m_probe});
    EXPECT_TRUE(Keeps([&] { return !Lit(kLowerLamp) && !Lit(kUpperLamp); })) << "the supply is off";
    SwitchSupply();
    ASSERT_TRUE(Reaches([&] { return Lit(kLowerLamp) && !Lit(kUpperLamp) && !Energised(); }))
        << "the NC contact feeds the lower lamp";

    EXPECT_EQ(Press(*m_station, kNoButton), kxPushingPart);
    ASSERT_TRUE(Reaches([&] { return Energised() && Lit(kUpperLamp) && !Lit(kLowerLamp); }))
        << "held, the button energises the relay, whose NO contact feeds the upper lamp";
    EXPECT_TRUE(Keeps([&] { return Energised() && Lit(kUpperLamp); }));

    Release(*m_station);
    EXPECT_TRUE(Reaches([&] { return !Energised() && !Lit(kUpperLamp) && Lit(kLowerLamp); }))
        << "released, the relay drops out";
}

TEST_F(ElectricalCircuit, ACoilWiredTheWrongWayRoundIsNotEnergised) {
    Wire(*m_station, kNoA, *m_supply, kPlus);
    Wire(*m_station, kNoB, *m_relay, kCoilMinus);
    Wire(*m_relay, kCoilPlus, *m_supply, kMinus);
    Wire(*m_relay, kCommon1, *m_supply, kPlus);
    Wire(*m_relay, kNo1, *m_lamps, kUpperB);
    Wire(*m_lamps, kUpperA, *m_supply, kMinus);
    Start({&m_probe});
    SwitchSupply();
    Press(*m_station, kNoButton);
    EXPECT_TRUE(Keeps([&] { return !Energised() && !Lit(kUpperLamp); }));
    Release(*m_station);
}

// The relay's NO contact 3 in parallel with the button: once energised it holds itself in.
TEST_F(ElectricalCircuit, ARelayHeldInThroughItsOwnContactStaysEnergisedUntilTheSupplyIsCut) {
    WireButtonRelayAndLamps();
    Wire(*m_relay, kCommon3, *m_supply, kPlus);
    Wire(*m_relay, kNo3, *m_relay, kCoilPlus);
    Start({&m_probe});
    SwitchSupply();
    ASSERT_TRUE(Reaches([&] { return Lit(kLowerLamp); }));
    EXPECT_TRUE(Keeps([&] { return !Energised(); })) << "nothing pulls it in before the button";

    Press(*m_station, kNoButton);
    ASSERT_TRUE(Reaches([&] { return Energised(); }));
    Release(*m_station);
    EXPECT_TRUE(Keeps([&] { return Energised() && Lit(kUpperLamp); }))
        << "held in after the button is let go";

    SwitchSupply();
    ASSERT_TRUE(Reaches([&] { return !Energised() && !Lit(kUpperLamp) && !Lit(kLowerLamp); }))
        << "the supply is cut";
    SwitchSupply();
    ASSERT_TRUE(Reaches([&] { return Lit(kLowerLamp); }));
    EXPECT_TRUE(Keeps([&] { return !Energised(); })) << "back on, it stays out until the button";
}

// The coil fed through the relay's own NC contact 2 switches it off as soon as it is on: every cycle
// runs the most passes and stops there, and the rest of the bench goes on working.
TEST_F(ElectricalCircuit, ARelayFedThroughItsOwnNcContactIsCutOffAfterTheMostPassesEveryCycle) {
    Wire(*m_relay, kCommon2, *m_supply, kPlus);
    Wire(*m_relay, kNc2, *m_relay, kCoilPlus);
    Wire(*m_relay, kCoilMinus, *m_supply, kMinus);
    Wire(*m_lamps, kUpperA, *m_supply, kPlus);
    Wire(*m_lamps, kUpperB, *m_supply, kMinus);
    Start({&m_probe});
    EXPECT_TRUE(Keeps([&] { return !Energised(); }));
    std::vector<int> passes = m_probe.Take();
    EXPECT_TRUE(!passes.empty() && passes.back() == 1) << "a settled circuit needs one pass";
    SwitchSupply();
    // The cycle that was running when the switch moved may have seen it part of the way.
    passes.clear();
    ASSERT_TRUE(Reaches([&] {
        const std::vector<int> cycles = m_probe.Take();
        passes.insert(passes.end(), cycles.begin(), cycles.end());
        return passes.size() >= 2;
    }));
    passes.clear();
    bool seenOn = false;
    bool seenOff = false;
    ASSERT_TRUE(Reaches([&] {
        const std::vector<int> cycles = m_probe.Take();
        passes.insert(passes.end(), cycles.begin(), cycles.end());
        (Energised() ? seenOn : seenOff) = true;
        return passes.size() >= 6 && seenOn && seenOff;
    })) << "the relay flips between cycles";
    for (int count : passes)
        EXPECT_EQ(count, kMaxStatePasses);
    EXPECT_TRUE(Lit(kUpperLamp)) << "the lamp across the supply lit all the same";
}

// Watches the counter from the calculator's fluid worker: the time the calculator has stepped, and
// the step count at which the counter's NO contact first carried the supply's "+".
class TimerProbe : public circuittest::CalculProbe {
public:
    HRESULT Integrate(LONG, DOUBLEARRAY*, double dt, LONG*, boolean*) override {
        m_elapsed += dt;
        return S_OK;
    }
    HRESULT UpdateStates(LONG code, LONG*, boolean*) override {
        if (code != kxStateUpdateCode || !m_timer || m_onAt >= 0.0) return S_OK;
        int state = kxNoSupply;
        m_timer->GetTerminalState(kxElectricalDomain, state, kTimerNo);
        if (state == kxSupplyPlus) m_onAt = m_elapsed.load();
        return S_OK;
    }

    KxCOMObject* m_timer = nullptr;
    std::atomic<double> m_elapsed{0.0};
    std::atomic<double> m_onAt{-1.0};
};

// Supply -> the counter's "-" and "+"; the NO button between the supply's "-" and Control; the upper
// lamp on the counter's NO contact of set 1, whose common is on the supply's "+". The counter is set in
// its dialog to function A, range "S-1", preset 5: the lamp lights 0.5 s after the button is pressed,
// counted in the calculator's own steps.
class TimerCircuit : public ElectricalCircuit {
protected:
    void SetUp() override {
        ElectricalCircuit::SetUp();
        m_timer = &Add("KxH471");
        m_probe.m_timer = m_timer;
    }
    // Supply -> "-" and "+"; the NO button between the supply's "-" and Control; the common of set 1
    // on the supply's "+". The function, range and preset set in the dialog that a click on the
    // display opens, and read back from the state record.
    void WireAndSet(char function, const std::string& range, int preset) {
        Wire(*m_timer, kTimerPlus, *m_supply, kPlus);
        Wire(*m_timer, kTimerMinus, *m_supply, kMinus);
        Wire(*m_station, kNoA, *m_supply, kMinus);
        Wire(*m_station, kNoB, *m_timer, kTimerControl);
        Wire(*m_timer, kTimerCommon, *m_supply, kPlus);
        Press(*m_timer, kTimerDisplay);
        ASSERT_TRUE(TimerDialog()) << "a click on the display opens the settings";
        ASSERT_TRUE(SetTimer(function, range, preset));
        const TimerRecord set = ReadTimer(*m_timer);
        EXPECT_EQ(set.function + " " + set.range + " " + std::to_string(set.preset),
                  std::string(1, function) + " " + range + " " + std::to_string(preset));
    }
    void StartWithProbe() {
        std::vector<IUnknown*> list;
        for (KxCOMObject& component : m_components)
            list.push_back(component.GetUnknown());
        list.push_back(&m_probe);
        m_run.Start(list);
    }

    KxCOMObject* m_timer = nullptr;
    TimerProbe m_probe;
};

TEST_F(TimerCircuit, TheDelayOnFunctionLightsTheLampItsPresetAfterTheButton) {
    ASSERT_NO_FATAL_FAILURE(WireAndSet('A', "S-1", 5));
    Wire(*m_timer, kTimerNo, *m_lamps, kUpperA);
    Wire(*m_lamps, kUpperB, *m_supply, kMinus);
    StartWithProbe();
    SwitchSupply();
    EXPECT_TRUE(Keeps([&] { return !Lit(kUpperLamp); })) << "nothing started the timing";

    ASSERT_TRUE(m_run.PauseWhen([] { return true; }));
    const double pressedAt = m_probe.m_elapsed.load();
    Press(*m_station, kNoButton);
    m_run.Resume();
    EXPECT_TRUE(Reaches([&] { return ReadTimer(*m_timer).running; })) << "the timing started";
    ASSERT_TRUE(Reaches([&] { return Lit(kUpperLamp); })) << ReadTimer(*m_timer).value;
    Release(*m_station);
    // The countdown rounds to single precision: the last step may end it a hair early.
    const double delay = m_probe.m_onAt.load() - pressedAt;
    EXPECT_GE(delay, 500.0 - circuittest::CalculatorRun::kTick);
    EXPECT_LE(delay, 500.0 + 5 * circuittest::CalculatorRun::kTick);
    EXPECT_TRUE(Keeps([&] { return Lit(kUpperLamp); })) << "on until a reset";
}

// Every change of the counter's output, seen from the calculator's fluid worker after each settling
// pass: the time the calculator had stepped and whether the NO contact then carried the supply's "+".
class OutputTrace : public circuittest::CalculProbe {
public:
    struct Change {
        double at;
        bool on;
    };

    HRESULT Integrate(LONG, DOUBLEARRAY*, double dt, LONG*, boolean*) override {
        m_elapsed += dt;
        return S_OK;
    }
    HRESULT UpdateStates(LONG code, LONG*, boolean*) override {
        if (code != kxStateUpdateCode || !m_timer) return S_OK;
        int state = kxNoSupply;
        m_timer->GetTerminalState(kxElectricalDomain, state, kTimerNo);
        const bool on = state == kxSupplyPlus;
        std::lock_guard lock(m_mutex);
        if (on != m_on) m_changes.push_back({m_elapsed.load(), on});
        m_on = on;
        return S_OK;
    }
    // With the calculator held.
    double Elapsed() const { return m_elapsed.load(); }
    bool On() {
        std::lock_guard lock(m_mutex);
        return m_on;
    }
    std::vector<Change> ChangesFrom(double from) {
        std::lock_guard lock(m_mutex);
        std::vector<Change> after;
        for (const Change& change : m_changes)
            if (change.at >= from) after.push_back(change);
        return after;
    }

    KxCOMObject* m_timer = nullptr;

private:
    std::atomic<double> m_elapsed{0.0};
    std::mutex m_mutex;
    bool m_on = false;
    std::vector<Change> m_changes;
};

// One function of the counter set in its dialog and played with the button on its Control input.
struct TimerCase {
    char function;
    const char* range;
    int preset;
    // The output once powered, before the button.
    bool initiallyOn;
    // The button's presses and releases in turn, each after the wait (simulated ms) since the last
    // one, the first one pressing.
    std::vector<int> waits;
    // The output's changes, each at a time (ms) after one of the button's moves (numbered from 0).
    struct Expected {
        int after;
        double offset;
        bool on;
    };
    std::vector<Expected> changes;
    // Watched this long after the last move.
    int tail;
};

std::ostream& operator<<(std::ostream& out, const TimerCase& c) {
    return out << c.function << " " << c.range << " " << c.preset;
}

// Presses and releases count alike: n button cycles, 40 ms each way.
std::vector<int> Cycles(int n) {
    return std::vector<int>(2 * static_cast<size_t>(n), 40);
}

// The move that lets the button go for the nth time (from 1).
int LetGo(int n) {
    return 2 * n - 1;
}

class TimerFunctions : public TimerCircuit, public testing::WithParamInterface<TimerCase> {
protected:
    // Runs the calculator until it has stepped to the time and holds it there; a wait of seconds
    // takes it more than one round of polling.
    bool HoldAt(double time) {
        for (int round = 0; round < 8; ++round) {
            if (m_run.PauseWhen([&] { return m_trace.Elapsed() >= time; })) return true;
            m_run.Resume();
        }
        return false;
    }

    // The calculator lets go of it when the fixture stops it.
    OutputTrace m_trace;
};

TEST_P(TimerFunctions, TheOutputFollowsTheFunctionsRulesInTheCalculatorsSteps) {
    const TimerCase& c = GetParam();
    OutputTrace& trace = m_trace;
    trace.m_timer = m_timer;
    ASSERT_NO_FATAL_FAILURE(WireAndSet(c.function, c.range, c.preset));
    Start({&trace});
    SwitchSupply();
    ASSERT_TRUE(Reaches([&] { return trace.On() == c.initiallyOn; })) << "powered";
    EXPECT_TRUE(Keeps([&] { return trace.On() == c.initiallyOn; })) << "nothing moved the output";

    std::vector<double> moves;
    double last = 0.0;
    for (size_t move = 0; move < c.waits.size(); ++move) {
        ASSERT_TRUE(HoldAt(moves.empty() ? 0.0 : last + c.waits[move]));
        last = trace.Elapsed();
        moves.push_back(last);
        if (move % 2 == 0)
            Press(*m_station, kNoButton);
        else
            Release(*m_station);
        m_run.Resume();
    }
    ASSERT_TRUE(HoldAt(last + c.tail));
    const std::vector<OutputTrace::Change> seen = trace.ChangesFrom(moves.front());
    m_run.Resume();

    ASSERT_EQ(seen.size(), c.changes.size()) << [&] {
        std::string list;
        for (const OutputTrace::Change& change : seen)
            list += std::to_string(change.at - moves.front()) + (change.on ? " on, " : " off, ");
        return list;
    }();
    for (size_t i = 0; i < seen.size(); ++i) {
        const TimerCase::Expected& expected = c.changes[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].on, expected.on);
        // A pass that switches the output asks for another, which steps a running timing again; the
        // countdown rounds to single precision.
        EXPECT_NEAR(seen[i].at, moves[static_cast<size_t>(expected.after)] + expected.offset,
                    3 * circuittest::CalculatorRun::kTick);
    }
}

// Periods: "S-1" counts tenths of a second, "S" seconds; the button's moves as the functions need them.
INSTANTIATE_TEST_SUITE_P(
    Functions, TimerFunctions,
    testing::Values(
        // Counters: A counts the button's releases, B in tens, C in hundreds; D to J count as A does.
        TimerCase{'A', "CO", 3, false, Cycles(4), {{LetGo(3), 0, true}}, 200},
        TimerCase{'A', "CR", 3, true, Cycles(4), {{LetGo(3), 0, false}}, 200},
        TimerCase{'B', "CO", 2, false, Cycles(21), {{LetGo(20), 0, true}}, 200},
        TimerCase{'B', "CR", 1, true, Cycles(11), {{LetGo(10), 0, false}}, 200},
        TimerCase{'C', "CO", 1, false, Cycles(101), {{LetGo(100), 0, true}}, 200},
        TimerCase{'D', "CO", 2, false, Cycles(3), {{LetGo(2), 0, true}}, 200},
        TimerCase{'J', "CR", 2, true, Cycles(3), {{LetGo(2), 0, false}}, 200},
        // B: on while the button is held, off 0.5 s after it is let go.
        TimerCase{'B', "S-1", 5, false, {0, 300}, {{0, 0, true}, {1, 500, false}}, 1000},
        // C: a 0.5 s pulse when the button is pressed, however long it is held.
        TimerCase{'C', "S-1", 5, false, {0, 1200}, {{0, 0, true}, {0, 500, false}}, 1000},
        // D: a 0.5 s pulse when the button is let go.
        TimerCase{'D', "S-1", 5, false, {0, 300}, {{1, 0, true}, {1, 500, false}}, 1000},
        // E: started by a short press, the output turns over every 0.5 s, beginning off.
        TimerCase{'E', "S-1", 5, false, {0, 100}, {{0, 500, true}, {0, 1000, false}, {0, 1500, true}}, 1600},
        // F: held, on 0.5 s after the press and off 0.5 s later.
        TimerCase{'F', "S-1", 5, false, {0, 1500}, {{0, 500, true}, {0, 1000, false}}, 1000},
        // G: a 0.5 s pulse at the press and another at the release.
        TimerCase{'G',
                  "S-1",
                  5,
                  false,
                  {0, 1000},
                  {{0, 0, true}, {0, 500, false}, {1, 0, true}, {1, 500, false}},
                  1000},
        // H: the output turns over 0.5 s after the press and again 0.5 s after the release.
        TimerCase{'H', "S-1", 5, false, {0, 1000}, {{0, 500, true}, {1, 500, false}}, 1000},
        // I: held, a pulse of about 0.5 s at the end of every second; let go, nothing more.
        TimerCase{'I',
                  "S-1",
                  10,
                  false,
                  {0, 2800},
                  {{0, 1000, true}, {0, 1500, false}, {0, 2000, true}, {0, 2500, false}},
                  1500},
        // J: 0.4 s held, 0.3 s let go, then on 0.6 s into the second press: the held time adds up.
        TimerCase{'J', "S-1", 10, false, {0, 400, 300}, {{2, 600, true}}, 1500}));

} // namespace
