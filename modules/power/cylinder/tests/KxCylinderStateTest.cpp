// The cylinder's state record: what it stores, and that a record it cannot read changes nothing.
#include "CylinderTestSupport.h"

#include <gtest/gtest.h>

namespace cyltest {
namespace {

// The held pressures, stop state and previous position differ from those in the starting record of
// the load test below, so a load that skips one of these fields shows up. The position is exactly
// kStroke, which is also where a position beyond the stroke has to end.
const CylinderState kSaved{2, 0, 12.5, 340.25, 1, 99.5, kStroke};

TEST(CylinderState, StoresVersionCutAwayFlagPressuresStopStateAndBothPositions) {
    InProcess<KxCylinderModel> cylinder = MakeCylinder(kH447);
    const std::optional<CylinderState> fresh = StoredState(*cylinder.model);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->version, 2);
    EXPECT_EQ(fresh->cutAwayShown, 0);
    EXPECT_EQ(fresh->stopState, 2) << "held retracted when new";
    EXPECT_EQ(fresh->position, 0.0);

    // LoadState answers with the text of what was thrown, so an empty string means the record
    // loaded.
    ASSERT_EQ(LoadState(*cylinder.model, StateRecord(kSaved)), "");
    const std::optional<CylinderState> stored = StoredState(*cylinder.model);
    ASSERT_TRUE(stored) << "exactly the fields of version 2";
    EXPECT_EQ(stored->heldRodEnd, 12.5);
    EXPECT_EQ(stored->heldCapEnd, 340.25);
    EXPECT_EQ(stored->stopState, 1);
    EXPECT_EQ(stored->previous, 99.5);
    EXPECT_EQ(stored->position, kStroke);
}

struct LoadCase {
    const char* name;
    RecordWriter record;
    const char* thrown; // empty when the record loads
    double position;    // the rod after the load
};

// Works on a copy of kSaved, so each table row departs from it in one field and no row affects
// another.
CylinderState With(std::function<void(CylinderState&)> change) {
    CylinderState state = kSaved;
    change(state);
    return state;
}

// Rows that load expect the position brought into the stroke: 250.0 ends at kStroke and -3.0 at
// 0.0. Refused rows expect 30.0, the position loaded just before them. The short record ends after
// two doubles, so its reading fails part-way, not at the version.
const LoadCase kLoads[] = {
    {"the current record", StateRecord(kSaved), "", kStroke},
    {"with the cut-away window's record", StateRecord(With([](CylinderState& s) { s.cutAwayShown = 1; })), "",
     kStroke},
    {"a newer version", StateRecord(With([](CylinderState& s) { s.version = 3; })), "Unknown file format!",
     30.0},
    {"an older version", StateRecord(With([](CylinderState& s) { s.version = 1; })), "Unknown file format!",
     30.0},
    {"a cut-away record of another version",
     StateRecord(With([](CylinderState& s) { s.cutAwayShown = 1; }), 2), "Unknown file format!", 30.0},
    {"a record cut short",
     [](KxMemoryArchive& a) { a.WriteInt(2).WriteInt(0).WriteDouble(1.0).WriteDouble(2.0); },
     "archive exception", 30.0},
    {"positions beyond the stroke", StateRecord(With([](CylinderState& s) { s.position = 250.0; })), "",
     kStroke},
    {"positions before the stroke", StateRecord(With([](CylinderState& s) { s.position = -3.0; })), "", 0.0},
};

TEST(CylinderState, ARecordThatCannotBeReadLeavesTheCylinderAsItWas) {
    const CylinderState before{2, 0, 1.0, 2.0, 0, 29.0, 30.0};
    for (const LoadCase& c : kLoads) {
        SCOPED_TRACE(c.name);
        InProcess<KxCylinderModel> cylinder = MakeCylinder(kH444);
        // A known state that is not the default goes in first; otherwise a refused load that reset
        // the cylinder could pass for one that left it alone.
        ASSERT_EQ(LoadState(*cylinder.model, StateRecord(before)), "");
        EXPECT_EQ(LoadState(*cylinder.model, c.record), c.thrown);
        EXPECT_EQ(cylinder.model->GetRodPosition(), c.position);
        EXPECT_EQ(cylinder.model->GetRod().GetValue(17), c.position) << "the rod follows the record";
        const std::optional<CylinderState> now = StoredState(*cylinder.model);
        ASSERT_TRUE(now);
        // The position is not compared here, because the two out-of-range rows load and yet end
        // somewhere other than their record says; c.position covers it above.
        const CylinderState& expected = std::string(c.thrown).empty() ? kSaved : before;
        EXPECT_EQ(now->heldRodEnd, expected.heldRodEnd);
        EXPECT_EQ(now->heldCapEnd, expected.heldCapEnd);
        EXPECT_EQ(now->stopState, expected.stopState);
        EXPECT_EQ(now->previous, expected.previous);
    }
    // A record that says the window was open makes the cut-away view, which the next record names.
    InProcess<KxCylinderModel> cylinder = MakeCylinder(kH447);
    ASSERT_EQ(LoadState(*cylinder.model, StateRecord(With([](CylinderState& s) { s.cutAwayShown = 1; }))), "");
    const KxCutView* view = cylinder.model->GetCutAway().Get<KxCutView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetInstanceName(), "Cylinder 1");
    // Storing again checks the flag on its way out as well: kSaved and a new cylinder both have 0.
    const std::optional<CylinderState> now = StoredState(*cylinder.model);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->cutAwayShown, 1);
}

} // namespace
} // namespace cyltest
