// Deleting components: what goes with a component, one undo group per deletion that puts all of it
// back, refusals, silent emptying and the Delete-all-wires command.
#include "DocumentTestSupport.h"

#include "framework/core/KxListDelete.h"

#include <algorithm>

namespace {

using bench::Part;

// Deletes parts from a small bench and checks what leaves with them, what is recorded and what
// undo brings back. BuildBench ties the pump to its neighbours in both directions, and
// ExpectPumpGone and ExpectBenchBack describe the bench after a deletion and after its undo. Tests
// that count records take UndoCount first and compare the difference, because the placements have
// left records of their own. The constructor's argument selects the undo manager, which lets the
// derived fixture at the end repeat the deletion on the same bench with the program's manager.
class QuorDocDeleteTest : public DocumentTest {
protected:
    explicit QuorDocDeleteTest(Undo undo = Undo::bench) : DocumentTest(undo) {}

    // A pump carrying a gauge (with a lamp on it) and a wire to the valve; a lamp whose lead ends
    // at the pump.
    void BuildBench() {
        // The placing order fixes the list as pump 0, valve 1, lamp 2; ExpectBenchBack reads it by
        // these indices.
        m_pump = Place("KxTestPump");
        m_valve = Place("KxTestValve");
        m_lamp = Place("KxTestLamp");
        // Mounted before the wire, so the gauge is the pump's child 0 and the wire child 1, an
        // order the undo has to restore.
        m_gauge = Mount("KxTestLed", m_pump, 1);
        m_onGauge = Mount("KxTestLamp", m_gauge, 5);
        m_wire = Wire("KxWireMini", m_pump, 3, m_valve, 4);
        // Here the lamp is the parent and the pump only the second end. The lead is therefore not
        // among the pump's children, yet it has to go and come back with the pump.
        m_lead = Wire("KxWireBanana", m_lamp, 1, m_pump, 2);
        // The names and the pump's setting identify the parts by content, so the checks do not
        // depend on undo returning the same objects.
        P(m_gauge).name = "Gauge";
        P(m_onGauge).name = "Top";
        P(m_wire).name = "W1";
        P(m_lead).name = "B1";
        P(m_pump).setting = 6;
    }

    // The bench as BuildBench made it, whatever objects stand on it now.
    void ExpectBenchBack() {
        // An assertion, because the lines below index the list and would read past its end if an
        // entry were absent.
        ASSERT_EQ(Order(), (std::vector<std::string>{"KxTestPump", "KxTestValve", "KxTestLamp"}));
        ExpectConsistent();
        Part& pump = P(m_doc->GetComponents()[0]);
        Part& valve = P(m_doc->GetComponents()[1]);
        Part& lamp = P(m_doc->GetComponents()[2]);
        EXPECT_EQ(pump.name, "Pump1");
        EXPECT_EQ(pump.setting, 6);
        ASSERT_EQ(pump.children.size(), 2u);
        Part& gauge = *pump.children[0];
        Part& wire = *pump.children[1];
        EXPECT_EQ(gauge.name, "Gauge");
        EXPECT_EQ(gauge.mountTerminal, 1);
        ASSERT_EQ(gauge.children.size(), 1u);
        EXPECT_EQ(gauge.children[0]->name, "Top");
        EXPECT_EQ(gauge.children[0]->mountTerminal, 5);
        EXPECT_EQ(wire.name, "W1");
        EXPECT_EQ(wire.mountTerminal, 3);
        // Compared with the valve now in the list, so a wire still pointing at some earlier object
        // would fail.
        EXPECT_EQ(wire.secondEnd, &valve);
        EXPECT_EQ(wire.secondTerminal, 4);
        ASSERT_EQ(lamp.children.size(), 1u);
        Part& lead = *lamp.children[0];
        EXPECT_EQ(lead.name, "B1");
        EXPECT_EQ(lead.mountTerminal, 1);
        EXPECT_EQ(lead.secondEnd, &pump);
        EXPECT_EQ(lead.secondTerminal, 2);
        EXPECT_EQ(pump.units, 2);
        EXPECT_EQ(wire.language, 'F');
    }

    // The valve and the lamp stay but may keep nothing that led to the pump: the valve loses the
    // plugged end of the wire, the lamp the lead it carried as a child.
    void ExpectPumpGone() {
        ASSERT_EQ(Order(), (std::vector<std::string>{"KxTestValve", "KxTestLamp"}));
        ExpectConsistent();
        EXPECT_TRUE(P(m_doc->GetComponents()[0]).plugged.empty());
        EXPECT_TRUE(P(m_doc->GetComponents()[1]).children.empty());
    }

