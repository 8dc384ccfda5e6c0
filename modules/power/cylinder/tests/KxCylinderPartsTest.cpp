// The cylinder as the user meets it: mounted by its rod on the load device or the power unit,
// dragged by its rod, turned, given magnetic switches on its body, and its context menu.
#include "CylinderTestSupport.h"

#include "framework/parts/KxTerminalMagnetic.h"
#include "testsupport/EquipmentParts.h"

#include <gtest/gtest.h>

#include <memory>

namespace cyltest {
namespace {

using hydraulic::kRod;
constexpr int kCamZone = 4;
// The menu command whose grey flag must agree with what CanRotate answers.
constexpr UINT kRotate = 42002;

KxUIntArray Path(std::initializer_list<UINT> items) {
    KxUIntArray path;
    path.assign(items.begin(), items.end());
    return path;
}

// Searches depth first, testing an item before its submenu. The result points into the given
// items, so it is valid only while the menu that owns them lives; nullptr means the id is nowhere
// in the tree.
const pf::MenuItem* FindItem(const std::vector<pf::MenuItem>& items, UINT id) {
    for (const pf::MenuItem& item : items) {
        if (item.id == id) return &item;
        if (const pf::MenuItem* found = FindItem(item.items, id)) return found;
    }
    return nullptr;
}

// Holds one cylinder of the bore under test. Tests that go through several cases call SetUp and
// TearDown themselves for each case, so both must bear being run again within one test.
class CylinderParts : public ::testing::TestWithParam<const Bore*> {
protected:
    void SetUp() override { cylinder = MakeCylinder(*GetParam()); }
    void TearDown() override {
        cylinder.component.DisconnectAll();
        cylinder.component.DetachFromParent();
    }

    KxCylinderModel& model() { return *cylinder.model; }
    // A missing item returns false, which alone would satisfy a caller expecting Rotate to be
    // enabled; the expectation inside makes the test fail in that case. The flag is read while the
    // local menu still owns the item.
    bool RotateGreyed() {
        std::unique_ptr<pf::Menu> menu;
        cylinder.component.GetMenu(kxContextMenu, menu);
        const pf::MenuItem* rotate = menu ? FindItem(menu->items, kRotate) : nullptr;
        EXPECT_NE(rotate, nullptr) << "the context menu has Rotate";
        return rotate && (rotate->flags & MF_GRAYED);
    }
    bool CanRotate() {
        bool can = false;
        cylinder.component.CanRotate(can);
        return can;
    }
    KxCOMObject Parent() {
        KxCOMObject parent;
        cylinder.component.GetParent(parent);
        return parent;
    }

    InProcess<KxCylinderModel> cylinder;
};

// A carrier by name, the type of its coupling, and where the rod must stand once the cylinder
// hangs there.
struct MountCase {
    const char* carrier;
    int couplingType;
    double rodPosition;
};

// The last carrier has another name but the same coupling type as KxH414 and expects the same full
// extension, so that result cannot hang on the name KxH414.
const MountCase kMounts[] = {
    {"KxH486", 4, 0.0},
    {"KxH414", 5, kStroke},
    {"KxH999", 5, kStroke},
};

TEST_P(CylinderParts, MountedByItsRodItStartsRetractedOnTheLoadDeviceAndExtendedElsewhere) {
    for (const MountCase& c : kMounts) {
        // A fresh cylinder for each carrier, so that no link or rod position is left from the case
        // before.
        SetUp();
        SCOPED_TRACE(c.carrier);
        InProcess<FakeCarrier> carrier = Make<FakeCarrier>(c.carrier, c.couplingType);
        // 50 lies between the two ends, so either expected position has to be set by the mounting
        // itself.
        model().GetRod().SetValue(17, 50.0);
        cylinder.component.AttachToParent(1, 1, carrier.component);

        // The link is checked from both ends: the rod must name the carrier's terminal 1, and the
        // carrier's coupling must name the rod.
        KxCOMObject partner;
        int partnerTerminal = 0;
        model().GetRod().GetPartner(partner, &partnerTerminal);
        EXPECT_EQ(partner, carrier.component);
        EXPECT_EQ(partnerTerminal, 1);
        carrier.model->Coupling().GetPartner(partner, &partnerTerminal);
        EXPECT_EQ(partner, cylinder.component);
        EXPECT_EQ(partnerTerminal, kRod);
        // The position and value 17 must already agree here, with no integration step between;
        // after a drag it takes a step to bring them together.
        EXPECT_EQ(model().GetRodPosition(), c.rodPosition);
        EXPECT_EQ(model().GetRod().GetValue(17), c.rodPosition);
        EXPECT_EQ(Parent(), carrier.component);
        ASSERT_FALSE(carrier.model->notified.empty());
        EXPECT_EQ(carrier.model->notified.back().first, 1) << "the carrier takes the cylinder as its child";
        EXPECT_EQ(carrier.model->GetActivePart(), 0);

        // Hanging on its rod it can be neither turned nor dragged, and its menu says so.
        EXPECT_FALSE(CanRotate());
        EXPECT_TRUE(RotateGreyed());
        std::string action = "unanswered";
        cylinder.component.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, kRod}), action, 0);
        EXPECT_NE(action, kxMoveablePart);
        EXPECT_EQ(cylinder.component.GetCursorKind(Path({0, kRod})), 0);

