/*
 * Builds configurable test equipment inside KxComBase objects and records or steers what the
 * framework asks of it. MakeComponent passes the configuration to the parameterless factory
 * through g_config and gets the new equipment back through g_created. Ports are numbered from 1 in
 * calls but stored from 0. Components linked to each other hold references both ways, so Unlink
 * has to run before they can be destroyed.
 */
#include "TestEquipment.h"

#include "framework/equipment/KxComponentList.h"

#include <algorithm>

namespace {

const TestConfig* g_config = nullptr;
TestEquipment* g_created = nullptr;

KxEquipment* CreateTestEquipment() {
    g_created = new TestEquipment(*g_config);
    return g_created;
}

} // namespace

double TestPort::GetValue(int quantity) const {
    constexpr int kCornerQuantities[] = {kxZoneLeftValue, kxZoneTopValue, kxZoneRightValue,
                                         kxZoneBottomValue};
    // The quantities stand in the order SetCorners stores its arguments: after SetCorners(1, 2, 3,
    // 4) the right value is 3. Other quantities go to the base.
    for (size_t i = 0; i < 4; ++i)
        if (kCornerQuantities[i] == quantity) return m_corners[i];
    return KxTerminalHyd::GetValue(quantity);
}

TestEquipment::TestEquipment(const TestConfig& config)
    : KxEquipment(nullptr), m_accepted(config.accepted), m_passThrough(config.passThrough) {
    m_typeName = config.name;
    for (int i = 0; i < config.terminals; ++i) {
        m_ports.push_back(std::make_unique<TestPort>(this, config.terminalType, config.connectorType));
        SetTerminal(i, m_ports.back().get());
    }
    for (int i = 0; i < config.subParts; ++i) {
        m_subParts.push_back(std::make_unique<TestSubPart>(this));
        SetSubPart(i, m_subParts.back().get());
    }
}

TestEquipment::~TestEquipment() = default;

int TestEquipment::AcceptsTerminalType(int type) {
    return std::count(m_accepted.begin(), m_accepted.end(), type) ? 1 : 0;
}

void TestEquipment::FindChildrenInRect(int, RECT, std::vector<KxCOMObject>& list) {
    // Without a neighbour the caller's list stays as it was; with one, its former content is
    // replaced.
    if (!neighbour.GetUnknown()) return;
    list.assign(1, neighbour);
}

void TestEquipment::OnMouseMove(int, const POINT&, const KxPoint3D& hit) {
    lastMove = hit;
    ++moves;
    m_moving = true;
    SetPosition(hit);
}

// As the hydraulic model does: the children under the equipment's lock, then through the ports
// without it.
void TestEquipment::PropagateState(int domain, int& state, int terminal, int first) {
    KxEquipment::PropagateState(domain, state, terminal, first);
    if (!m_passThrough) return;
    ++propagations;
    for (int number = 1; number <= static_cast<int>(m_ports.size()); ++number) {
        int linkState = 0;
        Port(number).GetLinkState(linkState);
        // Skipping the entry terminal keeps the state from going straight back: with three ports,
        // entry at 2 leaves through 1 and 3. A terminal that matches no port, such as -1, leaves
        // through all.
        if (number != terminal) Port(number).PropagateState(&state, first);
    }
}

void TestEquipment::GetTerminalState(int domain, int& state, int terminal) {
    if (!m_passThrough) {
        KxEquipment::GetTerminalState(domain, state, terminal);
        return;
    }
    // Port checks its range, so a terminal outside 1 to the port count throws instead of reading
    // past the vector.
    state = Port(terminal).IsLinked() ? 2 : 1;
}

size_t TestEquipment::CountOfWeakLinks() const {
    return CountOf(m_weakLinks);
}

void TestEquipment::Unlink() {
    SetParent(KxCOMObject());
    for (KxComponentList* list : {&m_children, &m_weakLinks}) {
        // Declared outside the lock's block, so the references are released after the lock is
        // gone. Releasing one may destroy a component, and that must not happen while the list is
        // held.
        KxComponentList dropped;
        {
            KxListLock lock(*list);
            dropped.swap(*list);
        }
    }
    for (auto& port : m_ports)
        port->SetLink(KxCOMObject(), 0);
    neighbour = KxCOMObject();
}

TestComponent MakeComponent(const TestConfig& config) {
    // The address is only good during this call, so the factory has to run before it returns;
    // g_created is read once the object has been constructed.
    g_config = &config;
    auto* object = new KxComBase(&CreateTestEquipment);
    TestComponent component{KxCOMObject(static_cast<IComponent*>(object)), g_created};
    object->Release();
    return component;
}

KxUIntArray PathOf(std::initializer_list<UINT> values) {
    KxUIntArray path;
    path.assign(values);
    return path;
}
