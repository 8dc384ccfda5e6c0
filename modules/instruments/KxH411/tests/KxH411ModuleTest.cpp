// The work bench with the real modules, registered by the real quor-regsvr into a private registry
// and created by ProgID as the main program does: the gauge and a cylinder dropped on the top stand
// on its grid as its children and turn with it, the power unit is not placed there, and the table is
// stored with its children and read back through the components' own stream, as the document does;
// a stream that hangs there what no drop could have put there is refused.
#include "KxH411Grid.h"

#include "platform/archive.h"
#include "platform/com.h"
#include "platform/file.h"
#include "testsupport/CircuitTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <string>
#include <utility>

namespace benchtest {
namespace {

using circuittest::AddComponent;
using circuittest::Child;
using circuittest::DeleteComponents;
using circuittest::Path;
using circuittest::Register;
using circuittest::SerializeOn;

constexpr UINT kDocumentIndex = 0;
const KxPoint3D kTablePosition(500.0, 200.0, 0.0, 1.0);
constexpr int32_t kSentinel = 0x7AB1E;

// A point at dx, dy from the grid's origin, in the table's frame.
KxPoint3D AtGrid(double dx, double dy) {
    const KxPoint3D origin = kxbench::GridOrigin();
    return KxPoint3D(origin.x + dx, origin.y + dy, origin.z, 1.0);
}

testing::Environment* const g_environment =
    quortest::AddEnvironment(quortest::EnvironmentOptions("KxH411_module_test").WithRegistry());

void ExpectNear(const KxPoint3D& actual, const KxPoint3D& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3) << what;
}

KxPoint3D PositionOf(KxCOMObject& component) {
    KxPoint3D position;
    component.GetPosition(position);
    return position;
}

KxPoint3D WorldPositionOf(KxCOMObject& component) {
    KxPoint3D position;
    component.GetWorldPosition(position);
    return position;
}

class BenchWithModules : public testing::Test {
protected:
    void SetUp() override {
        for (const char* module : {"KxH411.so", "KxH453.so", "KxH444.so", "KxH414.so"})
            ASSERT_EQ(Register(module), 0) << module;
        m_table = &Add("KxH411");
        m_table->SetPosition(kTablePosition);
    }
    void TearDown() override {
        DeleteComponents(m_components);
        std::filesystem::remove_all(m_folder);
    }

    KxCOMObject& Add(const char* progId) { return AddComponent(m_components, progId); }

    // A point of the table's frame in the world, the table turned by angle.
    static KxPoint3D ToWorld(const KxPoint3D& local, double angle = 0.0) {
        const double radians = angle * std::acos(-1.0) / 180.0;
        const double c = std::cos(radians);
        const double s = std::sin(radians);
        return KxPoint3D(kTablePosition.x + c * local.x - s * local.y,
                         kTablePosition.y + s * local.x + c * local.y, kTablePosition.z + local.z, 1.0);
    }

    // As the view drops a dragged component on the top at hit: the preview must place it.
    void Drop(KxCOMObject& component, const KxPoint3D& hit) {
        ASSERT_EQ(m_table->SnapToTerminal(component, Path({kDocumentIndex}), hit), 1);
        std::string answer;
        m_table->AttachTo(component, hit, Path({kDocumentIndex}), answer);
        ASSERT_EQ(answer, "\x04");
        component.OnMoveEnd();
    }

    // Stores component in a file of its own and reads it back into reopened, as the document does;
    // the answer of the read, after which the file must be read exactly.
    HRESULT StoreAndReopen(KxCOMObject& component, KxCOMObject& reopened) {
        {
            pf::File out(m_file.string(), pf::File::modeWriteCreate);
            pf::Archive archive(out, pf::Archive::store);
            EXPECT_EQ(SerializeOn(component, archive), S_OK);
            archive << kSentinel;
            archive.Close();
        }
        pf::File in(m_file.string(), pf::File::modeRead);
        pf::Archive archive(in, pf::Archive::load);
        const HRESULT result = SerializeOn(reopened, archive);
        if (result != S_OK) return result;
        int32_t sentinel = 0;
        archive >> sentinel;
        EXPECT_EQ(sentinel, kSentinel) << "the component read exactly what it wrote";
        return result;
    }

