// The voltage probe's model: what it declares of itself, what its jacks answer in each function,
// the LED's truth table, its own feed kept from the rest of the circuit, the selector under the
// mouse, and the state record with its refusals.
#include "KxSelector.h"
#include "KxVoltProbe.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/electrical/tests/ElecTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using electest::Plug;
using Plugs = std::vector<electest::InProcess<electest::TestPlug>>;

constexpr UINT kSelectorPart = 3;
constexpr UINT kLedPart = 4;

int State(KxVoltProbe& probe, int terminal, int domain = kxElectricalDomain) {
    int state = 7;
    probe.GetTerminalState(domain, state, terminal);
    return state;
}

void Click(KxVoltProbe& probe, const KxPoint3D& hit = KxPoint3D()) {
    KxUIntArray path;
    path.assign({0, kSelectorPart});
    std::string action;
    probe.OnButtonDown(0, POINT{0, 0}, hit, path, action, kxWorkbenchWindow);
}

// A wire from one of the probe's jacks to the other, on a node where the rest of the circuit answers
// state: each end sees the other jack's answer and that state, as a wire's end sees its other ends.
// While busy it returns without writing.
class LoopWire : public KxEquipment {
public:
    LoopWire(KxEquipment& probe, int state) : KxEquipment(nullptr), m_probe(probe), m_state(state) {
        m_typeName = "LoopWire";
    }

    void GetTerminalState(int domain, int& answer, int terminal) override {
        if (domain != kxElectricalDomain || m_busy) return;
        m_busy = true;
        int other = kxNoSupply;
        m_probe.GetTerminalState(kxElectricalDomain, other, terminal == 1 ? 2 : 1);
        answer = std::max(other, m_state);
        m_busy = false;
    }

private:
    KxEquipment& m_probe;
    int m_state;
    bool m_busy = false;
};

// The loop plugged into both jacks: its end 1 in jack 1, its end 2 in jack 2.
electest::InProcess<LoopWire> Loop(KxVoltProbe& probe, int state = kxNoSupply) {
    electest::InProcess<LoopWire> wire = comtest::Make<LoopWire>(probe, state);
    probe.GetTerminal(0)->SetLink(wire.component, 1);
    probe.GetTerminal(1)->SetLink(wire.component, 2);
    return wire;
}

// One settling pass; whether it asked for a redraw.
bool Settle(KxVoltProbe& probe) {
    int flags = 0;
    bool changed = false;
    probe.UpdateStates(kxStateUpdateCode, flags, changed);
    EXPECT_EQ(flags, 0) << "no other device sees the LED";
    return changed;
}

TEST(KxVoltProbe, DeclaresItselfAsTheTester) {
    KxVoltProbe probe(nullptr, 1);
    electest::ExpectIdentity(probe, {"KxVoltProbe",
                                     40078,
                                     "Voltage Probe / Continuity Tester",
                                     {0, 0, 0, 0},
                                     {"Terminal", "Terminal"},
                                     {{40078, "Voltage Probe / Continuity Tester"}}});
    KxPoint3D eye, target;
    double factor = 0.0;
    int width = 0, height = 0;
    probe.GetCloseUpViewByKind(kxCloseUpViewKind, eye, target, factor, width, height);
    EXPECT_NEAR(target.z, 24.181, 1e-9);
    EXPECT_NEAR(eye.z - target.z, 0.398 * 300.0, 1e-6);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 250);
}

// Asked by the rest of the circuit, the jacks answer a load in either function: the probe's feed is
// for its own question only. Other domains are left.
TEST(KxVoltProbe, TheJacksAnswerTheCircuitALoadInEitherFunction) {
    KxVoltProbe probe(nullptr, 1);
    EXPECT_EQ(State(probe, 1), kxLoadInput);
    EXPECT_EQ(State(probe, 2), kxLoadInput);
    EXPECT_EQ(State(probe, 1, kxHydraulicDomain), 7);
    Click(probe);
    EXPECT_EQ(State(probe, 1), kxLoadInput);
    EXPECT_EQ(State(probe, 2), kxLoadInput);
}