        // The carrier's terminal is what an undo record keeps to mount it again.
        int terminal = -2;
        cylinder.component.SelectMountingTerminal(1, terminal, carrier.component);
        EXPECT_EQ(terminal, 1);
        cylinder.component.SelectMountingTerminal(kxMountingCode, terminal, carrier.component);
        EXPECT_EQ(terminal, kCamZone);

        // A new parent without a rod coupling frees the rod.
        InProcess<FakeCarrier> bench = Make<FakeCarrier>("KxBench", 1);
        // The cylinder is still hanging on the first carrier: changing the parent must itself undo
        // the rod's link, on both sides.
        cylinder.component.AttachToParent(1, -1, bench.component);
        EXPECT_FALSE(model().GetRod().IsLinked());
        EXPECT_FALSE(carrier.model->Coupling().IsLinked());
        EXPECT_EQ(Parent(), bench.component);
        EXPECT_TRUE(CanRotate());
        EXPECT_FALSE(RotateGreyed());
        // Starts at -2 because -1 is the expected answer when the rod holds no carrier; an output
        // left untouched then fails.
        int free = -2;
        cylinder.component.SelectMountingTerminal(1, free, bench.component);
        EXPECT_EQ(free, -1);
        // The carrier and the bench are locals of this pass, so the cylinder lets go of them
        // before they are destroyed.
        TearDown();
    }
}

// Here the mounting starts from the carrier's AttachTo, with the cylinder as the dropped
// component, and must end in the same link, parent and rod position as a direct AttachToParent.
TEST_P(CylinderParts, DroppedOnALiftingAttachmentItHangsFullyExtended) {
    InProcess<FakeCarrier> powerUnit = Make<FakeCarrier>("KxH414", 5);
    std::string result;
    powerUnit.component.AttachTo(cylinder.component, KxPoint3D(), Path({0, 1}), result);
    EXPECT_EQ(model().GetRodPosition(), kStroke);
    EXPECT_TRUE(powerUnit.model->Coupling().IsLinked());
    EXPECT_EQ(Parent(), powerUnit.component);
    KxCOMObject child;
    powerUnit.component.GetChild(0, child);
    EXPECT_EQ(child, cylinder.component);
    // The power unit is destroyed at the end of this body, before the fixture's TearDown runs, so
    // it gives up its child first.
    powerUnit.model->DetachChildren();
}

TEST_P(CylinderParts, TheFreeRodIsDraggedAlongItsAxisWithinTheStroke) {
    for (double angle : {0.0, 90.0}) {
        SetUp();
        model().SetAngle(angle);
        // Directions have 0 as their fourth coordinate, so adding them to the pointer keeps it a
        // point with 1 there.
        const KxPoint3D axis = angle == 0.0 ? KxPoint3D(1, 0, 0, 0) : KxPoint3D(0, 1, 0, 0);
        const KxPoint3D across = angle == 0.0 ? KxPoint3D(0, 1, 0, 0) : KxPoint3D(1, 0, 0, 0);
        // The grip lies off the rod's axis on purpose: only the pointer's displacement may count,
        // not where the press was.
        KxPoint3D pointer(20, 30, 40, 1);
        std::string action;
        cylinder.component.OnButtonDown2(0, POINT{0, 0}, pointer, Path({0, kRod}), action, 0);
        EXPECT_EQ(action, kxMoveablePart);
        EXPECT_EQ(cylinder.component.GetCursorKind(Path({0, kRod})), 1);
        // Each step is relative to the last pointer position, while expected is the rod's absolute
        // extension.
        struct Move {
            double along, sideways;
            double expected;
        };
        // The rod follows each step from where it stands after clamping: 30, then 30 - 10 = 20
        // with the 25 sideways ignored, then 520 cut to the stroke, then 20 less, then 0. The
        // later 64 gives 64 although the pointer is by then 436 behind its grip.
        const Move moves[] = {
            {30, 0, 30}, {-10, 25, 20}, {500, 0, kStroke}, {-20, 0, kStroke - 20}, {-1000, 0, 0}};
        for (const Move& move : moves) {
            pointer = pointer.Plus(axis.Scaled(move.along)).Plus(across.Scaled(move.sideways));
            cylinder.component.OnMouseMove(0, POINT{0, 0}, pointer);
            EXPECT_NEAR(model().GetRod().GetValue(17), move.expected, 1e-9) << angle << " " << move.along;
        }
        pointer = pointer.Plus(axis.Scaled(64));
        cylinder.component.OnMouseMove(0, POINT{0, 0}, pointer);
        action = "unanswered";
        cylinder.component.OnButtonUp(0, pointer, action);
        EXPECT_EQ(action, "") << "the equipment takes the values-modified word";

        // The next step takes the rod over and asks for a new solution.
        int flags = 0;
        bool changed = false;
        cylinder.component.Integrate(kxFluidDomain, KxVector(), 10.0, flags, changed);
        EXPECT_NEAR(model().GetRodPosition(), 64.0, 1e-9);
        EXPECT_EQ(flags & 2, 2);
        TearDown();
    }
}

