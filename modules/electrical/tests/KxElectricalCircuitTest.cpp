// The electrical devices end to end: the built modules, the banana-plug wire and the calculator
// registered by the real quor-regsvr into a private registry and created by ProgID, as the main
// program does, the wires made as the 3-D view makes them, the buttons and the switch worked as the
// view passes the mouse on, and the calculator running the settling passes on its fluid worker.
#include "DeviceParts.h"
#include "TimerTestSupport.h"
#include "framework/com/KxInterfaces.h"
#include "modules/testsupport/CalculProbe.h"
#include "modules/testsupport/RunningCircuit.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

using circuittest::RecordValue;
using circuittest::Register;
using namespace electrical;

constexpr int kMaxStatePasses = 11;

testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(
    new circuittest::PrivateEnvironment("quor-electrical-circuit", "KxElectrical_circuit_test", true));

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
    Wire(*m_timer, kTimerPlus, *m_supply, kPlus);
    Wire(*m_timer, kTimerMinus, *m_supply, kMinus);
    Wire(*m_station, kNoA, *m_supply, kMinus);
    Wire(*m_station, kNoB, *m_timer, kTimerControl);
    Wire(*m_timer, kTimerCommon, *m_supply, kPlus);
    Wire(*m_timer, kTimerNo, *m_lamps, kUpperA);
    Wire(*m_lamps, kUpperB, *m_supply, kMinus);
    Press(*m_timer, kTimerDisplay);
    ASSERT_TRUE(TimerDialog()) << "a click on the display opens the settings";
    ASSERT_TRUE(SetTimer('A', "S-1", 5));
    const TimerRecord set = ReadTimer(*m_timer);
    EXPECT_EQ(set.function + " " + set.range + " " + std::to_string(set.preset), "A S-1 5");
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

} // namespace
