// The coupling terminals: the zone rectangle a virtual terminal reports, which sides the placement
// logic links, and where a magnet slot puts the switch it carries.
#include "framework/equipment/KxEquipment.h"
#include "framework/module/KxComBase.h"
#include "framework/parts/KxTerminalMagnetic.h"
#include "framework/parts/KxTerminalVirtual.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

struct ZoneCase {
    const char* name;
    KxPoint3D position;
    KxPoint3D size;
    double left, right, bottom, top;
};

const ZoneCase kZones[] = {
    {"a cylinder's cam zone", {66, -7.5, 28.5, 1}, {141, 30.5, 28.5, 0}, 66, 207, -7, 23},
    {"a negative size", {10, 20, 0, 1}, {-30, -5, 4, 0}, -20, 10, 15, 20},
    {"bounds truncated toward zero", {-7.9, 3.9, 0, 1}, {2.0, -10.0, 1, 0}, -7, -5, -6, 3},
};

TEST(KxTerminalVirtualTest, ReportsItsZoneAsAnOrderedRectangleOfWholeUnits) {
    for (const ZoneCase& zone : kZones) {
        KxTerminalVirtualF terminal(nullptr, 1);
        terminal.SetPosition(zone.position);
        terminal.SetSize(zone.size);
        EXPECT_EQ(terminal.GetValue(kxZoneLeftValue), zone.left) << zone.name;
        EXPECT_EQ(terminal.GetValue(kxZoneRightValue), zone.right) << zone.name;
        EXPECT_EQ(terminal.GetValue(kxZoneBottomValue), zone.bottom) << zone.name;
        EXPECT_EQ(terminal.GetValue(kxZoneTopValue), zone.top) << zone.name;
        EXPECT_EQ(terminal.GetValue(kxZoneComputedValue), 0.0) << zone.name;
    }
}

TEST(KxTerminalVirtualTest, CarriesNoNodesAndNoOtherValues) {
    KxTerminalVirtualM terminal(nullptr, 1);
    terminal.SetSizeXYZ(5, 5, 5);
    for (int quantity : {0, 2, 6, 17, 16, 1})
        terminal.SetValue(quantity, 42.0);
    for (int quantity : {0, 1, 2, 6, 10, 16, 17})
        EXPECT_EQ(terminal.GetValue(quantity), -1.0) << quantity;
    terminal.SetNode(0, 4);
    for (int index : {0, 1, 2, 3})
        EXPECT_EQ(terminal.GetNode(index), -1) << index;
}

TEST(KxTerminalVirtualTest, TheZoneBoxTakesTheTerminalsSizeEitherWay) {
    KxTerminalVirtualF terminal(nullptr, 1);
    terminal.SetSizeXYZ(141, 30.5, 28.5);
    EXPECT_EQ(terminal.GetZoneBox().GetSize().x, 141);
    EXPECT_EQ(terminal.GetZoneBox().GetSize().y, 30.5);
    EXPECT_EQ(terminal.GetZoneBox().GetSize().z, 28.5);
    terminal.SetSize(KxPoint3D(-4, 2, 1, 0));
    EXPECT_EQ(terminal.GetZoneBox().GetSize().x, -4);
    EXPECT_EQ(terminal.GetZoneBox().GetColor().GetIndex(), KxTerminalVirtual::zoneColor);
}

// An equipment whose only terminal, a zone of either side, is its mounting terminal.
template <class Zone> class ZoneOwner : public KxEquipment {
public:
    ZoneOwner() : KxEquipment(nullptr), zone(this, 1) {
        m_typeName = "KxZoneOwner";
        zone.SetSizeXYZ(20, 20, 5);
        SetTerminal(0, &zone);
        m_mountingTerminal = 1;
    }
    Zone zone;
};

// A carrier that finds one neighbour under every rectangle.
class Carrier : public KxEquipment {
public:
    Carrier() : KxEquipment(nullptr) { m_typeName = "KxCarrier"; }
    void FindChildrenInRect(int, RECT, std::vector<KxCOMObject>& list) override { list = {neighbour}; }
    KxCOMObject neighbour;
};

template <class Equipment> struct InComponent {
    static inline Equipment* made = nullptr;
    static KxEquipment* Make() { return made = new Equipment; }
    static KxCOMObject Create(Equipment*& equipment) {
        auto* object = new KxComBase(&Make);
        KxCOMObject component(static_cast<IComponent*>(object));
        object->Release();
        equipment = made;
        return component;
    }
};

// Placed on the carrier, a zone links to the neighbour's zone only when the sides complement.
template <class Mover, class Neighbour> bool PlacementLinks() {
    Carrier* carrier = nullptr;
    ZoneOwner<Mover>* mover = nullptr;
    ZoneOwner<Neighbour>* neighbour = nullptr;
    KxCOMObject carrierComponent = InComponent<Carrier>::Create(carrier);
    KxCOMObject moverComponent = InComponent<ZoneOwner<Mover>>::Create(mover);
    KxCOMObject neighbourComponent = InComponent<ZoneOwner<Neighbour>>::Create(neighbour);
    carrier->neighbour = neighbourComponent;
    moverComponent.Notify(kxParentLink, carrierComponent);
    const bool linked = mover->zone.IsLinked();
    EXPECT_EQ(neighbour->zone.IsLinked(), linked);
    moverComponent.DisconnectAll();
    moverComponent.DetachFromParent();
    carrier->neighbour = KxCOMObject();
    return linked;
}

