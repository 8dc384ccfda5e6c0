// The electrical model layer with plugs standing in for the wires: the quantities it answers, the
// domain of the electrical question, the contact, coil and lamp rules, and the settling pass.
#include "ElecTestSupport.h"

#include "framework/electrical/KxModelElec.h"
#include "framework/parts/KxJackMiniF.h"
#include "platform/exceptions.h"

#include <array>

namespace {

using electest::Plug;

// Four jacks: a contact between 1 and 2 and one between 3 and 4, closed as the test says; in a
// settling pass it reads 1 and 2 as a coil and 3 and 4 as a lamp.
class TestDevice : public KxModelElec {
public:
    TestDevice() : KxModelElec(nullptr) {
        for (size_t i = 0; i < m_jacks.size(); ++i) {
            m_jacks[i] = std::make_unique<KxJackMiniF>(this, 1);
            SetTerminal(static_cast<int>(i), m_jacks[i].get());
        }
    }

    bool first = false;
    bool second = false;
    int passes = 0;
    bool powered = false;
    bool lit = false;

protected:
    int TerminalState(int terminal) override {
        const Contact contacts[] = {{1, 2, first}, {3, 4, second}};
        return ContactState(contacts, terminal);
    }
    void UpdateDevice(int&, bool&) override {
        ++passes;
        powered = IsPowered(1, 2);
        lit = IsLit(3, 4);
    }

private:
    std::array<std::unique_ptr<KxJackMiniF>, 4> m_jacks;
};

double Value(TestDevice& device, int quantity, int terminal, double preset) {
    double value = preset;
    device.GetTerminalValue(quantity, terminal, value);
    return value;
}

TEST(KxModelElec, AnswersNoSwitchingPointAndNoTurnsWhateverTheTerminal) {
    TestDevice device;
    for (double preset : {1.0, -1.0}) {
        EXPECT_EQ(Value(device, kxSwitchingPointValue, 1, preset), kxNoSwitchingPoint);
        EXPECT_EQ(Value(device, kxSwitchingPointValue, 99, preset), kxNoSwitchingPoint);
    }
    EXPECT_EQ(Value(device, kxRevolutionsValue, 99, 5.0), 0.0);
    EXPECT_EQ(Value(device, kxFlowSignValue, 2, 5.0), 0.0) << "a jack's own value";
    EXPECT_THROW(Value(device, kxFlowSignValue, 5, 5.0), pf::InvalidArgException);
}

TEST(KxModelElec, AnswersTheElectricalDomainOnlyThroughTheClosedContacts) {
    TestDevice device;
    auto plug = Plug(device, 2, kxSupplyPlus);
    int state = 7;
    device.GetTerminalState(kxHydraulicDomain, state, 1);
    EXPECT_EQ(state, 7) << "another domain leaves the state as it was";
    EXPECT_EQ(plug.model->questions, 0);

    struct Case {
        bool closed;
        int terminal;
        int expected;
    };
    for (const Case c : {Case{true, 1, kxSupplyPlus}, Case{false, 1, kxNoSupply}, Case{true, 2, kxNoSupply},
                         Case{true, 3, kxNoSupply}, Case{true, 9, kxNoSupply}}) {
        device.first = c.closed;
        device.second = true;
        state = 7;
        device.GetTerminalState(kxElectricalDomain, state, c.terminal);
        EXPECT_EQ(state, c.expected) << c.closed << " " << c.terminal;
    }
    // Jack 1 is asked through the contact from 2: nothing is plugged into it.
    device.first = true;
    device.GetTerminalState(kxElectricalDomain, state, 2);
    EXPECT_EQ(state, kxNoSupply);
}

// A wire that is already answering higher up in the same question returns without writing: the
// branch adds nothing.
TEST(KxModelElec, AWireAlreadyAnsweringAddsNothing) {
    TestDevice device;
    auto plug = Plug(device, 2, kxSupplyPlus);
    plug.model->busy = true;
    device.first = true;
    int state = 7;
    device.GetTerminalState(kxElectricalDomain, state, 1);
    EXPECT_EQ(state, kxNoSupply);
    EXPECT_EQ(plug.model->questions, 1);
}

TEST(KxModelElec, ACoilNeedsPlusOnPlusAndMinusOnMinusALampEitherWayRound) {
    struct Case {
        int a;
        int b;
        bool powered;
        bool lit;
    };
    // -1: nothing plugged in.
    const Case cases[] = {
        {kxSupplyPlus, kxSupplyMinus, true, true},  {kxSupplyMinus, kxSupplyPlus, false, true},
        {kxSupplyPlus, kxSupplyPlus, false, false}, {kxSupplyMinus, kxSupplyMinus, false, false},
        {kxSupplyPlus, kxLoadInput, false, false},  {kxSupplyPlus, -1, false, false},
        {-1, kxSupplyMinus, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        TestDevice device;
        std::vector<electest::InProcess<electest::TestPlug>> plugs;
        for (const auto& [jack, state] :
             {std::pair{1, c.a}, std::pair{2, c.b}, std::pair{3, c.a}, std::pair{4, c.b}})
            if (state >= 0) plugs.push_back(Plug(device, jack, state));
        int flags = 0;
        bool changed = false;
        device.UpdateStates(kxStateUpdateCode, flags, changed);
        EXPECT_EQ(device.powered, c.powered);
        EXPECT_EQ(device.lit, c.lit);
        if (c.a >= 0 && c.b >= 0) continue;
        for (const auto& plug : plugs)
            EXPECT_EQ(plug.model->questions, 0) << "with one jack free the other is not asked";
    }
}

TEST(KxModelElec, OnlyASettlingPassSwitchesTheDevice) {
    TestDevice device;
    int flags = 0;
    bool changed = false;
    device.UpdateStates(kxHydraulicDomain, flags, changed);
    EXPECT_EQ(device.passes, 0);
    device.UpdateStates(kxStateUpdateCode, flags, changed);
    EXPECT_EQ(device.passes, 1);
    EXPECT_EQ(flags, 0);
    EXPECT_FALSE(changed);
}

} // namespace