TEST_P(CylinderParts, TheRodStandsForTheComponentsOwnCouplingPoint) {
    KxPoint3D own;
    KxPoint3D rod;
    cylinder.component.GetTerminalPosition(0, own);
    cylinder.component.GetTerminalPosition(kRod, rod);
    EXPECT_EQ(own.x, rod.x);
    EXPECT_EQ(own.z, rod.z);
    EXPECT_NEAR(rod.x, -80.35 + 80.0, 1e-9) << "the rod's link offset";
    cylinder.component.GetTerminalWorldDirection(0, own);
    EXPECT_NEAR(own.x, 1.0, 1e-9);
    // These are the types offered to the component as a whole. 19 is refused here although the
    // magnet slots answer it for a switch.
    for (const auto& [type, accepted] : {std::pair{1, 1}, {4, 1}, {5, 1}, {6, 0}, {19, 0}, {17, 0}}) {
        int answer = -1;
        cylinder.component.AcceptsTerminalType(type, answer);
        EXPECT_EQ(answer, accepted) << type;
    }
    RECT4 footprint{};
    cylinder.component.GetFootprint(footprint);
    // The top is greater than the bottom, so y points up; the footprint is a square of 120 by 120
    // centred on (-15, 8).
    EXPECT_EQ(footprint.left, -75);
    EXPECT_EQ(footprint.top, 68);
    EXPECT_EQ(footprint.right, 45);
    EXPECT_EQ(footprint.bottom, -52);
}

// CanAttachComponent returns the coupling type, or 0 for a refusal, and puts the slot into part.
// The test links each switch itself after AttachTo, so that the slot is occupied when the next one
// comes.
TEST_P(CylinderParts, SwitchesGoOntoTheFirstFreeMagnetSlotAndAThirdIsRefused) {
    InProcess<FakeSensor> first = Make<FakeSensor>();
    InProcess<FakeSensor> second = Make<FakeSensor>();
    InProcess<FakeSensor> third = Make<FakeSensor>();
    InProcess<FakeSensor> limitSwitch = Make<FakeSensor>();
    limitSwitch.model->accepted = 18;
    int part = 0;
    EXPECT_EQ(model().CanAttachComponent(limitSwitch.component, KxPoint3D(), part), 0) << "no magnet";

    std::string result;
    cylinder.component.AttachTo(first.component, KxPoint3D(), Path({0}), result);
    EXPECT_EQ(first.model->notified, (std::vector<int>{19, 5})) << "mounted on slot 5";
    Link(model(), cylinder.component, 5, *first.model, first.component, 1);
    EXPECT_EQ(model().CanAttachComponent(first.component, KxPoint3D(), part), 19);
    EXPECT_EQ(part, 5) << "a switch keeps its slot";

    cylinder.component.AttachTo(second.component, KxPoint3D(), Path({0, 0}), result);
    EXPECT_EQ(second.model->notified, (std::vector<int>{19, 6})) << "mounted on slot 6";
    Link(model(), cylinder.component, 6, *second.model, second.component, 1);
    EXPECT_EQ(model().CanAttachComponent(second.component, KxPoint3D(), part), 19);
    EXPECT_EQ(part, 6);

    part = 0;
    EXPECT_EQ(model().CanAttachComponent(third.component, KxPoint3D(), part), 0);
    cylinder.component.AttachTo(third.component, KxPoint3D(), Path({0}), result);
    // The refused switch is notified too, so the refusal shows only in the first number. The size
    // is asserted first because the next line indexes the list.
    ASSERT_EQ(third.model->notified.size(), 2u);
    EXPECT_NE(third.model->notified[0], 19) << "not mounted on a slot";
}

TEST_P(CylinderParts, TheMagnetSlotsStartAtTheirLaidOutPlace) {
    // Both slots share one home point and the same travel.
    for (int slot : {0, 1}) {
        const KxTerminalMagnetic& magnet = model().GetMagnetSlot(slot);
        const auto& home = GetParam()->data.magnetHome;
        EXPECT_EQ(magnet.GetHomePoint().x, home[0]);
        EXPECT_EQ(magnet.GetHomePoint().z, home[2]);
        EXPECT_EQ(magnet.GetTravel(), 97.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Bores, CylinderParts, ::testing::Values(&kH447, &kH444),
                         [](const auto& info) { return std::string(info.param->name); });

} // namespace
} // namespace cyltest
