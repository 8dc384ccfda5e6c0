#include "EquipmentNetwork.h"

#include "testsupport/CircuitTestSupport.h"
#include "testsupport/EquipmentParts.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace calcbench {

namespace {

constexpr int kUnitReturnPort = 1;
constexpr int kUnitPressurePort = 2;
constexpr UINT kPowerSwitch = 4;
constexpr int kSidePort = 1;
constexpr int kValvePort = 2;
constexpr int kCylinderPort = 3;
constexpr int kReturnPort = 4;
constexpr int kLoopPort = 4;
constexpr int kLastPort = 5;
constexpr int kValveIn = 1;
constexpr int kValveOut = 2;
using hydraulic::kCapEndPort;
using hydraulic::kRodEndPort;
// About the components of one cell: manifold, valve, cylinder, the hoses from the manifold to both,
// the hose that brings the cell its oil (the root's comes from the unit), and at the leaves those that
// take the oil back; and outside the cells the unit and its return hose.
constexpr int kCellSize = 7;
constexpr int kOutside = 2;

std::unique_ptr<quortest::TestEnvironment> g_environment;

// As the 3-D view links two ports; false when a step did not take.
bool Link(KxCOMObject& from, int fromPort, KxCOMObject& to, int toPort) {
    std::string action;
    from.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), circuittest::Path({0, static_cast<UINT>(fromPort)}),
                       action, 0);
    if (action != kxLinkCreated) return false;
    KxCOMObject hose = circuittest::LastChild(from);
    if (!hose.GetUnknown()) return false;
    int accepted = 0;
    to.CanConnect(hose, circuittest::Path({0, static_cast<UINT>(toPort)}), accepted);
    if (!accepted) return false;
    std::string result;
    to.AttachTo(hose, KxPoint3D(), circuittest::Path({0, static_cast<UINT>(toPort)}), result);
    std::string released;
    hose.OnButtonUp(0, KxPoint3D(), released);
    return result == "\x04";
}

} // namespace

void StartEquipmentEnvironment(const char* program) {
    g_environment = std::make_unique<quortest::TestEnvironment>(quortest::EnvironmentOptions(program));
    g_environment->SetUp();
}

void EndEquipmentEnvironment() {
    if (!g_environment) return;
    g_environment->TearDown();
    g_environment.reset();
}

EquipmentNetwork::EquipmentNetwork(int components) {
    m_registry = circuittest::MakeTempFolder("quor-fluidbench-registry");
    if (m_registry.empty()) return;
    setenv("QUOR_REGISTRY_DIR", m_registry.c_str(), 1);
    for (const char* module : {"KxH414.so", "KxH495Hose.so", "KxH489.so", "KxH420.so", "KxH447.so"})
        if (circuittest::Register(module) != 0) return;
    m_built = Build(std::max(1, (components - kOutside + kCellSize / 2) / kCellSize));
    if (m_built) m_list.push_back(KxCOMObject(&m_probe));
}

EquipmentNetwork::~EquipmentNetwork() {
    m_list.clear();
    for (KxCOMObject& component : m_components) {
        circuittest::DeleteComponent(component);
        component.Release();
    }
    CoFreeUnusedLibraries();
    if (m_registry.empty()) return;
    unsetenv("QUOR_REGISTRY_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(m_registry, ignored);
}

bool EquipmentNetwork::Build(int cells) {
    const auto add = [this](const char* progId) -> KxCOMObject* {
        m_components.emplace_back();
        if (!m_components.back().Create(progId)) return nullptr;
        m_list.push_back(m_components.back());
        return &m_components.back();
    };
    KxCOMObject* unit = add("KxH414");
    if (!unit) return false;
    std::vector<KxCOMObject*> manifolds;
    std::vector<KxCOMObject*> valves;
    std::vector<KxCOMObject*> cylinders;
    for (int cell = 0; cell < cells; ++cell) {
        manifolds.push_back(add("KxH489"));
        valves.push_back(add("KxH420"));
        cylinders.push_back(add("KxH447"));
        if (!manifolds.back() || !valves.back() || !cylinders.back()) return false;
        if (!Link(*manifolds.back(), kValvePort, *valves.back(), kValveIn) ||
            !Link(*manifolds.back(), kCylinderPort, *cylinders.back(), kCapEndPort))
            return false;
    }
    if (!Link(*unit, kUnitPressurePort, *manifolds.front(), kSidePort)) return false;
    // A binary tree: cell k feeds cell 2k + 1 through its valve and cell 2k + 2 through its cylinder.
    for (int cell = 1; cell < cells; ++cell) {
        const size_t parent = static_cast<size_t>((cell - 1) / 2);
        KxCOMObject& from = cell % 2 ? *valves[parent] : *cylinders[parent];
        if (!Link(from, cell % 2 ? kValveOut : kRodEndPort, *manifolds[static_cast<size_t>(cell)], kSidePort))
            return false;
    }
    // A cell without a child there takes the valve's or the cylinder's oil back into its own
    // manifold: no port is left free, so a line's state is found upstream, where the pump feeds.
    for (int cell = 0; cell < cells; ++cell) {
        KxCOMObject& manifold = *manifolds[static_cast<size_t>(cell)];
        if (2 * cell + 1 >= cells &&
            !Link(*valves[static_cast<size_t>(cell)], kValveOut, manifold, kLoopPort))
            return false;
        if (2 * cell + 2 >= cells &&
            !Link(*cylinders[static_cast<size_t>(cell)], kRodEndPort, manifold, kLastPort))
            return false;
    }
    // The oil comes back to the tank from the root's manifold, when it has a port left.
    if (cells >= 3 && !Link(*manifolds.front(), kReturnPort, *unit, kUnitReturnPort)) return false;
    std::string action;
    unit->OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), circuittest::Path({0, kPowerSwitch}), action, 0);
    // Every hose is a child of the component it was drawn from.
    m_count = static_cast<int>(m_components.size());
    for (KxCOMObject& component : m_components)
        for (int i = 0; circuittest::Child(component, i).GetUnknown(); ++i)
            ++m_count;
    return true;
}

} // namespace calcbench