TEST(KxTerminalVirtualTest, PlacementLinksAnFSideOnlyToAnMSide) {
    EXPECT_TRUE((PlacementLinks<KxTerminalVirtualF, KxTerminalVirtualM>()));
    EXPECT_TRUE((PlacementLinks<KxTerminalVirtualM, KxTerminalVirtualF>()));
    EXPECT_FALSE((PlacementLinks<KxTerminalVirtualF, KxTerminalVirtualF>()));
    EXPECT_FALSE((PlacementLinks<KxTerminalVirtualM, KxTerminalVirtualM>()));
}

// The owner of a slot: a body placed and turned on the bench.
class Body : public KxGraphicObject {
public:
    Body() : KxGraphicObject(nullptr) {}
    void DrawGeometry(int) override {}
};

struct SlideCase {
    const char* name;
    double referenceAlongAxis; // from the home point, along the slot's x axis in the world
    double expectedBehindHome;
};

const SlideCase kSlides[] = {
    {"reference ahead", 30.0, 0.0},
    {"reference at home", 0.0, 0.0},
    {"reference within the travel", -50.0, 50.0},
    {"reference beyond the travel", -200.0, 97.0},
    {"reference just behind home goes home", -4.0, 0.0},
    {"reference just past the snap", -6.0, 6.0},
    {"reference just short of the travel's end goes to it", -93.0, 97.0},
};

// A magnet slot as a cylinder lays it out, on a body placed on the bench and turned by angle degrees.
struct SlotOnBody {
    explicit SlotOnBody(double angle) {
        body.SetPositionXYZ(100, 50, 0);
        body.SetAngle(angle);
        slot.SetPositionXYZ(-30, -40, 121);
        slot.SetDirectionXYZ(0, -0.71, 0.71);
        slot.SetHomePoint(slot.GetPosition());
        slot.SetParameter(97.0);
    }
    Body body;
    KxTerminalMagnetic slot{&body};
};

TEST(KxTerminalMagneticTest, TheSwitchSlidesBackFromHomeTowardItsReferenceWithinTheTravel) {
    for (double bodyAngle : {0.0, 90.0}) {
        for (const SlideCase& slide : kSlides) {
            SlotOnBody turned(bodyAngle);
            KxTerminalMagnetic& slot = turned.slot;
            const KxPoint3D home = slot.GetWorldPosition();
            // The slot's x axis is the body's, turned with it.
            const double radians = bodyAngle * 3.14159265358979323846 / 180.0;
            const KxPoint3D axis(std::cos(radians), std::sin(radians), 0, 0);
            slot.SetReference(home.Plus(axis.Scaled(slide.referenceAlongAxis)).Plus(KxPoint3D(0, 0, 7, 0)));

            const KxPoint3D link = slot.GetWorldLinkPosition();
            const KxPoint3D expected = home.Minus(axis.Scaled(slide.expectedBehindHome));
            EXPECT_NEAR(link.x, expected.x, 1e-9) << slide.name << " at " << bodyAngle;
            EXPECT_NEAR(link.y, expected.y, 1e-9) << slide.name << " at " << bodyAngle;
            EXPECT_NEAR(link.z, expected.z, 1e-9) << slide.name << " at " << bodyAngle;
            const KxPoint3D moved = slot.GetWorldPosition();
            EXPECT_NEAR(moved.x, link.x, 1e-9) << "the slot moves to its switch";
            EXPECT_NEAR(moved.y, link.y, 1e-9);
            EXPECT_NEAR(moved.z, link.z, 1e-9);
            // Asked again, the slot still measures from its home point.
            const KxPoint3D again = slot.GetWorldLinkPosition();
            EXPECT_NEAR(again.x, link.x, 1e-9);
            EXPECT_NEAR(again.y, link.y, 1e-9);
        }
    }
}

// On a body turned by no quarter, with the drop point off the slot's line across the body as a drop on
// the tube gives it, only the distance along the slot moves the switch (the orientation is kept in
// single precision, hence the micrometre).
TEST(KxTerminalMagneticTest, OnABodyTurnedByNoQuarterOnlyTheDistanceAlongTheSlotCounts) {
    for (double bodyAngle : {30.0, 197.0}) {
        for (const SlideCase& slide : kSlides) {
            SlotOnBody turned(bodyAngle);
            KxTerminalMagnetic& slot = turned.slot;
            const KxPoint3D home = slot.GetWorldPosition();
            const double radians = bodyAngle * 3.14159265358979323846 / 180.0;
            const KxPoint3D axis(std::cos(radians), std::sin(radians), 0, 0);
            const KxPoint3D across(-std::sin(radians), std::cos(radians), 0, 0);
            slot.SetReference(home.Plus(axis.Scaled(slide.referenceAlongAxis))
                                  .Plus(across.Scaled(48.0))
                                  .Plus(KxPoint3D(0, 0, -58, 0)));

            const KxPoint3D link = slot.GetWorldLinkPosition();
            const KxPoint3D expected = home.Minus(axis.Scaled(slide.expectedBehindHome));
            EXPECT_NEAR(link.x, expected.x, 1e-3) << slide.name << " at " << bodyAngle;
            EXPECT_NEAR(link.y, expected.y, 1e-3) << slide.name << " at " << bodyAngle;
            EXPECT_NEAR(link.z, expected.z, 1e-3) << slide.name << " at " << bodyAngle;
        }
    }
}

TEST(KxTerminalMagneticTest, IsAMagnetSlotWithoutNodesOrValues) {
    KxTerminalMagnetic slot(nullptr);
    EXPECT_EQ(slot.GetConnectorType(), 19);
    EXPECT_EQ(slot.GetTerminalType(), 19);
    slot.SetValue(17, 3.0);
    for (int quantity : {0, 1, 2, 17, 18})
        EXPECT_EQ(slot.GetValue(quantity), -1.0) << quantity;
    EXPECT_EQ(slot.GetNode(0), -1);
    EXPECT_EQ(slot.GetReference().w, 1.0);
}

} // namespace
