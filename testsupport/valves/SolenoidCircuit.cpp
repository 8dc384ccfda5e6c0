/*
 * Registers, wires and runs the solenoid valve circuit, then presses and releases its pushbuttons.
 * SetUp must come before BuildAndStart, because components are created from the modules it
 * registers. BuildAndStart fills the station list in solenoid order, the order by which Hold and
 * Let index it, and leaves the calculator running for RodStays to watch.
 */
#include "SolenoidCircuit.h"

#include "testsupport/EquipmentParts.h"

#include <cmath>

namespace valvetest {

using namespace electrical;

namespace {

std::string Action(KxCOMObject& station, bool press) {
    std::string action;
    if (press)
        station.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), circuittest::Path({0, kNoButton}), action, 0);
    else
        station.OnButtonUp(0, KxPoint3D(), action);
    return action;
}

} // namespace

void SolenoidCircuit::SetUp() {
    ValveCircuit::SetUp();
    for (const std::string& module :
         {std::string("KxH444.so"), std::string("KxWireMini.so"), std::string("KxH459.so"),
          std::string("KxH462.so"), m_valveName + ".so"})
        ASSERT_EQ(Register(module.c_str()), 0) << module;
}

void SolenoidCircuit::BuildAndStart() {
    KxCOMObject& unit = Add("KxH414");
    m_valve = &Add(m_valveName.c_str());
    m_cylinder = &Add("KxH444");
    KxCOMObject& supply = Add("KxH459");
    // The port terminals follow two jacks per solenoid, in the order T, P, A, B: with two
    // solenoids T is 5, P 6, A 7 and B 8.
    const int port = 2 * m_solenoids + 1;
    Hose(unit, kUnitPressure, *m_valve, port + 1);
    Hose(*m_valve, port, unit, kUnitReturn);
    Hose(*m_valve, port + 2, *m_cylinder, kCapEndPort);
    Hose(*m_valve, port + 3, *m_cylinder, kRodEndPort);
    for (int solenoid = 0; solenoid < m_solenoids; ++solenoid) {
        KxCOMObject& station = Add("KxH462");
        m_stations.push_back(&station);
        ASSERT_TRUE(circuittest::Wire(station, kNoA, supply, kPlus).GetUnknown());
        ASSERT_TRUE(circuittest::Wire(station, kNoB, *m_valve, 2 * solenoid + 1).GetUnknown());
        ASSERT_TRUE(circuittest::Wire(*m_valve, 2 * solenoid + 2, supply, kMinus).GetUnknown());
    }
    SwitchUnitOn();
    std::string action;
    supply.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), circuittest::Path({0, electrical::kPowerSwitch}),
                         action, 0);
    Start();
}

void SolenoidCircuit::Hold(int solenoid) {
    EXPECT_EQ(Action(*m_stations.at(static_cast<size_t>(solenoid)), true), kxPushingPart);
}

void SolenoidCircuit::Let(int solenoid) {
    Action(*m_stations.at(static_cast<size_t>(solenoid)), false);
}

bool SolenoidCircuit::RodStays() {
    const double start = Rod();
    const uint64_t until = SimulatedTime() + 20 * kTick;
    bool stayed = true;
    const bool ran = PauseWhen([&] {
        // The flag latches, so a rod that moves and comes back still counts as moved. Running into
        // the real-time bound also answers false, through ran.
        stayed = stayed && std::fabs(Rod() - start) < 1e-6;
        return SimulatedTime() > until;
    });
    // PauseWhen leaves the calculator held once its condition is met.
    Resume();
    return ran && stayed;
}

} // namespace valvetest