    std::deque<KxCOMObject> m_components;
    KxCOMObject* m_table = nullptr;
    const std::filesystem::path m_folder = circuittest::MakeTempFolder("quor-bench-file");
    const std::filesystem::path m_file = m_folder / "bench.bin";
};

// The gauge lands with its front left corner on the crossing of column 2 and row 3; the cylinder,
// turned 100 degrees on the floor, keeps the quarter turn it shows on the grid, its turned
// footprint's corner on column 8, row 6.
TEST_F(BenchWithModules, TheGaugeAndACylinderStandOnTheGridAsChildrenAndTurnWithTheTable) {
    KxCOMObject& gauge = Add("KxH453");
    KxCOMObject& cylinder = Add("KxH444");
    cylinder.Rotate(100.0f);
    Drop(gauge, ToWorld(AtGrid(100.0 + 63.0 + 14.0, 150.0 + 60.0 - 11.0)));
    Drop(cylinder, ToWorld(AtGrid(400.0 + 68.0 - 9.0, 300.0 + 75.0 + 16.0)));

    EXPECT_EQ(Child(*m_table, 0), gauge);
    EXPECT_EQ(Child(*m_table, 1), cylinder);
    ExpectNear(PositionOf(gauge), AtGrid(100.0 + 63.0, 150.0 + 60.0), "gauge");
    ExpectNear(PositionOf(cylinder), AtGrid(400.0 + 68.0, 300.0 + 75.0), "cylinder");
    EXPECT_NEAR(cylinder.GetDisplayAngle(), 90.0, 1e-4);
    EXPECT_EQ(cylinder.GetAngle(), 90.0f) << "no hidden remainder";

    m_table->SetActivePart(0);
    m_table->Rotate(90.0f);
    ExpectNear(WorldPositionOf(gauge), ToWorld(AtGrid(100.0 + 63.0, 150.0 + 60.0), 90.0), "gauge, turned");
    ExpectNear(WorldPositionOf(cylinder), ToWorld(AtGrid(400.0 + 68.0, 300.0 + 75.0), 90.0),
               "cylinder, turned");
}

TEST_F(BenchWithModules, ThePowerUnitStandsOnTheFloorOnly) {
    KxCOMObject& unit = Add("KxH414");
    unit.SetPosition(KxPoint3D(-2000.0, 0.0, 0.0, 1.0));
    EXPECT_EQ(m_table->SnapToTerminal(unit, Path({kDocumentIndex}), ToWorld(AtGrid(200.0, 200.0))), 0);
    ExpectNear(PositionOf(unit), KxPoint3D(-2000.0, 0.0, 0.0, 1.0), "not moved");
    EXPECT_FALSE(Child(*m_table, 0).GetUnknown());
}

// The gauge, turned on the table to a quarter turn, comes back as the reopened table's child with
// its place and its shown angle. It was saved with its angle 20 degrees beyond the quarter turn it
// showed, as a bench was once saved after a turn: read back, it keeps that quarter turn only.
TEST_F(BenchWithModules, AComponentOnTheTableStaysItsChildThroughSaveAndReopen) {
    KxCOMObject& gauge = Add("KxH453");
    Drop(gauge, ToWorld(AtGrid(6 * 50.0 + 63.0, 9 * 50.0 + 60.0)));
    m_table->Rotate(70.0f);
    m_table->SetActivePart(0);
    m_table->Rotate(90.0f);
    gauge.SetName("G7");
    const KxPoint3D local = PositionOf(gauge);
    const KxPoint3D world = WorldPositionOf(gauge);
    ASSERT_NEAR(gauge.GetDisplayAngle(), 90.0, 1e-4);
    ASSERT_EQ(gauge.GetAngle(), 70.0f) << "saved with the turn beyond its quarter turn";

    KxCOMObject& reopened = Add("KxH411");
    ASSERT_EQ(StoreAndReopen(*m_table, reopened), S_OK);

    KxCOMObject child = Child(reopened, 0);
    ASSERT_TRUE(child.GetUnknown());
    EXPECT_FALSE(Child(reopened, 1).GetUnknown());
    m_components.push_back(child);
    std::string name;
    child.GetComponentName(name);
    EXPECT_EQ(name, "KxH453");
    std::string label;
    child.GetLabel(label);
    EXPECT_EQ(label, "G7");
    KxCOMObject parent;
    child.GetParent(parent);
    EXPECT_EQ(parent, reopened);
    ExpectNear(PositionOf(child), local, "in the table's frame");
    ExpectNear(WorldPositionOf(child), world, "in the world, the table turned");
    EXPECT_EQ(child.GetAngle(), 90.0f);
    EXPECT_EQ(child.GetDisplayAngle(), 90.0);
}

// A damaged or hand-made file may hang anything on anything. What no drop could have put where it
// hangs is refused when it is read back, before its own stream, with a message naming the file and
// both components: a table on the table, the power unit on the table, a table on the power unit.
TEST_F(BenchWithModules, WhatNoDropCouldPutThereIsRefusedWhenReadBack) {
    const std::pair<const char*, const char*> cases[] = {
        {"KxH411", "KxH411"}, {"KxH411", "KxH414"}, {"KxH414", "KxH411"}};
    for (const auto& [parentName, childName] : cases) {
        SCOPED_TRACE(std::string(childName) + " on " + parentName);
        KxCOMObject& parent = Add(parentName);
        KxCOMObject& child = Add(childName);
        child.AttachToParent(kxParentLink, -1, parent);
        KxCOMObject& reopened = Add(parentName);
        pf::TakeErrorDescription();
        EXPECT_TRUE(FAILED(StoreAndReopen(parent, reopened)));
        EXPECT_EQ(pf::TakeErrorDescription(), m_file.string() + ": Component \"" + childName +
                                                  "\" cannot be mounted on \"" + parentName + "\"");
        EXPECT_FALSE(Child(reopened, 0).GetUnknown());
    }
}

} // namespace
} // namespace benchtest
