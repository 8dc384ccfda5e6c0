// The undo tasks of moves, rotations and puts, built as the views build them, and the resolution of
// their index paths.
#include "DocumentTestSupport.h"

#include "framework/core/KxListDelete.h"
#include "platform/exceptions.h"
#include "workbench/document/KxTask.h"

#include <algorithm>

namespace {

using bench::Part;

class KxTaskTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        m_pump = Place("KxTestPump");
        m_valve = Place("KxTestValve");
        m_lamp = Place("KxTestLamp");
        // Placing a component leaves an undo record of its own. Dropping the three made here means
        // an undo in a test reaches only that test's tasks, and IsUndoEmpty can hold at the end.
        m_doc->ClearUndo();
    }

    // Matches a whole log entry exactly, at any point since the log was last cleared; it says
    // nothing about order or number.
    static bool Logged(const KxCOMObject& component, const std::string& entry) {
        const auto& log = P(component).log;
        return std::find(log.begin(), log.end(), entry) != log.end();
    }

    KxCOMObject m_pump, m_valve, m_lamp;
};

// Each step changes the bench: the turn recorded, its undo and its redo mark it changed.
TEST_F(KxTaskTest, RotationUndoAndRedoAlternateTheTwoPlacements) {
    P(m_pump).position = 10;
    auto* task = KxTask::New<KxTaskRotate>(m_pump);
    P(m_pump).position = 20;
    // Cleared before the push and before each undo and redo, so that a flag left by the previous
    // step cannot satisfy the check.
    m_doc->SetModifiedFlag(FALSE);
    m_doc->PushTask(task, 1);
    EXPECT_TRUE(m_doc->IsModified());
    // The second round shows that replaying does not use up or overwrite the stored placements:
    // the position runs 10, 20, 10, 20.
    for (int round = 0; round < 2; ++round) {
        m_doc->SetModifiedFlag(FALSE);
        m_doc->OnEditUndo();
        EXPECT_EQ(P(m_pump).position, 10);
        EXPECT_TRUE(m_doc->IsModified());
        m_doc->SetModifiedFlag(FALSE);
        m_doc->OnEditRedo();
        EXPECT_EQ(P(m_pump).position, 20);
        EXPECT_TRUE(m_doc->IsModified());
    }
}

TEST_F(KxTaskTest, BenchMoveUndoAndRedoAlternateTheTwoPlacements) {
    P(m_valve).position = 10;
    // Remembered when the drag starts, taken when it ends.
    auto* task = KxTask::New<KxTaskGUIMove>(m_valve, 1);
    P(m_valve).position = 30;
    // Gives the task the end placement, 30, for redo to restore, so it has to follow the change of
    // position and precede the push.
    task->TakeMoveSnapshot(m_valve);
    m_doc->PushTask(task, 1);
    for (int round = 0; round < 2; ++round) {
        m_doc->OnEditUndo();
        EXPECT_EQ(P(m_valve).position, 10);
        m_doc->OnEditRedo();
        EXPECT_EQ(P(m_valve).position, 30);
    }
}

TEST_F(KxTaskTest, PutOntoAComponentUndoesAndRedoesAtItsPlace) {
    // This LED gets no task, so it is the one child left after both undos. It also makes the gauge
    // child 1 and the wire child 2, the places redo has to find again.
    Mount("KxTestLed", m_pump, 1);
    KxCOMObject gauge = Mount("KxTestLed", m_pump, 4);
    P(gauge).name = "Gauge";
    m_doc->PushTask(KxTask::New<KxTaskPut>(gauge), 1);
    KxCOMObject wire = Wire("KxWireMini", m_pump, 3, m_valve, 6);
    m_doc->PushTask(KxTask::New<KxTaskPut>(wire), 1);

    m_doc->OnEditUndo();
    m_doc->OnEditUndo();
    EXPECT_EQ(P(m_pump).children.size(), 1u);
    EXPECT_TRUE(P(m_valve).plugged.empty());
    // The wire comes first because the newest put is undone first; each put was pushed as a group
    // of one and needs its own undo.
    EXPECT_EQ(m_catalogue, (std::vector<std::string>{"KxWireMini 1", "KxTestLed 1"}));
    EXPECT_EQ(m_closedViews, (std::vector<IUnknown*>{wire.GetUnknown(), gauge.GetUnknown()}));

    m_doc->OnEditRedo();
    m_doc->OnEditRedo();
    ASSERT_EQ(P(m_pump).children.size(), 3u);
    const Part& gaugeBack = *P(m_pump).children[1];
    EXPECT_EQ(gaugeBack.name, "Gauge");
    EXPECT_EQ(gaugeBack.mountTerminal, 4);
    EXPECT_EQ(gaugeBack.units, 2);
    const Part& wireBack = *P(m_pump).children[2];
    EXPECT_EQ(wireBack.mountTerminal, 3);
    EXPECT_EQ(wireBack.secondEnd, &P(m_valve));
    EXPECT_EQ(wireBack.secondTerminal, 6);
    ExpectConsistent();
}

TEST_F(KxTaskTest, AWireWithBothEndsOnOneComponentIsPluggedBackAtBoth) {
    // The valve is parent at terminal 1 and second end at terminal 2, so it holds the wire in both
    // children and plugged, and the deletion has to clear both.
    KxCOMObject wire = Wire("KxWireBanana", m_valve, 1, m_valve, 2);
    KxListDelete list;
    list.AddUnique(wire.GetUnknown());
    ASSERT_EQ(m_doc->DeleteComponents(list, 0, 0), 1);
    EXPECT_TRUE(P(m_valve).children.empty());
    EXPECT_TRUE(P(m_valve).plugged.empty());

    m_doc->OnEditUndo();
    ASSERT_EQ(P(m_valve).children.size(), 1u);
    const Part& back = *P(m_valve).children[0];
    EXPECT_EQ(back.mountTerminal, 1);
    EXPECT_EQ(back.secondEnd, &P(m_valve));
    EXPECT_EQ(back.secondTerminal, 2);
    EXPECT_TRUE(Logged(m_valve, "RestoreConnections"));
}

