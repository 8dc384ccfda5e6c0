// The 2-position solenoid valve's model under a test driver, where it differs from the 3-position
// valve: one solenoid against a spring, two positions that block no port, a coarser noise bound on
// the kept pressures, a record without the previous position, and its identity.
#include "KxH432.h"
#include "SolenoidValveFixture.h"

namespace {

using namespace valvetest;

using H432 = SolenoidValve<KxH432>;

const bool yes = true;

// At rest the spring holds the spool in position 1; only a solenoid wired the right way round shifts
// it, and it springs back as soon as the supply goes.
TEST_F(H432, TheSolenoidShiftsTheSpoolWhichItsSpringReturns) {
    const std::pair<Coil, int> cases[] = {{kOff, 1},
                                          {kPowered, 0},
                                          {{kxSupplyMinus, kxSupplyPlus}, 1},
                                          {{kxSupplyPlus, kUnplugged}, 1},
                                          {{kxSupplyPlus, kxNoSupply}, 1}};
    for (const auto& [coil, position] : cases) {
        Renew();
        Wire(0, coil);
        EXPECT_EQ(Pass(), position == 1 ? 0 : kxSolve) << coil.plus << " " << coil.minus;
        EXPECT_EQ(Model().GetPosition(), position) << coil.plus << " " << coil.minus;
    }
    Renew();
    Wire(0, kPowered);
    Pass();
    m_plugs.front().model->state = kxNoSupply;
    EXPECT_EQ(Pass(), kxSolve);
    EXPECT_EQ(Model().GetPosition(), 1) << "the supply cut, the spring returns the spool";
}

// With all four hoses: at rest P-B and A-T, energised P-A and B-T.
TEST_F(H432, EachPositionJoinsTwoPairsOfPorts) {
    Connect({yes, yes, yes, yes});
    EXPECT_EQ(CompareRows(Evaluate(kX), {{0.4, {{4, 1}, {6, 1}}},
                                         {-20, {{0, 1}, {2, -1}}},
                                         {0.6, {{7, 1}, {5, 1}}},
                                         {-20, {{1, 1}, {3, -1}}}}),
              "");
    Wire(0, kPowered);
    Pass();
    EXPECT_EQ(CompareRows(Evaluate(kX), {{0.5, {{7, 1}, {4, 1}}},
                                         {-30, {{0, 1}, {3, -1}}},
                                         {0.5, {{6, 1}, {5, 1}}},
                                         {-10, {{1, 1}, {2, -1}}}}),
              "");
}

// Every port has a partner in both positions: none answers a closed flag of its own.
TEST_F(H432, EveryPortAnswersTheLineAtItsPartner) {
    Connect({yes, yes, yes, yes});
    for (int k = 0; k < 4; ++k) {
        Line(k).state = 10 + k;
        Port(k).SetClosed(1);
    }
    const std::array<int, 4> partners[] = {{A, B, T, P}, {B, A, P, T}};
    for (const auto& partner : partners) {
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(State(kxHydraulicDomain, PortTerminal(k)), 10 + partner[k]) << k;
        Wire(0, kPowered);
        Pass();
    }
    EXPECT_EQ(State(kxElectricalDomain, KxH432::solPlus), kxLoadInput);
}

// Within 0.001 of 0 a pressure is kept as 0.
TEST_F(H432, IntegrationKeepsPressuresBeyondItsNoiseBound) {
    Connect({yes, yes, yes, yes});
    Integrate({0.0005, -0.001, 0.001, 2500});
    EXPECT_EQ(Model().GetKeptPressure(T), 0.0);
    EXPECT_EQ(Model().GetKeptPressure(P), 0.0);
    EXPECT_EQ(Model().GetKeptPressure(A), 0.001);
    EXPECT_EQ(Model().GetKeptPressure(B), 0.0);
}

// Version, window flag, the four pressures and the position: nothing after it.
TEST_F(H432, TheRecordHoldsThePressuresAndThePositionOnly) {
    Connect({yes, yes, yes, yes});
    Wire(0, kPowered);
    Pass();
    Integrate({5, 700, 650, 10});
    KxMemoryArchive archive(16);
    Model().SerializeState(archive, true);
    archive.SetMode(KxMemoryArchive::loading);
    int32_t version = 0, window = -1, position = -1;
    std::array<double, 4> pressures{};
    archive.ReadInt(version).ReadInt(window);
    for (double& pressure : pressures)
        archive.ReadDouble(pressure);
    archive.ReadInt(position);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(window, 0);
    EXPECT_EQ(pressures, (std::array<double, 4>{5, 700, 650, 10}));
    EXPECT_EQ(position, 0);
    int32_t more = 0;
    EXPECT_ANY_THROW(archive.ReadInt(more)) << "nothing more";

    InProcess<KxH432> copy = Reread();
    EXPECT_EQ(copy.model->GetPosition(), 0);
    EXPECT_EQ(copy.model->GetKeptPressure(A), 650.0);
    for (const std::pair<int32_t, int32_t>& bad : {std::pair{2, 0}, {1, 2}}) {
        KxMemoryArchive record(16);
        record.WriteInt(bad.first).WriteInt(0);
        for (double pressure : {1.0, 2.0, 3.0, 4.0})
            record.WriteDouble(pressure);
        record.WriteInt(bad.second);
        ExpectRefused(record);
    }
}

TEST_F(H432, DeclaresItselfAsTheTwoPositionSolenoidValve) {
    ExpectFace(m_valve.component, Model(),
               {{"Terminal (+)", "Terminal (-)", "Tank (T) Port", "Pressure (P) Port", "Port A", "Port B"},
                "Directional Valve, 4-Way, 2-Pos., Solen.-Oper. - H432",
                {},
                {-65, 60, 55, -60}});
    int command = 0;
    Model().GetCommandBase(command);
    EXPECT_EQ(command, 40036);
    EXPECT_EQ(Model().GetComponentName(), "KxH432");
    using Items = std::vector<std::pair<UINT, std::string>>;
    EXPECT_EQ(MenuItems(kxEquipmentMenu),
              (Items{{40036, "Directional Valve, 4-Way, 2-Pos., Solen.-Oper. - H432"}}));
}

} // namespace
