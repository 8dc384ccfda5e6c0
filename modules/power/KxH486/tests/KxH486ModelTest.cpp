// The load device as a model: its identity, its state record, the spring's shape and length, the
// coupling sliding with the rod, and a 3.81-cm cylinder dropped on it whose rod the device follows.
#include "KxH486Ids.h"
#include "KxH486Parts.h"
#include "KxSpring.h"
#include "LoadDeviceTestSupport.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/core/KxUIntArray.h"
#include "modules/power/cylinder/KxShaft.h"
#include "testsupport/CircuitTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace loadtest {
namespace {

// Terminal numbers, the coupling's on the device and below it the rod's on the cylinder. Each side
// of a coupled pair has to report the other side's number as its partner terminal.
constexpr int kCoupling = 1;
constexpr int kCylinderRod = 3;
// The spring's dimensions stand here as literals of their own, so a change to the constants in
// KxSpring fails these tests instead of moving the expected values along with it.
constexpr double kFreeLength = 125.0;
constexpr double kSolidLength = 54.0;
constexpr double kCoilRadius = 28.0;
constexpr double kWireRadius = 3.0;

// The registry and the broadcasts of the run stay in folders of its own.
testing::Environment* const g_folders =
    quortest::AddEnvironment(quortest::EnvironmentOptions("KxH486_test").WithRegistry());

KxUIntArray Path(std::initializer_list<UINT> items) {
    KxUIntArray path;
    path.assign(items.begin(), items.end());
    return path;
}

// The net's coordinates are floats. Near 95 mm neighbouring floats lie about 7.6e-6 apart, which
// is why the callers allow 1e-5 here but 1e-12 for the centre line's doubles.
double Distance(const KxSpring::Point& a, const std::array<float, 3>& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

TEST(KxH486Identity, TitleMenusFootprintPictureAndTheSpringRateItOffers) {
    InProcess<Device> device = MakeDevice();
    std::string name;
    device.component.GetComponentName(name);
    EXPECT_EQ(name, "KxH486");
    device.component.SetName("L1");
    std::string tip;
    device.component.GetToolTipText(Path({0}), tip);
    EXPECT_EQ(tip, "Load Device - H486\nL1");
    int base = 0;
    device.component.GetCommandBase(base);
    EXPECT_EQ(base, ID_LOAD_DEVICE);
    std::unique_ptr<pf::Menu> menu;
    device.component.GetMenu(kxEquipmentMenu, menu);
    ASSERT_TRUE(menu && menu->items.size() == 1);
    ASSERT_EQ(menu->items[0].text, "E&quipment");
    ASSERT_EQ(menu->items[0].items.at(0).text, "&Hydraulics");
    // A reference into the menu that the pointer owns now. It must not be read after the next
    // GetMenu, which is handed the same pointer to fill.
    const pf::MenuItem& entry = menu->items[0].items[0].items.at(0);
    EXPECT_EQ(entry.text, "&Load Device - H486");
    EXPECT_EQ(entry.id, static_cast<UINT>(ID_LOAD_DEVICE));
    device.component.GetMenu(kxContextMenu, menu);
    ASSERT_TRUE(menu && menu->items.size() == 1);
    std::vector<UINT> ids;
    for (const pf::MenuItem& item : menu->items.front().items)
        ids.push_back(item.id);
    EXPECT_EQ(ids, (std::vector<UINT>{ID_DELETE, ID_ROTATE, 0, ID_CLOSE_UP_VIEW, ID_METER_VIEW}));

    RECT4 footprint{};
    device.component.GetFootprint(footprint);
    // A square of 120 by 120, from 52 - (-68) and 63 - (-57). The top is the larger number, so y
    // grows upwards in this rectangle.
    EXPECT_EQ(std::vector<LONG>({footprint.left, footprint.top, footprint.right, footprint.bottom}),
              std::vector<LONG>({-68, 63, 52, -57}));
    KxBitmap bitmap;
    device.model->GetBitmap(bitmap);
    EXPECT_EQ(bitmap.GetWidth(), 24);
    EXPECT_EQ(bitmap.GetHeight(), 24);

    // The meter view looks down on the spring and its scale from a little further off.
    KxPoint3D eye, target;
    double factor = 0.0;
    int width = 0, height = 0;
    device.component.GetCloseUpViewByKind(kxMeterViewKind, eye, target, factor, width, height);
    EXPECT_NEAR(target.x, 33.5, 1e-9);
    EXPECT_EQ(factor, 1.15);
    EXPECT_EQ(width, 350);
    EXPECT_GT(eye.z, target.z);
    // The same variables are passed again, so the factor has to be written anew: left untouched it
    // would still read 1.15.
    device.component.GetCloseUpViewByKind(kxCloseUpViewKind, eye, target, factor, width, height);
    EXPECT_EQ(factor, 1.0);

    double rate = 0.0;
    device.component.GetTerminalValue(kxSpringRateValue, kCoupling, rate);
    EXPECT_EQ(rate, 74.074);
    std::string couplingName;
    device.component.GetTerminalName(kCoupling, couplingName);
    EXPECT_EQ(couplingName, "Load Device");
}

TEST(KxH486State, KeepsOnlyItsVersionAndRefusesAnother) {
    InProcess<Device> device = MakeDevice();
    KxMemoryArchive written(16);
    device.model->SerializeState(written, true);
    // A marker straight after the state. If loading took more or fewer bytes than saving wrote,
    // the read below would not land on 1234.
    written.WriteInt(1234);
    written.SetMode(KxMemoryArchive::loading);
    device.model->SerializeState(written, false);
    int32_t sentinel = 0;
    written.ReadInt(sentinel);
    EXPECT_EQ(sentinel, 1234) << "version 2 and nothing more";
    // The neighbours on both sides of version 2: an older record is refused just as a newer one
    // is.
    for (int32_t version : {1, 3}) {
        KxMemoryArchive other(16);
        other.WriteInt(version);
        other.SetMode(KxMemoryArchive::loading);
        // The refusal is a thrown string literal, so only a handler for const char* catches it. A
        // normal return reaches ADD_FAILURE, which records the failure and lets the loop go on to
        // the next version.
        try {
            device.model->SerializeState(other, false);
            ADD_FAILURE() << version << " was read";
        } catch (const char* text) {
            EXPECT_STREQ(text, "Unknown file format!");
        }
    }
}

TEST(KxSpring, IsKeptBetweenItsSolidAndItsFreeLength) {
    KxSpring spring(nullptr, 1);
    // Above the range 200 becomes 125, below it 10 becomes 54; 95 and the limit 54 itself stay as
    // they are. The first pair spells out its type so that the list's element type can be deduced.
    for (const auto& [asked, kept] :
         {std::pair{200.0, kFreeLength}, {95.0, 95.0}, {10.0, kSolidLength}, {kSolidLength, kSolidLength}}) {
        spring.SetLength(asked);
        EXPECT_EQ(spring.GetLength(), kept) << asked;
        // Eighteen half turns are an even number, so the last point is back on the side where the
        // wire starts, at y = -28. The comparison is exact: y and z may carry no rounding error
        // from a sine or cosine.
        EXPECT_EQ(spring.GetCentreLine().back(), (KxSpring::Point{kept, -kCoilRadius, 0.0}));
    }
    EXPECT_EQ(spring.GetFreeLength(), kFreeLength);
}

// Half turns from one side of the axis to the other, their control points spread evenly along it;
// around them a tube of the wire's radius, whose patches meet from one half turn to the next.
TEST(KxSpring, TheWireIsATubeAroundAHelixOfHalfTurns) {
    KxSpring spring(nullptr, 1);
    spring.SetLength(95.0);
    const auto& centre = spring.GetCentreLine();
    // Three points for each of 18 segments and the closing one: 3 * 18 + 1 = 55. A wrong count
    // ends the test here, before the loops index the points.
    ASSERT_EQ(centre.size(), 55u);
    // The steps are equal, 95 / 54 or about 1.76 mm; point 27, for example, lies at 47.5 mm, the
    // middle of the spring.
    for (size_t i = 0; i < centre.size(); ++i)
        EXPECT_NEAR(centre[i][0], 95.0 * static_cast<double>(i) / 54.0, 1e-12) << i;
    EXPECT_EQ(centre[0], (KxSpring::Point{0.0, -kCoilRadius, 0.0}));
    EXPECT_EQ(centre[3][1], kCoilRadius) << "half a turn on";
    EXPECT_EQ(centre[6][1], -kCoilRadius) << "a whole turn on";
    for (int segment = 0; segment < KxSpring::segmentCount; ++segment) {
        for (int half = 0; half < 2; ++half) {
            const KxSpring::Net& net = spring.GetNet(half, segment);
            for (size_t i = 0; i < 4; ++i) {
                // Neighbouring segments share a centre point: segment 0 uses points 0 to 3,
                // segment 1 points 3 to 6.
                const KxSpring::Point& p = centre[static_cast<size_t>(3 * segment) + i];
                // The ends of each half lie on the wire; the inner points 4/3 of it further out.
                EXPECT_NEAR(Distance(p, net[i][0]), kWireRadius, 1e-5);
                EXPECT_NEAR(Distance(p, net[i][3]), kWireRadius, 1e-5);
                // The inner points sit 3 mm to the side and 4 mm out, so their distance is the
                // root of 9 + 16, which is 5. With that reach the cubic's middle lies at (0 + 3 *
                // 4 + 3 * 4 + 0) / 8 = 3 mm, on the wire's radius again.
                EXPECT_NEAR(Distance(p, net[i][1]), 5.0, 1e-5);
                EXPECT_NEAR(Distance(p, net[i][2]), 5.0, 1e-5);
            }
            // The first point across one half must be the last across the other. Since the loop
            // visits both halves, both seams are compared, at the segment's first row.
            EXPECT_EQ(net[0][0], spring.GetNet(1 - half, segment)[0][3]) << "the halves close the tube";
            // The last segment has no successor, which leaves 17 joints for each half. The shared
            // rows must be equal to the bit, since even a rounding difference would part the edges
            // of the two patches.
            if (segment + 1 < KxSpring::segmentCount) {
                for (size_t j = 0; j < 4; ++j)
                    EXPECT_EQ(net[3][j], spring.GetNet(half, segment + 1)[0][j]) << segment << " " << j;
            }
        }
    }
}

// One change of one value on a fresh coupling. The name becomes part of the test's name, so it may
// hold only letters, digits and underscores and must not occur twice.
struct SlideCase {
    const char* name;
    int quantity;
    double from;
    double to;
    double slide; // into the device, against the parts' own axes
};

// For the rod position the slide is the new value less the old: 30 - 10 = 20 pushes in, 5 - 30 =
// -25 draws out. Other quantities are stored but must leave the parts where they are.
const SlideCase kSlides[] = {
    {"TheRodPushesOn", kxRodPositionValue, 10.0, 30.0, 20.0},
    {"TheRodDrawsBack", kxRodPositionValue, 30.0, 5.0, -25.0},
    {"ALoadMovesNothing", kxLoadValue, 0.0, 30.0, 0.0},
    {"ASpringRateMovesNothing", kxSpringRateValue, 0.0, 30.0, 0.0},
};

class KxP8262Slide : public testing::TestWithParam<SlideCase> {};

TEST_P(KxP8262Slide, CollarShaftAndDiscSlideByTheChangeOfTheRodPosition) {
    const SlideCase& c = GetParam();
    KxP8262 coupling(nullptr, 1);
    // The starting value goes in before the positions are noted, because setting a rod position
    // may itself move the parts. Only the second change is measured.
    coupling.SetValue(c.quantity, c.from);
    const KxCyl* parts[] = {&coupling.GetCollar(), &coupling.GetShaft(), &coupling.GetDisc()};
    std::vector<KxPoint3D> before;
    for (const KxCyl* part : parts)
        before.push_back(part->GetPosition());
    coupling.SetValue(c.quantity, c.to);
    EXPECT_EQ(coupling.GetValue(c.quantity), c.to);
    for (size_t i = 0; i < 3; ++i) {
        const KxPoint3D moved = parts[i]->GetPosition().Minus(before[i]);
        // The parts slide along their own z axis, which points out of the device, so a push of 20
        // mm lowers z by 20.
        EXPECT_NEAR(moved.z, -c.slide, 1e-12) << i;
        EXPECT_EQ(moved.x, 0.0);
        EXPECT_EQ(moved.y, 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, KxP8262Slide, testing::ValuesIn(kSlides),
                         [](const testing::TestParamInfo<SlideCase>& info) {
                             return std::string(info.param.name);
                         });

// A 3.81-cm cylinder dropped on the device's body.
class DeviceWithCylinder : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests below can count on a
    // coupled cylinder.
    void SetUp() override { ASSERT_TRUE(Drop(m_cylinder, m_device)); }
    // Both ties made by the drop are undone, the parent's hold on its child and the terminal
    // links. This also runs after the test that has already disconnected the cylinder, so
    // DisconnectAll must bear a second call.
    void TearDown() override {
        m_device.model->DetachChildren();
        m_cylinder.component.DisconnectAll();
    }

    // Where the coupling's parts and the spring stand after the device follows the rod at the
    // position.
    void Follow(double rod) {
        // The rod is placed directly, without a fluid circuit. It has to be set first, since
        // FollowRod takes the position it finds at the time of the call.
        m_cylinder.model->GetRod().SetValue(kxRodPositionValue, rod);
        m_device.model->FollowRod();
    }
    // The collar stands for the whole coupling, whose collar, shaft and disc slide by the same
    // amount. Its z falls as the rod pushes in.
    double CollarZ() const { return m_device.model->GetCoupling().GetCollar().GetPosition().z; }

    InProcess<Device> m_device = MakeDevice();
    InProcess<KxH447> m_cylinder = MakeCylinder();
};

TEST_F(DeviceWithCylinder, TheRodCouplesRetractedAndReadsTheSpringRate) {
    KxCOMObject partner;
    int partnerTerminal = 0;
    // The link is looked up from both ends, as each terminal keeps its own record of its partner;
    // the same two variables are filled again for the rod's side.
    m_device.model->GetCoupling().GetPartner(partner, &partnerTerminal);
    EXPECT_EQ(partner, m_cylinder.component);
    EXPECT_EQ(partnerTerminal, kCylinderRod);
    m_cylinder.model->GetRod().GetPartner(partner, &partnerTerminal);
    EXPECT_EQ(partner, m_device.component);
    EXPECT_EQ(partnerTerminal, kCoupling);
    KxCOMObject child;
    m_device.component.GetChild(0, child);
    EXPECT_EQ(child, m_cylinder.component);
    EXPECT_EQ(m_cylinder.model->GetRodPosition(), 0.0);
    // The rod points into the device along its axis, its coupling point where the coupling's lies;
    // the cylinder, not turned, stands in front of the device.
    KxPoint3D rodDirection, couplingDirection, rodPoint, couplingPoint, cylinderAt;
    m_cylinder.component.GetTerminalWorldDirection(kCylinderRod, rodDirection);
    m_device.component.GetTerminalWorldDirection(kCoupling, couplingDirection);
    EXPECT_NEAR(rodDirection.x, 1.0, 1e-9);
    EXPECT_NEAR(couplingDirection.x, 1.0, 1e-9);
    // This point is in the cylinder's own frame. Adding the cylinder's world position gives a
    // world point only because the cylinder is not turned; the coupling's point is asked for in
    // world coordinates already.
    m_cylinder.component.GetTerminalPosition(kCylinderRod, rodPoint);
    m_cylinder.component.GetWorldPosition(cylinderAt);
    m_device.component.GetTerminalWorldPosition(kCoupling, couplingPoint);
    for (const auto& [at, expected] : {std::pair{cylinderAt.x + rodPoint.x, couplingPoint.x},
                                       {cylinderAt.y + rodPoint.y, couplingPoint.y},
                                       {cylinderAt.z + rodPoint.z, couplingPoint.z}})
        EXPECT_NEAR(at, expected, 1e-6);
    EXPECT_NEAR(couplingPoint.x, 10.0 - 110.0, 1e-9) << "the coupling's reach out of the device";

    // A second cylinder finds the coupling taken.
    InProcess<KxH447> second = MakeCylinder();
    // Starting at -1, which neither check expects, so an answer that was never written cannot pass
    // for a refusal.
    int accepted = -1;
    m_device.component.CanConnect(second.component, Path({0, 0}), accepted);
    EXPECT_EQ(accepted, 0);
    // The cylinder that already holds the coupling is still accepted, so the answer depends on who
    // the partner is and not merely on the coupling being taken.
    m_device.component.CanConnect(m_cylinder.component, Path({0, 0}), accepted);
    EXPECT_EQ(accepted, kxRodCouplingType);
}

struct FollowCase {
    const char* name;
    double rod;
    double spring;
};

// The spring's length is 125 less the rod's travel: 125 - 30 = 95 and 125 - 61.18 = 63.82. At 80
// mm that would be 45, below the solid length, so it stays at 54; the limit is reached at 71 mm of
// travel.
const FollowCase kFollows[] = {
    {"ThirtyMillimetres", 30.0, 95.0},
    {"WhereSevenHundredPsiHoldsIt", 61.18, 63.82},
    {"BeyondTheSolidLength", 80.0, kSolidLength},
};

// The fixture is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class DeviceFollowsTheRod : public DeviceWithCylinder, public testing::WithParamInterface<FollowCase> {};

// The spring is compressed by the rod's travel, down to its solid length; the coupling slides with
// the rod all the way.
TEST_P(DeviceFollowsTheRod, CompressesTheSpringAndSlidesTheCoupling) {
    // Taken while the rod is still retracted, so the collar's later distance from it is the full
    // travel.
    const double rest = CollarZ();
    m_device.model->ClearGraphicModified();
    Follow(GetParam().rod);
    EXPECT_NEAR(m_device.model->GetSpring().GetLength(), GetParam().spring, 1e-9);
    // Unlike the spring, the coupling has no stop: in the 80 mm case it moves all 80 while the
    // spring gives only 71.
    EXPECT_NEAR(rest - CollarZ(), GetParam().rod, 1e-9);
    double shown = -1.0;
    m_device.component.GetTerminalValue(kxRodPositionValue, kCoupling, shown);
    EXPECT_EQ(shown, GetParam().rod);
    EXPECT_TRUE(m_device.model->IsGraphicModified());

    // The second call finds the rod where the first left it. Drawing repeatedly with a resting rod
    // must not ask for the display lists again.
    m_device.model->ClearGraphicModified();
    m_device.model->FollowRod();
    EXPECT_FALSE(m_device.model->IsGraphicModified()) << "nothing changed, nothing to rebuild";
}

INSTANTIATE_TEST_SUITE_P(Rods, DeviceFollowsTheRod, testing::ValuesIn(kFollows),
                         [](const testing::TestParamInfo<FollowCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DeviceWithCylinder, UncoupledTheSpringIsFreeAgainAndTheCouplingAtRest) {
    const double rest = CollarZ();
    // At 45 mm the spring is down to 80 mm and the coupling is pushed in, so the return to rest
    // below is a real change.
    Follow(45.0);
    m_cylinder.component.DisconnectAll();
    // Disconnecting alone is not what is tested: it is this call that finds no partner and must
    // treat the rod's position as 0.
    m_device.model->FollowRod();
    EXPECT_EQ(m_device.model->GetSpring().GetLength(), kFreeLength);
    EXPECT_NEAR(CollarZ(), rest, 1e-12);
    EXPECT_EQ(m_device.model->GetLastCoupledValue(), 0.0);
}

// The scale turns its face and side over with the unit system, and the device redraws.
TEST(KxH486Scale, MovesToTheOtherSideForTheOtherUnitSystem) {
    InProcess<Device> device = MakeDevice();
    // The unit system is set outright, so the test does not depend on the one a new device starts
    // with.
    device.component.SetUnits(0);
    const KxPoint3D metric = device.model->GetScale().GetPosition();
    EXPECT_EQ(metric.y, -27.0);
    EXPECT_EQ(device.model->GetScale().GetAngle(), 0.0);
    // Cleared between the two settings, so the flag checked at the end can come only from the
    // change to the other system.
    device.model->ClearGraphicModified();
    device.component.SetUnits(1);
    EXPECT_EQ(device.model->GetScale().GetPosition().y, 33.65);
    // Half a turn goes with the change of side; without it the scale would read upside down from
    // above.
    EXPECT_EQ(device.model->GetScale().GetAngle(), 180.0);
    EXPECT_EQ(device.model->GetScale().GetDirection().y, 0.99);
    EXPECT_TRUE(device.model->IsGraphicModified());
}

} // namespace
} // namespace loadtest
