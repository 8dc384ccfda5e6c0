/*
 * Builds a hydraulic circuit for the valve tests and runs the calculator on it. SetUp registers
 * the modules and makes a calculator whose clock moves on by kTick at each reading. A test then
 * adds components, joins them with hoses and calls Start, which hands over the components with the
 * probe last. Solved and FlowOut read the latest solution the probe holds. A KxH414 has to be
 * added before SwitchUnitOn or Start, as both use m_unit unchecked.
 */
#include "ValveCircuit.h"

#include "framework/core/KxUIntArray.h"
#include "framework/equipment/KxEquipment.h"

#include <unistd.h>

#include <cmath>
#include <limits>

namespace valvetest {

namespace {

constexpr useconds_t kPollInterval = 2000;

using circuittest::BinFile;
using circuittest::Path;

} // namespace

void ValveCircuit::SetUp() {
    for (const char* module : {"KxH414.so", "KxH495Hose.so"})
        ASSERT_EQ(Register(module), 0) << module;
    m_calc = std::make_unique<KxSCalc>([this] { return m_now += kTick; }, BinFile(""));
}

void ValveCircuit::TearDown() {
    // The calculator lets go of the components before they are deleted. It is null if a failed
    // registration ended SetUp early.
    if (m_calc) m_calc->SetComponents(0, nullptr);
    m_calc.reset();
    circuittest::DeleteComponents(m_components);
}

KxCOMObject& ValveCircuit::Add(const char* progId) {
    KxCOMObject& component = circuittest::AddComponent(m_components, progId);
    if (std::string(progId) == "KxH414") m_unit = &component;
    return component;
}

void ValveCircuit::Hose(KxCOMObject& from, int fromPort, KxCOMObject& to, int toPort) {
    circuittest::Hose(from, fromPort, to, toPort);
}

void ValveCircuit::SwitchUnitOn() {
    std::string action;
    m_unit->OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, kPowerSwitch}), action, 0);
}

void ValveCircuit::Start() {
    std::vector<IUnknown*> list;
    for (KxCOMObject& component : m_components)
        list.push_back(component.GetUnknown());
    list.push_back(&m_probe);
    m_calc->SetComponents(static_cast<int>(list.size()), list.data());
    m_unit->SetModified(kxFluidDomain, kxRebuild);
}

void ValveCircuit::Wait() {
    usleep(kPollInterval);
}

double ValveCircuit::Solved(KxCOMObject& component, int terminal, int kind) {
    const std::optional<KxVector> x = m_probe.Last();
    int node = -1;
    component.GetTerminalNode(kind, terminal, node);
    // No solution yet, or a node outside it, gives NaN, which fails any equality or range check.
    if (!x || node < 0 || static_cast<size_t>(node) >= x->size())
        return std::numeric_limits<double>::quiet_NaN();
    return (*x)[static_cast<size_t>(node)];
}

double ValveCircuit::FlowOut(KxCOMObject& component, int terminal) {
    return Quantity(component, 2, terminal) * Solved(component, terminal, 1);
}

double ValveCircuit::Quantity(KxCOMObject& component, int quantity, int terminal) {
    double value = 0.0;
    component.GetTerminalValue(quantity, terminal, value);
    return value;
}

} // namespace valvetest