// In continuity the probe's own question meets its feed where the circuit brings it round from the
// other jack, whatever else the node sees, the supply's "-" included; a wire that asks meanwhile
// from the rest of the circuit still sees a load there.
TEST(KxVoltProbe, InContinuityItsFeedComesRoundToItsOwnQuestionOnly) {
    for (const int node : {kxNoSupply, kxLoadInput, kxSupplyMinus, kxSupplyPlus}) {
        SCOPED_TRACE(testing::Message() << "the node sees " << node);
        KxVoltProbe probe(nullptr, 1);
        Click(probe);
        const auto wire = Loop(probe, node);
        EXPECT_TRUE(Settle(probe));
        EXPECT_TRUE(probe.IsLedOn());
        int asked = kxNoSupply;
        KxCOMObject(wire.component).GetTerminalState(kxElectricalDomain, asked, 1);
        EXPECT_EQ(asked, std::max(node, kxLoadInput)) << "the feed is not the circuit's";
    }
}

// What each jack sees (nullopt: nothing plugged in) and whether the LED lights, per function.
TEST(KxVoltProbe, TheLedFollowsTheTruthTableOfEachFunction) {
    struct Case {
        int function;
        std::optional<int> first;
        std::optional<int> second;
        bool lit;
    };
    const Case cases[] = {
        {KxVoltProbe::voltageTest, kxSupplyPlus, kxSupplyMinus, true},
        {KxVoltProbe::voltageTest, kxSupplyMinus, kxSupplyPlus, true},
        {KxVoltProbe::voltageTest, kxSupplyPlus, kxSupplyPlus, false},
        {KxVoltProbe::voltageTest, kxSupplyMinus, kxSupplyMinus, false},
        {KxVoltProbe::voltageTest, kxSupplyPlus, std::nullopt, false},
        {KxVoltProbe::voltageTest, kxLoadInput, kxLoadInput, false},
        // A supply's "+" is not the probe's own feed come round.
        {KxVoltProbe::continuityTest, kxSupplyPlus, kxSupplyPlus, false},
        {KxVoltProbe::continuityTest, kxLoadInput, kxSupplyPlus, false},
        {KxVoltProbe::continuityTest, kxLoadInput, kxLoadInput, true},
        {KxVoltProbe::continuityTest, kxLoadInput, kxSupplyMinus, false},
        {KxVoltProbe::continuityTest, kxSupplyPlus, kxSupplyMinus, false},
        {KxVoltProbe::continuityTest, kxNoSupply, kxSupplyPlus, false},
        {KxVoltProbe::continuityTest, std::nullopt, kxSupplyPlus, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "function " << c.function << ": " << c.first.value_or(-1) << " "
                                        << c.second.value_or(-1));
        KxVoltProbe probe(nullptr, 1);
        if (c.function == KxVoltProbe::continuityTest) Click(probe);
        Plugs plugs;
        if (c.first) plugs.push_back(Plug(probe, 1, *c.first));
        if (c.second) plugs.push_back(Plug(probe, 2, *c.second));
        EXPECT_EQ(Settle(probe), c.lit) << "a change is redrawn";
        EXPECT_EQ(probe.IsLedOn(), c.lit);
        EXPECT_FALSE(Settle(probe)) << "nothing changed";
    }
}

// A click moves the selector, which the LED follows at the next pass; a second click returns it.
TEST(KxVoltProbe, AClickTogglesTheFunctionWhichTheLedFollowsAtTheNextPass) {
    KxVoltProbe probe(nullptr, 1);
    const auto wire = Loop(probe);
    const KxSelector& selector = probe.GetSelector();
    EXPECT_EQ(selector.GetKnob().GetAngle(), 45.0);
    Settle(probe);
    EXPECT_FALSE(probe.IsLedOn());
    Click(probe, KxPoint3D(1.0, 2.0, 3.0, 1.0));
    EXPECT_EQ(selector.GetPosition(), KxVoltProbe::continuityTest);
    EXPECT_EQ(selector.GetKnob().GetAngle(), -45.0);
    EXPECT_EQ(selector.GetFace().GetAngle(), -45.0);
    EXPECT_EQ(selector.GetLastHit().y, 2.0);
    EXPECT_FALSE(probe.IsLedOn()) << "not before the pass";
    EXPECT_TRUE(Settle(probe));
    EXPECT_TRUE(probe.IsLedOn());
    Click(probe);
    EXPECT_EQ(selector.GetPosition(), KxVoltProbe::voltageTest);
    EXPECT_EQ(selector.GetKnob().GetAngle(), 45.0);
    EXPECT_TRUE(Settle(probe));
    EXPECT_FALSE(probe.IsLedOn());
}