TEST_F(KxTaskTest, MovingOnlyASecondEndPutsBackOnlyThatEnd) {
    KxCOMObject wire = Wire("KxWireMini", m_pump, 3, m_valve, 4);
    auto* task = KxTask::New<KxTaskMove>(wire, 1);
    P(wire).PlugSecondEnd(&P(m_lamp), 7);
    task->RecordFirstEndLink(wire);
    task->TakeMoveSnapshot(wire);
    m_doc->PushTask(task, 1);
    // Emptied so that the Logged checks below see only what undo and redo do to the wire.
    P(wire).log.clear();

    m_doc->OnEditUndo();
    EXPECT_EQ(P(wire).parent, &P(m_pump));
    EXPECT_EQ(P(wire).secondEnd, &P(m_valve));
    EXPECT_EQ(P(wire).secondTerminal, 4);
    // The parent alone would not show this: detaching the first end and attaching it to the pump
    // again would leave the same parent.
    EXPECT_FALSE(Logged(wire, "AttachToParent 2"));

    m_doc->OnEditRedo();
    EXPECT_EQ(P(wire).parent, &P(m_pump));
    EXPECT_EQ(P(wire).secondEnd, &P(m_lamp));
    EXPECT_EQ(P(wire).secondTerminal, 7);
    EXPECT_FALSE(Logged(wire, "AttachToParent 2"));
}

TEST_F(KxTaskTest, AMountedComponentMovedToAnotherParentGoesBackAndForth) {
    KxCOMObject gauge = Mount("KxTestLed", m_pump, 1);
    // The lamp stands behind the gauge so that the place in the list is tested: a gauge merely
    // appended on undo would come back as child 1 instead of 0.
    Mount("KxTestLamp", m_pump, 2);
    P(gauge).position = 3;
    auto* task = KxTask::New<KxTaskMove>(gauge, 1);
    P(gauge).AttachToParent(kxParentLink, 5, m_valve.GetUnknown());
    P(gauge).position = 9;
    task->RecordFirstEndLink(gauge);
    task->TakeMoveSnapshot(gauge);
    m_doc->PushTask(task, 1);

    m_doc->OnEditUndo();
    ASSERT_EQ(P(m_pump).children.size(), 2u);
    EXPECT_EQ(P(m_pump).children[0], &P(gauge));
    EXPECT_EQ(P(gauge).mountTerminal, 1);
    EXPECT_EQ(P(gauge).position, 3);
    EXPECT_TRUE(P(m_valve).children.empty());

    m_doc->OnEditRedo();
    EXPECT_EQ(P(gauge).parent, &P(m_valve));
    EXPECT_EQ(P(gauge).mountTerminal, 5);
    EXPECT_EQ(P(gauge).position, 9);
    EXPECT_EQ(P(m_pump).children.size(), 1u);
    EXPECT_TRUE(Logged(gauge, "SetMoving 1"));
}

TEST_F(KxTaskTest, PathsResolveThroughChildrenAndRefuseIndicesOutsideTheList) {
    KxCOMObject gauge = Mount("KxTestLed", m_valve, 1);
    auto* task = KxTask::New<KxTaskRotate>(gauge);
    QuorDoc::ComponentList& list = m_doc->GetComponents();
    // The valve is entry 1 of the document's list and the gauge its child 0; the parent path stops
    // one step earlier, at the valve.
    EXPECT_EQ(task->GetPath(KxTask::path1), (KxUIntArray(std::string_view("1,0"))));
    EXPECT_EQ(task->ResolvePath(KxTask::path1, &list), gauge);
    EXPECT_EQ(task->ResolveParentPath(KxTask::path1, &list), m_valve);
    EXPECT_EQ(task->ResolvePath(KxTask::path2, &list).GetUnknown(), nullptr);

    // A child that is no longer there: an empty proxy, and the undo does nothing to anyone.
    P(gauge).DetachFromParent();
    // A marker value: an undo that still reached the detached gauge would replace it with the
    // placement remembered by the task.
    P(gauge).position = 4;
    EXPECT_EQ(task->ResolvePath(KxTask::path1, &list).GetUnknown(), nullptr);
    m_doc->PushTask(task, 1);
    m_doc->OnEditUndo();
    EXPECT_EQ(P(gauge).position, 4);
    EXPECT_EQ(Manager().RedoCount(), 1u);

    // An entry index outside the list fails the command; the task goes all the same.
    m_doc->ClearRedo();
    // The lamp's path starts at entry 2. Once the lamp is removed only entries 0 and 1 remain, so
    // the index lies outside the list.
    auto* outside = KxTask::New<KxTaskRotate>(m_lamp);
    m_doc->RemoveTopLevelEntry(m_lamp);
    EXPECT_THROW(outside->ResolvePath(KxTask::path1, &list), pf::InvalidArgException);
    m_doc->PushTask(outside, 1);
    EXPECT_THROW(m_doc->OnEditUndo(), pf::InvalidArgException);
    EXPECT_TRUE(m_doc->IsUndoEmpty());
    EXPECT_EQ(Manager().OpenGroups(), 0);
}

} // namespace
