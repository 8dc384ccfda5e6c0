// A solenoid valve driving a cylinder, end to end, for the solenoid valves' circuit tests: power unit
// P -> valve P, valve T -> unit T, valve A -> the cylinder's cap end, valve B -> its rod end; a DC
// supply, and for each solenoid a pushbutton station whose NO button joins the supply's "+" to the
// solenoid's "+" jack, its "-" jack wired back to the supply's "-". Built from the modules by ProgID
// and run by the real calculator on the test clock; the buttons are held as the 3-D view holds them.
#pragma once

#include "SpoolRecord.h"
#include "ValveCircuit.h"
#include "testsupport/EquipmentParts.h"

#include <deque>
#include <string>

namespace valvetest {

using hydraulic::kCapEndPort;
using hydraulic::kRod;
using hydraulic::kRodEndPort;
using hydraulic::kStroke;

class SolenoidCircuit : public ValveCircuit {
protected:
    // The valve's module and its number of solenoids; the port terminals follow its jacks (T, P, A,
    // B).
    SolenoidCircuit(const char* valve, int solenoids) : m_valveName(valve), m_solenoids(solenoids) {}

    void SetUp() override;
    // Builds the circuit, switches the unit and the supply on and starts the calculator.
    void BuildAndStart();

    // The station of a solenoid (from 0): its NO button pressed and held, or let go.
    void Hold(int solenoid);
    void Let(int solenoid);

    double Rod() { return Quantity(*m_cylinder, kxRodPositionValue, kRod); }
    int Position() const { return SpoolPosition(*m_valve); }
    // Runs the calculator on for some cycles and answers whether the rod stayed where it was.
    bool RodStays();

    KxCOMObject* m_valve = nullptr;
    KxCOMObject* m_cylinder = nullptr;

private:
    std::string m_valveName;
    int m_solenoids;
    std::deque<KxCOMObject*> m_stations;
};

} // namespace valvetest
