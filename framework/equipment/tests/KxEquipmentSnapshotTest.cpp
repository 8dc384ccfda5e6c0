// The undo snapshots: what each kind holds, and what restoring it puts back.
#include "framework/core/KxMemoryArchive.h"
#include "framework/equipment/KxModel.h"
#include "platform/exceptions.h"
#include "platform/taskmem.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Least model the snapshots can be tested on. Its module state is the single integer level, so a
// test sees whether a kind carries module state by changing level between save and restore.
class SnapshotEquipment : public KxModel {
public:
    SnapshotEquipment() : KxModel(nullptr) {}
    void SerializeState(KxMemoryArchive& archive, bool storing) override {
        if (storing)
            archive.WriteInt(level);
        else
            archive.ReadInt(level);
    }
    // Writes the field directly, so the rotation can differ from the displayed angle and a test
    // can tell which of the two was stored.
    void SetRotation(double rotation) { m_rotation = rotation; }
    int32_t level = 0;
};

// SaveState hands its block over to the caller, who frees it with CoTaskMemFree; delete would not
// match that allocator.
struct BlockDeleter {
    void operator()(BYTE* block) const { CoTaskMemFree(block); }
};
using Block = std::unique_ptr<BYTE, BlockDeleter>;

Block Save(KxEquipment& equipment, int kind) {
    return Block(equipment.SaveState(kind));
}

struct Placement {
    KxPoint3D position;
    KxPoint3D direction;
    double rotation = 0.0;
    double angle = 0.0;
    std::string name;
    // Starts at -1 so that the 0 expected later can only have come from the archive.
    int32_t reserved = -1;
};

// The order of the reads is the layout of a placement: position, direction, rotation, angle, name,
// reserved integer. Where a kind puts the module state first, the caller must have read it
// already, or every field here is shifted.
Placement ReadPlacement(KxMemoryArchive& archive) {
    Placement placement;
    ReadPoint3D(archive, placement.position);
    ReadPoint3D(archive, placement.direction);
    archive.ReadDouble(placement.rotation).ReadDouble(placement.angle).ReadString(placement.name);
    archive.ReadInt(placement.reserved);
    return placement;
}

// Reads one integer more than expected; the exception proves that the block holds nothing further.
void ExpectAtEnd(KxMemoryArchive& archive) {
    int32_t extra = 0;
    EXPECT_THROW(archive.ReadInt(extra), pf::ArchiveException);
}

void ExpectPoint(const KxPoint3D& point, double x, double y, double z) {
    EXPECT_EQ(point.x, x);
    EXPECT_EQ(point.y, y);
    EXPECT_EQ(point.z, z);
}

class KxEquipmentSnapshotTest : public ::testing::Test {
protected:
    // Rotation 10 and displayed angle 25 differ on purpose: a 25 read back as the rotation shows
    // that the angle was stored in its place.
    void SetUp() override { Place(KxPoint3D(1, 2, 3, 0), KxPoint3D(0, 0, 1, 0), 10.0, 25.0); }
    void Place(const KxPoint3D& position, const KxPoint3D& direction, double rotation, double angle) {
        m_equipment.SetPosition(position);
        m_equipment.SetDirection(direction);
        m_equipment.SetRotation(rotation);
        m_equipment.SetAngle(angle);
    }
    void Move() { Place(KxPoint3D(7, 8, 9, 0), KxPoint3D(1, 0, 0, 0), 90.0, 95.0); }

    SnapshotEquipment m_equipment;
};

// Kinds 1, 3 and 4 hold the displayed angle in the place of the rotation; 1 and 4 with the module
// state first.
TEST_F(KxEquipmentSnapshotTest, CurrentPlacementKindsHoldTheDisplayedAngleTwice) {
    m_equipment.level = 42;
    m_equipment.SetName("Valve 3");
    for (int kind : {1, 3, 4}) {
        Block block = Save(m_equipment, kind);
        KxMemoryArchive archive(block.get(), 0);
        if (kind != 3) {
            int32_t level = 0;
            archive.ReadInt(level);
            EXPECT_EQ(level, 42) << kind;
        }
        const Placement placement = ReadPlacement(archive);
        ExpectPoint(placement.position, 1, 2, 3);
        ExpectPoint(placement.direction, 0, 0, 1);
        EXPECT_EQ(placement.rotation, 25.0) << kind;
        EXPECT_EQ(placement.angle, 25.0) << kind;
        EXPECT_EQ(placement.name, "Valve 3") << kind;
        EXPECT_EQ(placement.reserved, 0) << kind;
        ExpectAtEnd(archive);
    }
}

TEST_F(KxEquipmentSnapshotTest, RestoringAPlacementKindMakesTheRotationTheDisplayedAngle) {
    for (int kind : {1, 3, 4}) {
        // The restore of the previous kind left the rotation at 25. Without this reset to 10, the
        // rotation check below would hold for the next kind even if its snapshot kept the true
        // rotation.
        SetUp();
        m_equipment.level = 5;
        Block block = Save(m_equipment, kind);
        Move();
        m_equipment.level = 6;
        m_equipment.RestoreState(kind, block.get());
        ExpectPoint(m_equipment.GetPosition(), 1, 2, 3);
        ExpectPoint(m_equipment.GetDirection(), 0, 0, 1);
        EXPECT_EQ(m_equipment.GetRotation(), 25.0) << kind;
        EXPECT_EQ(m_equipment.GetAngle(), 25.0) << kind;
        // Kind 3 carries no module state, so the 6 set after saving stays; kinds 1 and 4 bring
        // back the 5.
        EXPECT_EQ(m_equipment.level, kind == 3 ? 6 : 5) << kind;
        // The placement left behind is remembered.
        Block remembered = Save(m_equipment, 2);
        KxMemoryArchive archive(remembered.get(), 0);
        const Placement left = ReadPlacement(archive);
        ExpectPoint(left.position, 7, 8, 9);
        ExpectPoint(left.direction, 1, 0, 0);
    }
}

