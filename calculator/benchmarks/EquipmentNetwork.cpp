#include "EquipmentNetwork.h"

#include "modules/testsupport/CircuitTestSupport.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace calcbench {

namespace {

constexpr int kUnitReturnPort = 1;
constexpr int kUnitPressurePort = 2;
constexpr UINT kPowerSwitch = 4;
constexpr int kSidePort = 1;
constexpr int kValvePort = 2;
constexpr int kCylinderPort = 3;
constexpr int kReturnPort = 4;
constexpr int kValveIn = 1;
constexpr int kValveOut = 2;
constexpr int kRodEnd = 1;
constexpr int kCapEnd = 2;
// Components of one cell: manifold, valve, cylinder and their four hoses; and those outside the
// cells: the unit, the last manifold and the two hoses to and from the unit.
constexpr int kCellSize = 7;
constexpr int kOutside = 4;

std::unique_ptr<circuittest::PrivateEnvironment> g_environment;

// As the 3-D view links two ports; false when a step did not take.
bool Link(KxCOMObject& from, int fromPort, KxCOMObject& to, int toPort) {
    std::string action;
    from.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), circuittest::Path({0, static_cast<UINT>(fromPort)}), action, 0);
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
    g_environment = std::make_unique<circuittest::PrivateEnvironment>("quor-fluidbench", program, false);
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
    KxCOMObject* manifold = add("KxH489");
    if (!unit || !manifold || !Link(*unit, kUnitPressurePort, *manifold, kSidePort)) return false;
    for (int cell = 0; cell < cells; ++cell) {
        KxCOMObject* valve = add("KxH420");
        KxCOMObject* cylinder = add("KxH447");
        KxCOMObject* next = add("KxH489");
        if (!valve || !cylinder || !next) return false;
        if (!Link(*manifold, kValvePort, *valve, kValveIn) || !Link(*valve, kValveOut, *next, kSidePort) ||
            !Link(*manifold, kCylinderPort, *cylinder, kCapEnd) || !Link(*cylinder, kRodEnd, *next, kReturnPort))
            return false;
        manifold = next;
    }
    if (!Link(*manifold, kValvePort, *unit, kUnitReturnPort)) return false;
    std::string action;
    unit->OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), circuittest::Path({0, kPowerSwitch}), action, 0);
    m_list.push_back(KxCOMObject(&m_probe));
    m_count = kOutside + kCellSize * cells;
    return true;
}

} // namespace calcbench
