// A solenoid valve under a test driver: a test line at each of its ports T, P, A, B (pressure
// nodes 0..3, flow nodes 4..7), test plugs that play the wires in its jacks, and the valve's
// calculation operations called as the calculator calls them.
#pragma once

#include "ValveTestSupport.h"

#include "framework/electrical/tests/ElecTestSupport.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/valves/KxSolenoidValve.h"
#include "testsupport/CircuitTestSupport.h"

#include <array>
#include <string>
#include <vector>

namespace valvetest {

constexpr int T = KxSolenoidValveDesign::tank;
constexpr int P = KxSolenoidValveDesign::pressure;
constexpr int A = KxSolenoidValveDesign::portA;
constexpr int B = KxSolenoidValveDesign::portB;
constexpr int kFlowBase = 4;
// What a jack's plug answers for a solenoid: "+" and "-" of a supply, or nothing plugged in.
struct Coil {
    int plus;
    int minus;
};
constexpr int kUnplugged = -1;
constexpr Coil kOff{kUnplugged, kUnplugged};
constexpr Coil kPowered{kxSupplyPlus, kxSupplyMinus};

template <class Valve> class SolenoidValve : public testing::Test {
protected:
    void SetUp() override {
        for (int k = 0; k < 4; ++k) {
            m_lines[k] = Make<TestLine>();
            m_lines[k].model->pressureNode = k;
            m_lines[k].model->flowNode = kFlowBase + k;
            m_lines[k].model->sign = 1.0;
        }
        // As a rebuild from a power unit does: the valve is fed.
        int state = kxFedState;
        Model().PropagateState(kxHydraulicDomain, state, Model().GetJackCount() + 1, 0);
    }

    // A fresh valve and lines, for the next case of a table.
    void Renew() {
        m_plugs.clear();
        m_valve = Make<Valve>(nullptr, 1);
        SetUp();
    }

    Valve& Model() { return *m_valve.model; }
    TestLine& Line(int k) { return *m_lines[k].model; }
    KxTerminalHydM& Port(int k) { return Model().GetPort(k); }
    int PortTerminal(int k) { return Model().GetJackCount() + 1 + k; }

    // Links the ports named and gives every port its pressure node 0..3, as numbering would.
    void Connect(std::array<bool, 4> linked) {
        for (int k = 0; k < 4; ++k) {
            if (linked[k]) Link(Port(k), m_lines[k]);
            Port(k).SetNode(kxPressureNode, k);
        }
    }

    std::vector<Row> Evaluate(const std::vector<double>& x) {
        KxMatrix jacobian;
        KxVector residual;
        int iteration = 0;
        Model().Evaluate(kxHydraulicDomain, Vec(x), &jacobian, residual, iteration);
        return ReadRows(jacobian, residual);
    }

    int State(int domain, int terminal, int preset = -1) {
        int state = preset;
        Model().GetTerminalState(domain, state, terminal);
        return state;
    }

    // Plugs answering the coil's states into a solenoid's jacks (from 0).
    void Wire(int solenoid, Coil coil) {
        if (coil.plus != kUnplugged) m_plugs.push_back(electest::Plug(Model(), 2 * solenoid + 1, coil.plus));
        if (coil.minus != kUnplugged)
            m_plugs.push_back(electest::Plug(Model(), 2 * solenoid + 2, coil.minus));
    }
    // One settling pass; the flags it leaves.
    int Pass() {
        int flags = 0;
        bool changed = false;
        Model().UpdateStates(kxStateUpdateCode, flags, changed);
        return flags;
    }

    void Integrate(const std::vector<double>& x) {
        int flags = 0;
        bool changed = false;
        Model().Integrate(kxHydraulicDomain, Vec(x), 10.0, flags, changed);
    }

    // The valve's state record read back into another valve, which is answered.
    InProcess<Valve> Reread() {
        KxMemoryArchive archive(16);
        Model().SerializeState(archive, true);
        archive.SetMode(KxMemoryArchive::loading);
        InProcess<Valve> copy = Make<Valve>(nullptr, 1);
        copy.model->SerializeState(archive, false);
        return copy;
    }

    // Reading the record refuses it and leaves the valve as it was.
    void ExpectRefused(KxMemoryArchive& record) {
        const int position = Model().GetPosition();
        const double kept = Model().GetKeptPressure(T);
        record.SetMode(KxMemoryArchive::loading);
        electest::ExpectRefused([&] { Model().SerializeState(record, false); });
        EXPECT_EQ(Model().GetPosition(), position);
        EXPECT_EQ(Model().GetKeptPressure(T), kept);
    }

    // What the Equipment menu offers, by command.
    std::vector<std::pair<UINT, std::string>> MenuItems(int kind) {
        std::unique_ptr<pf::Menu> menu;
        Model().GetMenu(kind, menu);
        std::vector<std::pair<UINT, std::string>> items;
        if (menu) Collect(menu->items, items);
        return items;
    }

    InProcess<Valve> m_valve = Make<Valve>(nullptr, 1);
    std::array<InProcess<TestLine>, 4> m_lines;
    std::vector<electest::InProcess<electest::TestPlug>> m_plugs;

private:
    static void Collect(const std::vector<pf::MenuItem>& menu,
                        std::vector<std::pair<UINT, std::string>>& items) {
        for (const pf::MenuItem& item : menu) {
            if (!item.items.empty())
                Collect(item.items, items);
            else if (item.id != 0)
                items.emplace_back(item.id, item.text);
        }
    }
};

// p = 10, 20, 30, 40 at T, P, A, B; the lines' flows 0.1 .. 0.4.
inline const std::vector<double> kX{10, 20, 30, 40, 0.1, 0.2, 0.3, 0.4};

} // namespace valvetest
