// A network of real equipment for the fluid worker's benchmark: the built modules, registered by the
// real quor-regsvr into a private registry, created by ProgID and linked by hoses as a user links
// them. A power unit feeds a binary tree of cells and takes the oil back from the root's manifold;
// each cell is a five-port manifold whose oil goes on through a flow control valve to one child
// cell's manifold and through a double-acting cylinder to the other's, each by two hoses. A tree
// rather than a chain: the modules answer a line's state by asking along the lines until a fed one
// answers, which in a chain of a thousand cells would walk the chain for every query.
#pragma once

#include "calculator/KxSCalcThread.h"
#include "testsupport/CalculProbe.h"

#include <deque>
#include <filesystem>

namespace calcbench {

class EquipmentNetwork {
public:
    // About components components in all, hoses included (Count() tells how many).
    explicit EquipmentNetwork(int components);
    ~EquipmentNetwork();
    EquipmentNetwork(const EquipmentNetwork&) = delete;
    EquipmentNetwork& operator=(const EquipmentNetwork&) = delete;

    // False when a module could not be registered, created or linked.
    bool Built() const { return m_built; }
    // The top-level components, then a probe that asks for a solve at every cycle, as moving
    // actuators do, and counts the cycles that integrated.
    KxComponentList& Components() { return m_list; }
    int Count() const { return m_count; }
    long Integrations() const { return m_probe.integrations; }

private:
    class Probe : public circuittest::CalculProbe {
    public:
        HRESULT Integrate(LONG, DOUBLEARRAY*, double, LONG* flags, boolean*) override {
            *flags |= kxSolve;
            ++integrations;
            return S_OK;
        }
        long integrations = 0;
    };

    bool Build(int cells);

    std::filesystem::path m_registry;
    std::deque<KxCOMObject> m_components;
    KxComponentList m_list;
    Probe m_probe;
    int m_count = 0;
    bool m_built = false;
};

// Sets up what the modules need once per run: a Qt application and private folders.
void StartEquipmentEnvironment(const char* program);
void EndEquipmentEnvironment();

} // namespace calcbench
