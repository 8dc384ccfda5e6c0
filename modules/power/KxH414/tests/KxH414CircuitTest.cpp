// A lone power unit through the real calculator: the built module and KxSCalc registered by the real
// quor-regsvr into a private registry and created by ProgID, as the main program does. A probe after
// the unit in the calculator's list sees every solution the fluid worker integrates.
#include "PowerUnitTestSupport.h"

#include "contracts/KxSCalcInterfaces.h"
#include "testsupport/SolutionProbe.h"
#include "testsupport/Waits.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <optional>

namespace powertest {
namespace {

constexpr UINT kSwitchPart = 4;
constexpr useconds_t kPollInterval = 5000;
constexpr int kPolls = quortest::kWaitMs * 1000 / kPollInterval;

class PowerUnitCircuit : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* module : {"KxH414.so", "KxSCalc.so"})
            ASSERT_EQ(Register(module), 0) << module;
        ASSERT_TRUE(m_unit.Create("KxH414"));
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(kKxComSCalcProgId, &clsid), S_OK);
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ISCalc,
                                   reinterpret_cast<void**>(&m_calc)),
                  S_OK);
    }
    void TearDown() override {
        if (m_calc) m_calc->Release();
        m_unit.Release();
        CoFreeUnusedLibraries();
    }

    // The last solution the calculator integrated once it holds the unit's three variables (T, P,
    // then the relief flow) with that relief flow; empty when none came.
    std::optional<KxVector> AwaitSolution(double reliefFlow) {
        for (int i = 0; i < kPolls; ++i, usleep(kPollInterval)) {
            const std::optional<KxVector> x = m_probe.Last();
            if (x && x->size() == 3 && std::fabs((*x)[2] - reliefFlow) < 1e-9) return x;
        }
        return std::nullopt;
    }

    KxCOMObject m_unit;
    circuittest::SolutionProbe m_probe;
    ISCalc* m_calc = nullptr;
};

TEST_F(PowerUnitCircuit, ALoneUnitSolvesToTheSettingWhenSwitchedOnAndToItsLeakageWhenOff) {
    IUnknown* components[] = {m_unit.GetUnknown(), &m_probe};
    ASSERT_EQ(m_calc->SetComponents(2, components), S_OK);
    // Placed on the bench: the circuit changed, so the fluid worker numbers the network afresh.
    m_unit.SetModified(kxFluidDomain, kxRebuild);

    // Switched off as it starts: the pump's leakage crosses the stopped relief valve.
    std::optional<KxVector> off = AwaitSolution(1e-5);
    ASSERT_TRUE(off);
    EXPECT_NEAR((*off)[1], -1e-5, 1e-12);
    EXPECT_NEAR((*off)[0], 0.0, 1e-12);

    // One click on the switch, as the 3-D view delivers it.
    KxUIntArray path;
    path.push_back(0);
    path.push_back(kSwitchPart);
    std::string action = "unanswered";
    m_unit.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), path, action, 0);
    EXPECT_EQ(action, "");

    std::optional<KxVector> on = AwaitSolution(3.4);
    ASSERT_TRUE(on);
    EXPECT_NEAR((*on)[1], 700.0, 1e-4);
    EXPECT_NEAR((*on)[0], 0.0, 1e-9);

    // With the workers idle, the numbering can be read: T, then P.
    ASSERT_EQ(m_calc->SetComponents(0, nullptr), S_OK);
    for (int terminal : {1, 2}) {
        int node = -1;
        m_unit.GetTerminalNode(kxPressureNode, terminal, node);
        EXPECT_EQ(node, terminal - 1);
    }
}

// The catalogue shows the unit by its picture in the equipment bar.
TEST_F(PowerUnitCircuit, TheBuiltModuleHandsOutItsCataloguePicture) {
    std::unique_ptr<KxComBitmap> picture;
    m_unit.GetBitmap(picture);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 24);
    EXPECT_EQ(picture->height, 24);
}

} // namespace
} // namespace powertest
