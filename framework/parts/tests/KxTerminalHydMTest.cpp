// The hydraulic quick-connect port: its geometry, and the hose it creates through the proxy when it is
// clicked while free (a stand-in hose module registered into a private registry).
#include "framework/parts/KxTerminalHydM.h"
#include "framework/equipment/KxEquipment.h"
#include "framework/module/KxComBase.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Equipment with a single port as its terminal 0. The port is a member, so the address given to
// SetTerminal stays valid for as long as the pump lives.
class Pump : public KxEquipment {
public:
    Pump() : KxEquipment(nullptr), port(this, 1) {
        m_typeName = "KxTestPump";
        SetTerminal(0, &port);
    }

    KxTerminalHydM port;
};

// Set by CreatePump, so that the tests can reach the port directly instead of through the
// component's interfaces. To be used only while the component made in SetUp is alive.
Pump* g_pump = nullptr;

KxEquipment* CreatePump() {
    g_pump = new Pump;
    return g_pump;
}

TEST(KxTerminalHydMTest, ANutWithABodyOnTop) {
    KxTerminalHydM port(nullptr, 3);
    EXPECT_EQ(port.GetDrawFlags(), 3);
    EXPECT_EQ(port.GetConnectorType(), 6);
    EXPECT_EQ(port.GetTerminalType(), 6);
    struct Case {
        const KxCyl* cyl;
        double z;
        double radius;
        double height;
        int flags;
    };
    // The two stack along z: the nut fills 0 to 14.5 and the body goes on from 14.5 to 14.5 + 22.5
    // = 37. The body needs no bottom cap, because the wider nut (11 against 7) lies under it.
    const Case cases[] = {{&port.GetBody(), 14.5, 7.0, 22.5, KxCyl::noBottomCap},
                          {&port.GetNut(), 0.0, 11.0, 14.5, KxCyl::flatFacets}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.cyl->GetPosition().z, c.z);
        EXPECT_EQ(c.cyl->GetRadius0(), c.radius);
        EXPECT_EQ(c.cyl->GetRadiusH(), c.radius);
        EXPECT_EQ(c.cyl->GetHeight(), c.height);
        EXPECT_EQ(c.cyl->GetFlags(), c.flags);
        EXPECT_EQ(c.cyl->GetColor().GetIndex(), 2);
        EXPECT_EQ(c.cyl->GetOwner(), &port);
    }
    EXPECT_EQ(port.GetNut().GetSlices(), 6) << "a hexagon";
}

// The port's position is relative to its equipment, so the offsets add up: x is 100 + 10 = 110,
// and z stays 20.
TEST(KxTerminalHydMTest, TheLinkSitsAtTheNutInTheWorld) {
    Pump pump;
    pump.SetPosition(KxPoint3D(100, 0, 0, 1));
    pump.port.SetPosition(KxPoint3D(10, 0, 20, 1));
    const KxPoint3D link = pump.port.GetWorldLinkPosition();
    EXPECT_EQ(link.x, 110);
    EXPECT_EQ(link.y, 0);
    EXPECT_EQ(link.z, 20);
}

class KxTerminalHydMClickTest : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/quor-parts-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_registry = folder;
        setenv("QUOR_REGISTRY_DIR", folder, 1);
        // The pump outlives object->Release() because m_pump holds a reference of its own.
        auto* object = new KxComBase(&CreatePump);
        m_pump = KxCOMObject(static_cast<IComponent*>(object));
        object->Release();
        m_pump.SetUnits(3);
    }
    // The hose and the pump refer to each other, so both sides of the link are undone before
    // either handle is released. g_pump is used before m_pump lets the component go.
    void TearDown() override {
        KxCOMObject hose;
        m_pump.GetChild(0, hose);
        if (hose.GetUnknown()) {
            hose.DetachFromParent();
            hose.RemoveLink(kxParentLink, m_pump);
        }
        g_pump->port.SetLink(KxCOMObject(), 0);
        hose.Release();
        m_pump.Release();
        std::filesystem::remove_all(m_registry);
    }

    // The tool inherits QUOR_REGISTRY_DIR from this process, so SetUp must have set it first.
    // Anything but a normal exit with status 0 fails the assertion.
    static void RegisterHose() {
        const std::string bin = std::getenv("QUOR_BIN_DIR") ? std::getenv("QUOR_BIN_DIR") : "";
        const std::string command =
            "'" + bin + "/quor-regsvr' -s '" + bin + "/framework_parts_fake_hose.so' 2>/dev/null";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    // The text "kept" tells an action left untouched from one that was emptied, which a linked
    // port answers.
    std::string Click() {
        std::string action = "kept";
        g_pump->port.OnButtonDown(0, POINT{}, KxPoint3D(), KxUIntArray(), action, 0);
        return action;
    }

    std::filesystem::path m_registry;
    KxCOMObject m_pump;
};

TEST_F(KxTerminalHydMClickTest, AClickOnAFreePortCreatesAHoseMountedOnTheEquipment) {
    RegisterHose();
    EXPECT_EQ(Click(), kxLinkCreated);
    KxCOMObject hose;
    m_pump.GetChild(0, hose);
    ASSERT_NE(hose.GetUnknown(), nullptr);
    EXPECT_EQ(hose.GetName(), "KxH495Hose");
    std::string calls;
    hose.GetDescription(calls);
    EXPECT_EQ(calls, "SetUnits 3;SetLanguage 48;Notify 2 KxTestPump;");
    KxCOMObject parent;
    hose.GetParent(parent);
    EXPECT_EQ(parent, m_pump);
    EXPECT_EQ(g_pump->GetActivePart(), 2) << "the new hose is the active part";
}

TEST_F(KxTerminalHydMClickTest, AClickOnALinkedPortAnswersNothingAndCreatesNoHose) {
    RegisterHose();
    KxCOMObject other;
    other.Create("KxH495Hose");
    g_pump->port.SetLink(other, 1);
    EXPECT_EQ(Click(), "");
    KxCOMObject hose;
    m_pump.GetChild(0, hose);
    EXPECT_EQ(hose.GetUnknown(), nullptr);
}

// Without RegisterHose the fresh registry folder knows no hose, so nothing can be created and the
// action text must stay as it was.
TEST_F(KxTerminalHydMClickTest, WithoutTheHoseModuleTheClickHasNoEffect) {
    EXPECT_EQ(Click(), "kept");
    KxCOMObject hose;
    m_pump.GetChild(0, hose);
    EXPECT_EQ(hose.GetUnknown(), nullptr);
}

} // namespace