// Pointed at, the selector names the function it stands at (a new probe at V), and the LED is named.
TEST(KxVoltProbe, TheSelectorsTipNamesItsFunctionAndTheLedHasATip) {
    KxVoltProbe probe(nullptr, 1);
    const auto tip = [&](UINT part) {
        KxUIntArray path;
        path.assign({0, part});
        std::string text;
        probe.GetToolTipText(path, text);
        return text;
    };
    EXPECT_EQ(tip(kSelectorPart), "Selector: V (voltage)");
    Click(probe);
    EXPECT_EQ(tip(kSelectorPart), "Selector: C (continuity)");
    EXPECT_EQ(tip(kLedPart), "LED");
    EXPECT_EQ(tip(1), "Terminal") << "a jack keeps its own name";
}

// Four positions over 180 degrees (the selector as it is made) step 60 degrees; clicks walk on to the
// last, and from there one back and on again.
TEST(KxSelector, ClicksWalkToTheLastDetentThenRockBetweenTheLastTwo) {
    KxSelector selector(nullptr, 1);
    EXPECT_EQ(selector.GetStep(), 60.0);
    const int expected[] = {1, 2, 3, 2, 3};
    for (int position : expected) {
        std::string action;
        selector.OnButtonDown(0, POINT{0, 0}, KxPoint3D(), KxUIntArray(), action, 0);
        EXPECT_EQ(selector.GetPosition(), position);
        EXPECT_EQ(selector.GetKnob().GetAngle(), 90.0 - 60.0 * position);
        EXPECT_EQ(action, "") << "the new position shows at the next pass";
    }
    selector.SetRange(100);
    selector.SetPositionCount(3);
    EXPECT_EQ(selector.GetStep(), 50.0);
    selector.SetRange(91);
    EXPECT_EQ(selector.GetStep(), 45.0) << "in whole degrees";
}

TEST(KxVoltProbe, TheRecordRestoresTheSelectorAndItsAngle) {
    KxVoltProbe probe(nullptr, 1);
    Click(probe);
    KxMemoryArchive stored(16);
    probe.SerializeState(stored, true);
    stored.SetMode(KxMemoryArchive::loading);
    int32_t version = 0, selectorVersion = 0, count = 0, range = 0, position = 0;
    double spare = 0.0;
    stored.ReadInt(version)
        .ReadInt(selectorVersion)
        .ReadInt(count)
        .ReadInt(range)
        .ReadDouble(spare)
        .ReadInt(position);
    EXPECT_EQ((std::vector<int32_t>{version, selectorVersion, count, range, position}),
              (std::vector<int32_t>{1, 1, 2, 90, 1}));
    EXPECT_EQ(spare, 2.0);

    KxVoltProbe restored(nullptr, 1);
    stored.SetMode(KxMemoryArchive::loading);
    restored.SerializeState(stored, false);
    EXPECT_EQ(restored.GetSelector().GetPosition(), KxVoltProbe::continuityTest);
    EXPECT_EQ(restored.GetSelector().GetKnob().GetAngle(), -45.0);
    const auto wire = Loop(restored);
    EXPECT_TRUE(Settle(restored));
    EXPECT_TRUE(restored.IsLedOn()) << "the continuity test";
}

// Another version of either record, a count that would divide by zero, or a position outside the
// count: refused, and the selector stays as it was.
TEST(KxVoltProbe, ARecordItCannotUseIsRefusedAndChangesNothing) {
    struct Record {
        int32_t version, selectorVersion, count, range;
        double spare;
        int32_t position;
    };
    const Record records[] = {
        {2, 1, 2, 90, 2.0, 0},  {1, 2, 2, 90, 2.0, 0}, {1, 1, 1, 90, 2.0, 0},  {1, 1, 0, 90, 2.0, 0},
        {1, 1, -3, 90, 2.0, 0}, {1, 1, 2, 90, 2.0, 2}, {1, 1, 2, 90, 2.0, -1},
    };
    for (const Record& r : records) {
        SCOPED_TRACE(testing::Message()
                     << r.version << " " << r.selectorVersion << " " << r.count << " " << r.position);
        KxVoltProbe probe(nullptr, 1);
        Click(probe);
        KxMemoryArchive bad(16);
        bad.WriteInt(r.version).WriteInt(r.selectorVersion).WriteInt(r.count).WriteInt(r.range);
        bad.WriteDouble(r.spare).WriteInt(r.position);
        bad.SetMode(KxMemoryArchive::loading);
        electest::ExpectRefused([&] { probe.SerializeState(bad, false); });
        EXPECT_EQ(probe.GetSelector().GetPosition(), KxVoltProbe::continuityTest);
        EXPECT_EQ(probe.GetSelector().GetPositionCount(), 2);
        EXPECT_EQ(probe.GetSelector().GetKnob().GetAngle(), -45.0);
    }
}

} // namespace
