// A power unit driving a cylinder through two hoses, end to end: the built modules KxH414,
// KxH495Hose, KxH447 and KxH444, registered by the real quor-regsvr into a private registry and
// created by ProgID, are connected as a user connects them (a press on a port makes a hose, the hose
// is dropped on the other port) and run by the calculator's fluid worker on a clock the test moves.
// Pump flow 3.4 L/min into the cap end extends the 101.6 mm stroke in 10.16 cm / (3400 / A1) min;
// into the rod end it retracts it in 10.16 cm / (3400 / A2) min.
#include "calculator/KxSCalcThreadFluid.h"
#include "contracts/KxInterfaces.h"
#include "platform/resources.h"
#include "testsupport/CalculProbe.h"
#include "testsupport/CircuitTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPressurePort = 2;
constexpr int kReturnPort = 1;
constexpr int kRodEndPort = 1;
constexpr int kCapEndPort = 2;
constexpr int kRod = 3;
constexpr UINT kPowerSwitch = 4;
constexpr uint64_t kCycle = 10;
constexpr double kStroke = 101.6;
constexpr double kPumpFlow = 3.4;
constexpr double kRodArea = 2.0106192982974678;

namespace fs = std::filesystem;
using circuittest::MakeTempFolder;
using circuittest::Path;
using circuittest::Register;

// One Qt application for the run, as the main program has one; its folders stay private.
::testing::Environment* const g_qt =
    quortest::AddEnvironment(quortest::EnvironmentOptions("KxCylinder_circuit_test"));

// Last in the calculator's list: it sums the time steps the components are integrated by.
class StepProbe : public circuittest::CalculProbe {
public:
    HRESULT Integrate(LONG, DOUBLEARRAY* x, double dt, LONG*, boolean*) override {
        variables = x ? x->count : 0;
        elapsed += dt;
        ++integrations;
        return S_OK;
    }

    // Milliseconds integrated so far.
    double elapsed = 0.0;
    int integrations = 0;
    LONG variables = 0;
};

struct CylinderCase {
    const char* progId;
    double capArea;
    double extendSeconds; // as the issue states it
    const char* title;
    int command;
};

const CylinderCase kCylinders[] = {
    {"KxH447", 11.400918279693698, 2.04, "3.81-cm (1.5-in) Bore Cylinder - H447", 40011},
    {"KxH444", 5.067074790974977, 0.91, "2.54-cm (1-in) Bore Cylinder - H444", 40010},
};

const pf::MenuItem* FindItem(const std::vector<pf::MenuItem>& items, UINT id) {
    for (const pf::MenuItem& item : items) {
        if (item.id == id) return &item;
        if (const pf::MenuItem* found = FindItem(item.items, id)) return found;
    }
    return nullptr;
}

class CylinderCircuit : public ::testing::TestWithParam<CylinderCase> {
protected:
    void SetUp() override {
        m_registry = MakeTempFolder("quor-cylcircuit-registry");
        ASSERT_FALSE(m_registry.empty());
        setenv("QUOR_REGISTRY_DIR", m_registry.c_str(), 1);
        for (const char* module : {"KxH414.so", "KxH495Hose.so", "KxH447.so", "KxH444.so"})
            ASSERT_EQ(Register(module), 0) << module;
        ASSERT_TRUE(m_unit.Create("KxH414"));
        ASSERT_TRUE(m_cylinder.Create(GetParam().progId));
    }
    void TearDown() override {
        m_worker.reset();
        m_list.clear();
        for (KxCOMObject* component : {&m_unit, &m_cylinder}) {
            std::string answer;
            component->PrepareDelete(answer);
            component->Release();
        }
        CoFreeUnusedLibraries();
        unsetenv("QUOR_REGISTRY_DIR");
        fs::remove_all(m_registry);
    }