TEST_F(KxEquipmentSnapshotTest, KindFiveRemembersThePlacementThatKindTwoThenHolds) {
    // Saving kind 5 matters for its side effect: the equipment remembers its present placement,
    // while the block returned is empty but not null.
    Block empty = Save(m_equipment, 5);
    ASSERT_NE(empty, nullptr);
    KxMemoryArchive emptyArchive(empty.get(), 0);
    ExpectAtEnd(emptyArchive);
    ExpectPoint(m_equipment.GetPosition(), 1, 2, 3);

    Move();
    Block block = Save(m_equipment, 2);
    KxMemoryArchive archive(block.get(), 0);
    const Placement placement = ReadPlacement(archive);
    ExpectPoint(placement.position, 1, 2, 3);
    ExpectPoint(placement.direction, 0, 0, 1);
    // The remembered placement keeps the true rotation of 10 beside the angle of 25, unlike kinds
    // 1, 3 and 4, which would give 25 twice.
    EXPECT_EQ(placement.rotation, 10.0);
    EXPECT_EQ(placement.angle, 25.0);
    ExpectAtEnd(archive);
}

// An undo of a move: the remembered placement is put back, and the one left is remembered in turn,
// without its direction.
TEST_F(KxEquipmentSnapshotTest, RestoringKindTwoPutsTheRememberedPlacementBack) {
    m_equipment.RememberPosition();
    Block before = Save(m_equipment, 2);
    Move();
    m_equipment.RestoreState(kxSnapshotRememberedPlacement, before.get());
    ExpectPoint(m_equipment.GetPosition(), 1, 2, 3);
    ExpectPoint(m_equipment.GetDirection(), 0, 0, 1);
    EXPECT_EQ(m_equipment.GetRotation(), 10.0);
    EXPECT_EQ(m_equipment.GetAngle(), 25.0);

    Block redo = Save(m_equipment, 2);
    KxMemoryArchive archive(redo.get(), 0);
    const Placement left = ReadPlacement(archive);
    ExpectPoint(left.position, 7, 8, 9);
    // Still the direction remembered before the move, not the (1, 0, 0) the equipment had when it
    // was restored, although the position beside it is the new (7, 8, 9).
    ExpectPoint(left.direction, 0, 0, 1);
}

TEST_F(KxEquipmentSnapshotTest, KindSixCarriesTheModuleStateWithTheRememberedPlacement) {
    m_equipment.level = 11;
    m_equipment.RememberPosition();
    Block block = Save(m_equipment, 6);
    Move();
    m_equipment.level = 12;
    m_equipment.RestoreState(kxSnapshotStateAndRememberedPlacement, block.get());
    // The module state comes back together with the placement: 11 from the block replaces the 12
    // set after saving.
    EXPECT_EQ(m_equipment.level, 11);
    ExpectPoint(m_equipment.GetPosition(), 1, 2, 3);
    EXPECT_EQ(m_equipment.GetRotation(), 10.0);
    EXPECT_EQ(m_equipment.GetAngle(), 25.0);
}

TEST_F(KxEquipmentSnapshotTest, TheRememberedRotationHasSinglePrecision) {
    // 0.1 has no exact binary form, so its float and double values differ and the exact comparison
    // below shows the rounding. The 10.0 and 25.0 used elsewhere fit a float exactly and pass
    // unchanged.
    m_equipment.SetRotation(0.1);
    m_equipment.RememberPosition();
    Block block = Save(m_equipment, 2);
    KxMemoryArchive archive(block.get(), 0);
    EXPECT_EQ(ReadPlacement(archive).rotation, static_cast<double>(0.1f));
}

TEST_F(KxEquipmentSnapshotTest, OtherKindsHoldAndRestoreNothing) {
    Block seven = Save(m_equipment, 7);
    ASSERT_NE(seven, nullptr);
    KxMemoryArchive archive(seven.get(), 0);
    ExpectAtEnd(archive);
    // A block with a complete placement in it, so that a restore leaving the equipment where it is
    // can only be due to the kind and not to missing data.
    Block full = Save(m_equipment, 1);
    Move();
    for (int kind : {5, 7, 0})
        m_equipment.RestoreState(kind, full.get());
    ExpectPoint(m_equipment.GetPosition(), 7, 8, 9);
}

TEST_F(KxEquipmentSnapshotTest, AShortBlockChangesNothing) {
    // An empty block serves as one that is too short for a placement. The restore has to read
    // everything before it assigns anything, or the exception would leave the equipment half
    // moved.
    Block empty = Save(m_equipment, 7);
    Move();
    EXPECT_THROW(m_equipment.RestoreState(kxSnapshotPlacement, empty.get()), pf::ArchiveException);
    ExpectPoint(m_equipment.GetPosition(), 7, 8, 9);
    EXPECT_EQ(m_equipment.GetRotation(), 90.0);
    Block remembered = Save(m_equipment, 2);
    KxMemoryArchive archive(remembered.get(), 0);
    // The remembered position is still the initial origin: the failed restore did not remember (7,
    // 8, 9) either.
    ExpectPoint(ReadPlacement(archive).position, 0, 0, 0);
}

} // namespace