    size_t UndoCount() { return Manager().UndoCount(); }

    KxCOMObject m_pump, m_valve, m_lamp, m_gauge, m_onGauge, m_wire, m_lead;
};

TEST_F(QuorDocDeleteTest, DeletionIsOneGroupThatPutsEverythingBack) {
    BuildBench();
    // Placing records a task for each of the three top-level components, while mounting and wiring
    // through the helpers record none.
    const size_t before = UndoCount();
    m_doc->SetSelectedComponent(m_pump);
    // A flag left set beforehand: the deletion still records under 0x40 and resets the flags to 0.
    m_doc->SetOperationFlags(0x40);
    ASSERT_EQ(m_doc->DeleteSelection(), 1);
    EXPECT_EQ(m_doc->GetOperationFlags(), 0);
    EXPECT_EQ(m_doc->GetSelection().GetUnknown(), nullptr);
    ExpectPumpGone();
    // Mounted parts first, the pump last, each with its own record in one group.
    EXPECT_EQ(UndoCount(), before + 5);
    EXPECT_EQ(Manager().UndoTopGroup(), 5);
    // The innermost part goes first: the lamp on the gauge, the gauge, the wire, the lead from the
    // other lamp, then the pump. Undo runs backwards, so the pump stands again before anything is
    // attached to it.
    EXPECT_EQ(m_catalogue, (std::vector<std::string>{"KxTestLamp 1", "KxTestLed 1", "KxWireMini 1",
                                                     "KxWireBanana 1", "KxTestPump 1"}));
    EXPECT_EQ(m_closedViews.size(), 5u);
    EXPECT_EQ(P(m_pump).sharedValue, 0);
    EXPECT_EQ(P(m_pump).log.back(), "DetachWeakLinks");

    m_doc->OnEditUndo();
    ExpectBenchBack();
    EXPECT_EQ(UndoCount(), before);
    EXPECT_EQ(Manager().RedoCount(), 5u);
    EXPECT_EQ(Manager().RedoTopGroup(), 5);

    m_doc->OnEditRedo();
    ExpectPumpGone();
    EXPECT_EQ(Manager().UndoTopGroup(), 5);
    // Undoing again after the redo shows that the records still find their parts on a bench that
    // has already been taken down and restored once.
    m_doc->OnEditUndo();
    ExpectBenchBack();
}

TEST_F(QuorDocDeleteTest, DeletingWhilePlacingLeavesNoRecord) {
    Place("KxTestValve");
    const size_t before = UndoCount();
    // The part being placed is also what DeleteSelection acts on, so no selection call is needed.
    // Under flag 0x1 it is removed without a record, and the flag is cleared with it.
    m_doc->BeginPlacing(Make("KxTestPump"));
    ASSERT_EQ(m_doc->GetOperationFlags(), 0x1);
    EXPECT_EQ(m_doc->DeleteSelection(), 1);
    EXPECT_EQ(UndoCount(), before);
    EXPECT_EQ(m_doc->GetOperationFlags(), 0);
    EXPECT_EQ(Order(), std::vector<std::string>{"KxTestValve"});
    ExpectConsistent();
}

TEST_F(QuorDocDeleteTest, ComponentsNotOnTheBenchAreNotDeleted) {
    Place("KxTestValve");
    KxCOMObject stranger = Make("KxTestPump");
    // Three requests with nothing to delete: a component that was never placed, an empty proxy,
    // and the selection as a plain Place leaves it. Each returns 0 and the valve stays.
    EXPECT_EQ(m_doc->DeleteTopLevelComponent(stranger, 0), 0);
    EXPECT_EQ(m_doc->DeleteTopLevelComponent(KxCOMObject(), 0), 0);
    EXPECT_EQ(m_doc->DeleteSelection(), 0);
    EXPECT_EQ(Order(), std::vector<std::string>{"KxTestValve"});
}

TEST_F(QuorDocDeleteTest, SilentDeletionRecordsNothing) {
    BuildBench();
    const size_t before = UndoCount();
    // The second argument, 1, suppresses the records; the parts that leave are the same as with 0.
    EXPECT_EQ(m_doc->DeleteTopLevelComponent(m_pump, 1), 1);
    ExpectPumpGone();
    EXPECT_EQ(UndoCount(), before);
    EXPECT_EQ(P(m_pump).log.front(), "PrepareDeleteEx 0");
}

TEST_F(QuorDocDeleteTest, ABusyElectromechanicalModuleRefusesTheDeletion) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int>> mounted; // ProgID and state, in list order
        bool blocked;
    };
    // List order decides. The first busy part settles the matter: a module refuses the deletion,
    // while a belt or wire lets it proceed even with a busy module behind it. An idle part settles
    // nothing, so an idle belt followed by a busy module is refused, but a busy belt followed by
    // the same module is not.
    const Case cases[] = {
        {"idle module", {{"KxE521", 0}}, false},
        {"busy module", {{"KxE521", 1}}, true},
        {"a busy belt first", {{"KxTimingBelt", 1}, {"KxE521", 1}}, false},
        {"the module first", {{"KxE521", 1}, {"KxTimingBelt", 1}}, true},
        {"an idle belt first", {{"KxTimingBelt", 0}, {"KxE521", 1}}, true},
        // Every wire of the list answers for its state as the belt does.
        {"a busy wire first", {{"KxWireMini", 1}, {"KxE521", 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_doc->DeleteContents();
        KxCOMObject pump = Place("KxTestPump");
        for (const auto& [progId, state] : c.mounted)
            P(Mount(progId, pump, 1)).queryState = state;
        const size_t before = UndoCount();
        // Reset after the bench is set up, so that only the deletion's own pause and resume are
        // counted.
        m_pauses = m_resumes = 0;
        EXPECT_EQ(m_doc->DeleteTopLevelComponent(pump, 0), c.blocked ? 0 : 1);
        EXPECT_EQ(m_doc->GetComponents().size(), c.blocked ? 1u : 0u);
        EXPECT_EQ(P(pump).children.size(), c.blocked ? c.mounted.size() : 0u);
        // One record for each mounted part and one for the pump: two mounted parts give 3, a
        // refusal gives 0.
        EXPECT_EQ(UndoCount(), before + (c.blocked ? 0 : c.mounted.size() + 1));
        // The pair is expected on refusal too, so a refused deletion does not leave things paused.
        EXPECT_EQ(m_pauses, 1);
        EXPECT_EQ(m_resumes, 1);
    }
}

TEST_F(QuorDocDeleteTest, MountedDeletionRecordsByTheOperationInProgress) {
    struct Case {
        int flags;
        bool recorded;
        int restoredPosition;
    };
    // With no flags the record takes the current position, 5; under 0x2 it takes the remembered
    // one, 8, so undo returns the part to where it stood before the operation. Under 0x1 and 0x20
    // the part goes without a record, and the 0 given as restored position is not read.
    for (const Case& c : {Case{0, true, 5}, Case{0x2, true, 8}, Case{0x1, false, 0}, Case{0x20, false, 0}}) {
        SCOPED_TRACE(c.flags);
        m_doc->DeleteContents();
        KxCOMObject pump = Place("KxTestPump");
        KxCOMObject gauge = Mount("KxTestLed", pump, 1);
        P(gauge).position = 5;
        P(gauge).rememberedPosition = 8;
        const size_t before = UndoCount();
        m_doc->SetOperationFlags(c.flags);
        KxListDelete list;
        list.AddUnique(gauge.GetUnknown());
        EXPECT_EQ(m_doc->DeleteComponents(list, 0, 0), 1);
        EXPECT_TRUE(P(pump).children.empty());
        EXPECT_EQ(P(pump).modifiedCalls, 1);
        EXPECT_EQ(UndoCount(), before + (c.recorded ? 1 : 0));
        if (!c.recorded) continue;
        m_doc->SetOperationFlags(0);
        m_doc->OnEditUndo();
        ASSERT_EQ(P(pump).children.size(), 1u);
        EXPECT_EQ(P(pump).children[0]->position, c.restoredPosition);
    }
}

// Without a parent to detach from, the object is looked up in the document's list by its own
// identity. Undo then has to use the place it really had, between pump and lamp, and not the index
// passed in.
TEST_F(QuorDocDeleteTest, AParentlessObjectGoesByIdentityNotByPosition) {
    Place("KxTestPump");
    KxCOMObject valve = Place("KxTestValve");
    Place("KxTestLamp");
    KxListDelete list;
    list.AddUnique(valve.GetUnknown());
    // The index given names the pump.
    EXPECT_EQ(m_doc->DeleteComponents(list, 1, 0), 1);
    EXPECT_EQ(Order(), (std::vector<std::string>{"KxTestPump", "KxTestLamp"}));
    ExpectConsistent();
    m_doc->OnEditUndo();
    EXPECT_EQ(Order(), (std::vector<std::string>{"KxTestPump", "KxTestValve", "KxTestLamp"}));
    ExpectConsistent();
}

TEST_F(QuorDocDeleteTest, AComponentWithoutDeletionListsGoesWithoutRecord) {
    Place("KxTestPump");
    KxCOMObject plain = Place("KxTestPlain");
    Place("KxTestValve");
    const size_t before = UndoCount();
    // Recording is asked for with 0, yet the undo count stays the same; the missing record does
    // not stop the removal, which still returns 1.
    EXPECT_EQ(m_doc->DeleteTopLevelComponent(plain, 0), 1);
    EXPECT_EQ(Order(), (std::vector<std::string>{"KxTestPump", "KxTestValve"}));
    ExpectConsistent();
    EXPECT_EQ(UndoCount(), before);
}

TEST_F(QuorDocDeleteTest, DeleteAllWiresTakesBothKindsInOneGroup) {
    BuildBench();
    // Hangs one level down, on the gauge, so the command has to search mounted parts as well as
    // the top level. With the wire and the lead this makes three wires, hence three records in one
    // group.
    KxCOMObject nested = Wire("KxWireMini", m_gauge, 2, m_lamp, 3);
    const size_t before = UndoCount();
    EXPECT_TRUE(m_doc->OnCmdMsg(ID_DELETE_ALL_WIRES));
    // What stays is not a wire: the gauge on the pump and the lamp on the gauge.
    EXPECT_EQ(P(m_pump).children.size(), 1u);
    EXPECT_EQ(P(m_gauge).children.size(), 1u);
    EXPECT_TRUE(P(m_lamp).children.empty());
    EXPECT_TRUE(P(m_lamp).plugged.empty());
    EXPECT_TRUE(P(m_valve).plugged.empty());
    EXPECT_EQ(UndoCount(), before + 3);
    EXPECT_EQ(Manager().UndoTopGroup(), 3);
    ExpectConsistent();

    m_doc->OnEditUndo();
    ASSERT_EQ(P(m_pump).children.size(), 2u);
    EXPECT_EQ(P(m_pump).children[1]->secondEnd, &P(m_valve));
    ASSERT_EQ(P(m_lamp).children.size(), 1u);
    EXPECT_EQ(P(m_lamp).children[0]->secondEnd, &P(m_pump));
    ASSERT_EQ(P(m_gauge).children.size(), 2u);
    EXPECT_EQ(P(m_gauge).children[1]->secondEnd, &P(m_lamp));
}

TEST_F(QuorDocDeleteTest, DeleteAllWiresOnABenchWithoutWiresChangesNothing) {
    KxCOMObject pump = Place("KxTestPump");
    Mount("KxTestLed", pump, 1);
    const size_t before = UndoCount();
    // Compared at the end to show that with no wires found the command hands over no new
    // calculator list either.
    const size_t lists = m_calculatorLists.size();
    m_doc->OnDeleteAllWires();
    EXPECT_EQ(UndoCount(), before);
    EXPECT_EQ(Manager().OpenGroups(), 0);
    EXPECT_EQ(P(pump).children.size(), 1u);
    EXPECT_EQ(m_calculatorLists.size(), lists);
}

// Repeats the deletion with the program's own undo manager. The checks here go through the
// document and not through Manager().
class QuorDocProgramUndoTest : public QuorDocDeleteTest {
protected:
    QuorDocProgramUndoTest() : QuorDocDeleteTest(Undo::program) {}
};

TEST_F(QuorDocProgramUndoTest, DeletionUndoesAndRedoesAsOneThroughTheProgramsManager) {
    BuildBench();
    ASSERT_TRUE(m_doc->HasUndoManager());
    ASSERT_EQ(m_doc->DeleteTopLevelComponent(m_pump, 0), 1);
    ExpectPumpGone();
    m_doc->OnEditUndo();
    ExpectBenchBack();
    m_doc->OnEditRedo();
    ExpectPumpGone();
    // A single redo used up everything, so the five removals were replayed as one step.
    EXPECT_TRUE(m_doc->IsRedoEmpty());
    m_doc->OnEditUndo();
    ExpectBenchBack();
    // The three placements remain, one by one.
    for (size_t left = 3; left-- > 0;) {
        // The loop body sees 2, 1, 0, the number of top-level components left as lamp, valve and
        // pump are taken back in turn.
        m_doc->OnEditUndo();
        EXPECT_EQ(m_doc->GetComponents().size(), left);
    }
    EXPECT_TRUE(m_doc->IsUndoEmpty());
}

} // namespace