    // A press on a free port makes a hose; it is dropped on the other port, and both ends hold.
    void Connect(KxCOMObject& from, int fromPort, KxCOMObject& to, int toPort) {
        circuittest::Hose(from, fromPort, to, toPort);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(IsLinked(to, toPort)) << "the hose reached the port";
        ASSERT_TRUE(IsLinked(from, fromPort));
    }
    static bool IsLinked(KxCOMObject& component, int port) {
        component.SetActivePart(port);
        KxCOMObject partner;
        int partnerTerminal = -1;
        int kind = 0;
        component.GetTerminalLink(partner, partnerTerminal, kind);
        component.SetActivePart(0);
        return partner.GetUnknown() != nullptr;
    }
    // Power unit P -> cap end and rod end -> T, or the two hoses swapped.
    void Build(bool swapped) {
        Connect(m_unit, kPressurePort, m_cylinder, swapped ? kRodEndPort : kCapEndPort);
        Connect(m_cylinder, swapped ? kCapEndPort : kRodEndPort, m_unit, kReturnPort);
        m_list = {m_unit, m_cylinder, KxCOMObject(&m_probe)};
        m_worker = std::make_unique<KxSCalcThreadFluid>(&m_list, [this] { return m_now.load(); });
        // The network is numbered and solved within a few cycles of the components' arrival.
        for (int i = 0; i < 10 && m_probe.variables == 0; ++i)
            Cycle();
        ASSERT_GT(m_probe.variables, 0) << "the circuit was never solved";
    }
    void Cycle() {
        m_now += kCycle;
        m_worker->RunCycle();
    }
    double RodPosition() {
        double position = -1.0;
        m_cylinder.GetTerminalValue(kxRodPositionValue, kRod, position);
        return position;
    }
    void SwitchOn() {
        std::string action;
        m_unit.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, kPowerSwitch}), action, 0);
    }
    // Cycles until the rod stands exactly at target; the simulated seconds from the start of the
    // first step that moved it (the switch acts from the next solution on), or -1.
    double SecondsUntilRodAt(double target) {
        const double from = RodPosition();
        double start = -1.0;
        for (int i = 0; i < 1000; ++i) {
            const double before = m_probe.elapsed;
            Cycle();
            const double position = RodPosition();
            if (start < 0.0 && position != from) start = before;
            if (position == target) return start < 0.0 ? -1.0 : (m_probe.elapsed - start) / 1000.0;
        }
        return -1.0;
    }
    // Pulled out by hand through the mouse, beyond its end: it stops at the stroke.
    void PullRodOut() {
        std::string action;
        const KxPoint3D grip(0, 0, 0, 1);
        m_cylinder.OnButtonDown2(0, POINT{0, 0}, grip, Path({0, kRod}), action, 0);
        ASSERT_EQ(action, kxMoveablePart);
        m_cylinder.OnMouseMove(0, POINT{0, 0}, KxPoint3D(150, 0, 0, 1));
        m_cylinder.OnButtonUp(0, KxPoint3D(150, 0, 0, 1), action);
        for (int i = 0; i < 20; ++i)
            Cycle();
        ASSERT_EQ(RodPosition(), kStroke);
    }
    // The rod stays where it stopped while the pump's flow goes over the relief valve.
    void ExpectRodStaysAt(double target) {
        for (int i = 0; i < 50; ++i)
            Cycle();
        EXPECT_EQ(RodPosition(), target);
    }

    fs::path m_registry;
    KxCOMObject m_unit;
    KxCOMObject m_cylinder;
    StepProbe m_probe;
    KxComponentList m_list;
    std::atomic<uint64_t> m_now{1000};
    std::unique_ptr<KxSCalcThreadFluid> m_worker;
};

// Each module's own texts, menus and picture, as the main program meets them.
TEST_P(CylinderCircuit, EachBoreNamesItselfItsPortsAndItsRod) {
    const CylinderCase& bore = GetParam();
    std::string name;
    m_cylinder.GetComponentName(name);
    EXPECT_EQ(name, bore.progId);
    const std::pair<int, const char*> terminals[] = {{1, "Rod End Port"}, {2, "Cap End Port"}, {3, "Rod"}};
    for (const auto& [terminal, text] : terminals) {
        std::string terminalName;
        m_cylinder.GetTerminalName(terminal, terminalName);
        EXPECT_EQ(terminalName, text);
    }
    m_cylinder.SetName("C1");
    std::string tip;
    m_cylinder.GetToolTipText(Path({0}), tip);
    EXPECT_EQ(tip, std::string(bore.title) + "\nC1");
    int base = 0;
    m_cylinder.GetCommandBase(base);
    EXPECT_EQ(base, bore.command);
    std::unique_ptr<pf::Menu> menu;
    m_cylinder.GetMenu(kxEquipmentMenu, menu);
    ASSERT_TRUE(menu);
    const pf::MenuItem* entry = FindItem(menu->items, static_cast<UINT>(bore.command));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text, std::string("&") + bore.title);
    m_cylinder.GetMenu(kxContextMenu, menu);
    ASSERT_TRUE(menu);
    for (UINT command : {42001u, 42002u, 42003u, 42101u})
        EXPECT_NE(FindItem(menu->items, command), nullptr) << command;
    std::unique_ptr<KxComBitmap> picture;
    m_cylinder.GetBitmap(picture);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 24);
    EXPECT_EQ(picture->height, 24);
}

TEST_P(CylinderCircuit, OilIntoTheCapEndExtendsTheStrokeAndStopsExactlyAtItsEnd) {
    Build(false);
    for (int i = 0; i < 20; ++i)
        Cycle();
    EXPECT_EQ(RodPosition(), 0.0) << "the unit starts switched off";

    SwitchOn();
    const double seconds = SecondsUntilRodAt(kStroke);
    const double expected = kStroke / 10.0 / (1000.0 * kPumpFlow / GetParam().capArea) * 60.0;
    EXPECT_NEAR(seconds, GetParam().extendSeconds, 0.01);
    EXPECT_NEAR(seconds, expected, 0.005);
    ExpectRodStaysAt(kStroke);
}

TEST_P(CylinderCircuit, WithTheHosesSwappedARodDraggedOutRetractsFully) {
    Build(true);
    ASSERT_NO_FATAL_FAILURE(PullRodOut());

    SwitchOn();
    const double seconds = SecondsUntilRodAt(0.0);
    const double expected = kStroke / 10.0 / (1000.0 * kPumpFlow / (GetParam().capArea - kRodArea)) * 60.0;
    EXPECT_NEAR(seconds, expected, 0.005);
    ExpectRodStaysAt(0.0);
}

// The cylinders' help page gives each bore's rod, areas and stroke times at the pump's whole flow, so
// that a trainee can work out a retraction: each figure as the model has it, the time back in as the
// rod really takes it here.
TEST_P(CylinderCircuit, TheHelpPageGivesTheRodTheAreasAndTheStrokeTimes) {
    const CylinderCase& bore = GetParam();
    const std::vector<std::string> row =
        circuittest::HelpTableRow("Hydraulics0.html", std::string(bore.progId).substr(2));
    ASSERT_EQ(row.size(), 7u) << "the page has no row for " << bore.progId;
    using circuittest::CellNumber;
    const double ring = bore.capArea - kRodArea;
    EXPECT_NEAR(CellNumber(row[2]), 2.0 * std::sqrt(kRodArea / M_PI), 0.005) << "the rod, cm across";
    EXPECT_NEAR(CellNumber(row[3]), bore.capArea, 0.005) << "the piston's area";
    EXPECT_NEAR(CellNumber(row[4]), ring, 0.005) << "the ring's area";
    EXPECT_NEAR(CellNumber(row[5]), bore.extendSeconds, 0.005) << "out";
    Build(true);
    ASSERT_NO_FATAL_FAILURE(PullRodOut());
    SwitchOn();
    EXPECT_NEAR(CellNumber(row[6]), SecondsUntilRodAt(0.0), 0.01) << "in";
}

INSTANTIATE_TEST_SUITE_P(Cylinders, CylinderCircuit, ::testing::ValuesIn(kCylinders),
                         [](const auto& info) { return std::string(info.param.progId); });

} // namespace
