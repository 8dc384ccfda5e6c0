// The document's component list, selection, broadcasts, undo commands and the questions asked
// before a document closes.
#include "DocumentTestSupport.h"

#include "platform/exceptions.h"
#include "workbench/document/KxTask.h"

#include <cstdlib>

namespace {

using bench::Part;

// Drives a document through placing, selecting, undoing, deleting and saving, and checks what
// reaches its components, its views and its undo records. The fixtures inherit m_doc and act as
// the program around it: questions, dialogs and errors land in overrides that record the call and
// give a preset answer. Counters such as m_viewUpdates and m_calculatorLists keep growing during a
// test, so a test notes the count before a step and compares it afterwards. Placing a component
// leaves undo records and may leave the modified flag set, so tests that depend on either reset
// them first.
class QuorDocTest : public DocumentTest {};

TEST_F(QuorDocTest, IndicesAndCalculatorListFollowInsertsAndRemovals) {
    KxCOMObject pump = Place("KxTestPump");
    KxCOMObject valve = Place("KxTestValve");
    KxCOMObject lamp = Place("KxTestLamp");
    ExpectConsistent();
    EXPECT_EQ(Order(), (std::vector<std::string>{"KxTestPump", "KxTestValve", "KxTestLamp"}));

    // Every entry identical to the proxy goes (a component that became a child of another).
    m_doc->AddComponent(valve);
    // The pump is selected, yet the valve is removed: the empty selection checked below shows that
    // removing an entry drops the selection even when it held another component.
    m_doc->SetSelectedComponent(pump);
    m_doc->RemoveTopLevelEntry(valve);
    EXPECT_EQ(Order(), (std::vector<std::string>{"KxTestPump", "KxTestLamp"}));
    EXPECT_EQ(m_doc->GetSelection().GetUnknown(), nullptr);
    ExpectConsistent();

    // An empty proxy matches no entry, so its removal must not send the calculator a new list.
    const size_t lists = m_calculatorLists.size();
    m_doc->RemoveTopLevelEntry(KxCOMObject());
    EXPECT_EQ(m_calculatorLists.size(), lists);
}

TEST_F(QuorDocTest, SelectionTellsTheComponentsAndLeavesTheBenchUnchanged) {
    KxCOMObject pump = Place("KxTestPump");
    KxCOMObject valve = Place("KxTestValve");
    // Placing comes before this reset, so a modified flag seen later can only come from the
    // selection.
    m_doc->SetModifiedFlag(FALSE);
    const int updates = m_viewUpdates;

    m_doc->SetSelectedComponent(pump);
    EXPECT_EQ(P(pump).selected, 1);
    EXPECT_EQ(P(pump).group, 1);
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_GT(m_viewUpdates, updates);

    // Selecting another entry has to tell the earlier one too: the pump goes back to 0 without a
    // separate clearing call.
    m_doc->SetSelectedComponent(valve);
    EXPECT_EQ(P(pump).selected, 0);
    EXPECT_EQ(P(valve).selected, 1);

    // Clearing deselects every entry and its children.
    KxCOMObject child = Mount("KxTestLamp", valve, 1);
    // Set by hand on the part, since the selection went to the valve. The 0 expected after
    // clearing therefore shows that clearing reaches mounted children and not just the entry that
    // was selected.
    P(child).selected = 1;
    m_doc->SetSelectedComponent(KxCOMObject());
    EXPECT_EQ(P(valve).selected, 0);
    EXPECT_EQ(P(child).selected, 0);
    EXPECT_EQ(P(valve).group, 0);

    // Set as current, nothing is told.
    m_doc->SetCurrentComponent(pump);
    EXPECT_EQ(m_doc->GetSelection(), pump);
    EXPECT_EQ(P(pump).selected, 0);
}

TEST_F(QuorDocTest, SelectByPathHandsTheRestOfThePathToTheEntry) {
    Place("KxTestPump");
    KxCOMObject valve = Place("KxTestValve");
    KxUIntArray path;
    // The first number is a zero-based index into the entries: 1 picks the valve, the second one
    // placed. The remaining 4,2 are passed to the valve, which resolves them itself.
    path.assign({1, 4, 2});
    m_doc->SelectByPath(path);
    EXPECT_EQ(m_doc->GetSelection(), valve);
    EXPECT_EQ(P(valve).log.back(), "SelectPath 4,2");

    KxUIntArray outside;
    // With two entries the valid first numbers are 0 and 1, so 2 is just past the end. An empty
    // path has no first number at all; both throw instead of leaving the selection as it was.
    outside.assign({2});
    EXPECT_THROW(m_doc->SelectByPath(outside), pf::InvalidArgException);
    EXPECT_THROW(m_doc->SelectByPath(KxUIntArray()), pf::InvalidArgException);
}

TEST_F(QuorDocTest, ContainsComponentNamedLooksAtEntriesAndTheirChildren) {
    KxCOMObject pump = Place("KxTestPump");
    Mount("KxTestLed", pump, 1);
    struct Case {
        const char* name;
        int found;
    };
    for (const Case& c : {Case{"KxTestPump", 1}, Case{"KxTestLed", 1}, Case{"KxTestValve", 0}}) {
        // The result comes back through the reference, so it starts at 0 for each name and a hit
        // from the case before cannot carry over.
        int found = 0;
        m_doc->ContainsComponentNamed(c.name, found);
        EXPECT_EQ(found, c.found) << c.name;
    }
}

TEST_F(QuorDocTest, BroadcastsReachEveryEntry) {
    KxCOMObject pump = Place("KxTestPump");
    KxCOMObject valve = Place("KxTestValve");
    m_doc->SetUnits(1);
    m_doc->SetLanguage('D');
    m_doc->SetACNetwork(2);
    // Nothing is selected here, yet both entries receive the 5: the group number goes out to the
    // whole list, as units, language and network do.
    m_doc->SetGroupSelected(5);
    for (const KxCOMObject* entry : {&pump, &valve}) {
        EXPECT_EQ(P(*entry).units, 1);
        EXPECT_EQ(P(*entry).language, 'D');
        EXPECT_EQ(P(*entry).network, 2);
        EXPECT_EQ(P(*entry).group, 5);
    }
}

TEST_F(QuorDocTest, NodeHighlightingSetsAndClearsItsFlagOnly) {
    KxCOMObject pump = Place("KxTestPump");
    m_doc->SetSelectedComponent(pump);
    // A flag set beforehand shows that highlighting adds its own bit and takes away no other: 0x40
    // with 0x400 gives 0x440, and ending it leaves 0x40 again.
    m_doc->SetOperationFlags(0x40);
    m_doc->BeginNodeHighlight();
    EXPECT_EQ(m_doc->GetOperationFlags(), 0x440);
    EXPECT_EQ(P(pump).highlighted, 70);
    // Beginning to highlight also drops the selection, and ending it does not bring the pump back.
    EXPECT_EQ(m_doc->GetSelection().GetUnknown(), nullptr);
    m_doc->EndNodeHighlight();
    EXPECT_EQ(m_doc->GetOperationFlags(), 0x40);
    EXPECT_EQ(P(pump).highlighted, 0);
}

TEST_F(QuorDocTest, UndoWithNothingToUndoChangesNothingButUpdatesTheViews) {
    KxCOMObject pump = Place("KxTestPump");
    // Drops the record that placing the pump left; otherwise the undo below would take the pump
    // off the bench.
    m_doc->ClearUndo();
    const int updates = m_viewUpdates;
    const size_t lists = m_calculatorLists.size();
    // The command counts as handled even with an empty stack. Each of the two commands updates the
    // views once, hence the count of updates + 2 below.
    EXPECT_TRUE(m_doc->OnCmdMsg(ID_EDIT_UNDO));
    EXPECT_TRUE(m_doc->OnCmdMsg(ID_EDIT_REDO));
    EXPECT_EQ(m_viewUpdates, updates + 2);
    EXPECT_EQ(m_calculatorLists.size(), lists);
    EXPECT_EQ(Order(), std::vector<std::string>{"KxTestPump"});
}

TEST_F(QuorDocTest, PlacingUndoesAndRedoesAtItsIndex) {
    Place("KxTestPump");
    KxCOMObject valve = Place("KxTestValve");
    Place("KxTestLamp");
    // Changed after the valve was placed. The redone valve must show this 9, so its state has to
    // be taken later than the placement itself.
    P(valve).setting = 9;
    // The put of the lamp, then of the valve: undo both, redo both.
    ASSERT_EQ(m_doc->DeleteTopLevelComponent(m_doc->GetComponents().back(), 0), 1);
    // The stack now holds three placements with the lamp's deletion on top. The first undo brings
    // the lamp back at index 2; the next two take away the lamp and then the valve, leaving the
    // pump.
    m_doc->OnEditUndo();
    ExpectConsistent();
    EXPECT_EQ(Order(), (std::vector<std::string>{"KxTestPump", "KxTestValve", "KxTestLamp"}));
    m_doc->OnEditUndo();
    m_doc->OnEditUndo();
    EXPECT_EQ(Order(), std::vector<std::string>{"KxTestPump"});
    ExpectConsistent();

    // A component that came onto the bench unrecorded: the redone ones go back to their indices,
    // not to the end.
    m_doc->InsertComponent(Make("KxTestLed"));
    m_doc->OnEditRedo();
    EXPECT_EQ(Order(), (std::vector<std::string>{"KxTestPump", "KxTestValve", "KxTestLed"}));
    m_doc->OnEditRedo();
    EXPECT_EQ(Order(), (std::vector<std::string>{"KxTestPump", "KxTestValve", "KxTestLamp", "KxTestLed"}));
    ExpectConsistent();
    // The re-created valve is a new object with the state of the one placed, and no placement
    // is left in progress.
    const Part& redone = P(m_doc->GetComponents()[1]);
    // The local proxy still refers to the valve placed first, so the two addresses can be compared
    // and must differ.
    EXPECT_NE(&redone, &P(valve));
    EXPECT_EQ(redone.name, "Valve1");
    EXPECT_EQ(redone.setting, 9);
    EXPECT_EQ(redone.units, 2);
    EXPECT_EQ(redone.language, 'F');
    EXPECT_TRUE(redone.initialized);
    EXPECT_EQ(m_doc->GetOperationFlags(), 0);
    EXPECT_EQ(m_doc->GetSelection().GetUnknown(), nullptr);
}

TEST_F(QuorDocTest, AGroupOfTasksUndoesAndRedoesAsOne) {
    KxCOMObject pump = Place("KxTestPump");
    m_doc->ClearUndo();
    {
        // The group closes when this object leaves its scope, so the braces matter: the counts
        // below are read after the group is complete.
        QuorDoc::UndoGroup group(*m_doc);
        for (int turn = 1; turn <= 3; ++turn) {
            // Pushed before the position changes. Positions run 1, 2, 3, so undoing the whole
            // group must end at 0 and redoing it at 3.
            m_doc->PushTask(KxTask::New<KxTaskRotate>(pump), 1);
            P(pump).position = turn;
        }
    }
    EXPECT_EQ(Manager().UndoCount(), 3u);
    EXPECT_EQ(Manager().UndoTopGroup(), 3);

    m_doc->OnEditUndo();
    EXPECT_EQ(P(pump).position, 0);
    EXPECT_EQ(Manager().UndoCount(), 0u);
    // The undone tasks move to the redo stack as a group of the same size, which is what lets a
    // single redo take all three.
    EXPECT_EQ(Manager().RedoCount(), 3u);
    EXPECT_EQ(Manager().RedoTopGroup(), 3);
    EXPECT_EQ(Manager().OpenGroups(), 0);

    m_doc->OnEditRedo();
    EXPECT_EQ(P(pump).position, 3);
    EXPECT_EQ(Manager().UndoCount(), 3u);
    EXPECT_EQ(Manager().UndoTopGroup(), 3);
}

TEST_F(QuorDocTest, ATaskThatFailsStillGoesAndClosesItsGroup) {
    KxCOMObject pump = Place("KxTestPump");
    m_doc->ClearUndo();
    // The task finds its component by its path in the bench, not by holding on to the object, so
    // it depends on the entry still being there when it is undone.
    m_doc->PushTask(KxTask::New<KxTaskRotate>(pump), 1);
    // The path now names an entry that is not there.
    m_doc->RemoveTopLevelEntry(pump);
    // The failure does not reach the caller: the command is still handled, and the failed task
    // leaves the stack, so it cannot block the undo of older ones. A group left open here would
    // swallow the tasks pushed later.
    EXPECT_TRUE(m_doc->OnCmdMsg(ID_EDIT_UNDO));
    EXPECT_EQ(Manager().OpenGroups(), 0);
    EXPECT_EQ(Manager().UndoCount(), 0u);
}

TEST_F(QuorDocTest, DeleteContentsEmptiesTheBenchWithoutRecords) {
    KxCOMObject pump = Place("KxTestPump");
    Mount("KxTestLed", pump, 1);
    KxCOMObject stubborn = Place("KxTestValve");
    // This part refuses to be deleted, yet the list must end empty: emptying the bench does not
    // depend on the components' consent.
    P(stubborn).refuseDelete = true;
    m_doc->DeleteContents();
    EXPECT_TRUE(m_doc->GetComponents().empty());
    // The placements had left records, so empty stacks show that the old ones are cleared as well
    // as that no new ones are added.
    EXPECT_TRUE(m_doc->IsUndoEmpty());
    EXPECT_TRUE(m_doc->IsRedoEmpty());
    ExpectConsistent();
}

class QuorDocWithoutUndoTest : public DocumentTest {
protected:
    // Has the base fixture build the document with no undo manager, so every undo call in the test
    // must cope with its absence.
    QuorDocWithoutUndoTest() : DocumentTest(Undo::none) {}
};

TEST_F(QuorDocWithoutUndoTest, WorksOnWithoutTheUndoManager) {
    EXPECT_TRUE(m_undoDisabled);
    EXPECT_FALSE(m_doc->HasUndoManager());
    KxCOMObject pump = Place("KxTestPump");
    Mount("KxTestLed", pump, 1);
    // Deleting still reports 1 and removes the pump with its mounted child; what is lost is the
    // record. The undo that follows therefore leaves the bench empty, and the stack reports itself
    // empty.
    EXPECT_EQ(m_doc->DeleteTopLevelComponent(pump, 0), 1);
    EXPECT_TRUE(m_doc->GetComponents().empty());
    m_doc->OnEditUndo();
    EXPECT_TRUE(m_doc->GetComponents().empty());
    EXPECT_TRUE(m_doc->IsUndoEmpty());
}

// The question whether to save changes and the saves it leads to, into a folder of the test's own.
class QuorDocSaveTest : public DocumentTest {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array; afterwards
        // it holds the name of the folder created.
        char folder[] = "/tmp/quor-save-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        m_chosen = (m_folder / "circuit.qrf").string();
        DocumentTest::SetUp();
    }
    void TearDown() override {
        // The reverse of SetUp: the base fixture is taken down while the folder still exists, and
        // then the folder goes with whatever the saves left in it.
        DocumentTest::TearDown();
        std::filesystem::remove_all(m_folder);
    }

    SaveAnswer AskSaveChanges(const std::string& name) override {
        m_asked.push_back(name);
        return m_answer;
    }
    bool ChooseSavePath(const std::string& filter, const std::string& proposed, const std::string& folder,
                        std::string& path) override {
        m_dialogs.push_back(filter + " " + proposed);
        m_dialogFolders.push_back(folder);
        path = m_chosen;
        // Queued paths are used up one per dialog, then m_chosen answers each further one. With
        // {own} queued and elsewhere in m_chosen, the first dialog gives own and the second
        // elsewhere. An empty path stands for a cancelled dialog.
        if (!m_chooseFirst.empty()) path = m_chooseFirst.front();
        if (!m_chooseFirst.empty()) m_chooseFirst.erase(m_chooseFirst.begin());
        return !path.empty();
    }
    SaveAnswer AskSaveElsewhere(const std::string& question) override {
        m_elsewhere.push_back(question);
        return m_elsewhereAnswer;
    }
    bool IsDataTableBusy() override { return m_dataTableBusy; }
    int CountWorkbenchViews(QuorDoc&) override { return m_workbenchViews; }
    void ShowError(const std::string& text) override { m_errors.push_back(text); }

    std::filesystem::path m_folder;
    SaveAnswer m_answer = answerYes;
    // The path the file dialog returns; empty makes the dialog count as cancelled.
    std::string m_chosen;
    // Chosen before m_chosen, in turn.
    std::vector<std::string> m_chooseFirst;
    bool m_dataTableBusy = false;
    int m_workbenchViews = 0;
    std::vector<std::string> m_asked;
    std::vector<std::string> m_dialogs;
    std::vector<std::string> m_dialogFolders;
    std::vector<std::string> m_errors;
    std::vector<std::string> m_elsewhere;
    SaveAnswer m_elsewhereAnswer = answerYes;
};

// Yes saves a bench with a file of its own into that file, as File > Save does, and a new bench through
// the file dialog.
TEST_F(QuorDocSaveTest, AnswersDecideWhetherTheDocumentMayClose) {
    struct Case {
        const char* what;
        // The path the bench has before the question; empty leaves it untitled, so Yes has to go
        // through the dialog.
        std::string own;
        SaveAnswer answer;
        std::string chosen;
        BOOL result;
        // The one file that must exist afterwards; empty when nothing may have been written.
        std::string written;
        size_t dialogs;
        size_t errors;
    };
    const std::string chosen = (m_folder / "a.qrf").string();
    const std::string own = (m_folder / "own.qrf").string();
    // The folder named here is not created, so saving into it fails: one dialog, one error, and
    // the document may not close.
    const std::string gone = (m_folder / "missing" / "a.qrf").string();
    const Case cases[] = {
        {"yes, saved", "", answerYes, chosen, TRUE, chosen, 1, 0},
        {"yes, dialog cancelled", "", answerYes, "", FALSE, "", 1, 0},
        {"yes, the save failed", "", answerYes, gone, FALSE, "", 1, 1},
        {"yes, a bench with its own file", own, answerYes, chosen, TRUE, own, 0, 0},
        {"yes, a bench with its own file, no dialog to cancel", own, answerYes, "", TRUE, own, 0, 0},
        {"no", "", answerNo, chosen, TRUE, "", 0, 0},
        {"no, a bench with its own file", own, answerNo, chosen, TRUE, "", 0, 0},
        {"cancel", "", answerCancel, chosen, FALSE, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the document, so the path a former case gave it does not turn an untitled case
        // into one with its own file.
        m_doc->OnNewDocument();
        if (!c.own.empty()) m_doc->SetPathName(c.own);
        m_answer = c.answer;
        m_chosen = c.chosen;
        m_errors.clear();
        m_dialogs.clear();
        // Earlier cases may have written either file; removing one that does not exist is no
        // error.
        std::filesystem::remove(chosen);
        std::filesystem::remove(own);
        // Set last, after the new document and the path name, so that neither step can decide
        // whether the question is asked.
        m_doc->SetModifiedFlag(TRUE);
        EXPECT_EQ(m_doc->SaveModified(), c.result);
        // Checks both files for each case, so a save into the wrong one fails as surely as a
        // missing save.
        for (const std::string& file : {chosen, own})
            EXPECT_EQ(std::filesystem::exists(file), file == c.written) << file;
        // The flag clears only when a file was written. Answering No lets the document close but
        // leaves it modified, the same as a cancel or a failed save.
        EXPECT_EQ(m_doc->IsModified(), !c.written.empty() ? FALSE : TRUE);
        EXPECT_EQ(m_dialogs.size(), c.dialogs);
        EXPECT_EQ(m_errors.size(), c.errors);
    }
}

TEST_F(QuorDocSaveTest, OnlyChangesAreAskedAboutAndTheQuestionNamesTheBenchAsItIsNow) {
    const KxCOMObject pump = Place("KxTestPump");
    m_doc->SetModifiedFlag(FALSE);
    EXPECT_TRUE(m_doc->SaveModified());
    EXPECT_TRUE(m_asked.empty());

    // A selection changes nothing of the bench, made or cleared; deleting what it holds does.
    m_doc->SetSelectedComponent(KxCOMObject());
    m_doc->SetSelectedComponent(pump);
    m_doc->SetSelectedComponent(KxCOMObject());
    m_doc->SetSelectedComponent(pump);
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_TRUE(m_doc->SaveModified());
    EXPECT_TRUE(m_asked.empty());
    EXPECT_EQ(m_doc->DeleteSelection(), 1);
    EXPECT_TRUE(m_doc->IsModified());
    // No permits the close without saving, so the bench stays modified and the second call asks
    // again, this time under the name taken from the path.
    m_answer = answerNo;
    m_doc->SetTitle("Untitled");
    EXPECT_TRUE(m_doc->SaveModified());
    m_doc->SetPathName("/bench/first.qrf");
    EXPECT_TRUE(m_doc->SaveModified());
    EXPECT_EQ(m_asked, (std::vector<std::string>{"Untitled", "first.qrf"}));

    // A busy data table refuses the close before any question: the bench is still modified, yet
    // the number of questions stays at 2.
    m_dataTableBusy = true;
    EXPECT_FALSE(m_doc->SaveModified());
    EXPECT_EQ(m_asked.size(), 2u);
}

// A bench saved under another name since it was asked about is asked about under that name, and Yes
// writes that file, not the one it came from, without the file dialog.
TEST_F(QuorDocSaveTest, TheQuestionAfterSaveAsNamesTheNewFileAndYesSavesIt) {
    const std::string first = (m_folder / "a.qrf").string();
    const std::string second = (m_folder / "b.qrf").string();
    m_doc->SetModifiedFlag(TRUE);
    m_chosen = first;
    ASSERT_TRUE(m_doc->OnFileSaveAs());
    m_doc->SetModifiedFlag(TRUE);
    m_answer = answerCancel;
    EXPECT_FALSE(m_doc->SaveModified());
    m_chosen = second;
    ASSERT_TRUE(m_doc->OnFileSaveAs());
    EXPECT_EQ(m_doc->GetTitle(), "b.qrf");
    // The save just made cleared the flag, and without a change SaveModified would return without
    // asking.
    m_doc->SetModifiedFlag(TRUE);
    const auto before = std::filesystem::last_write_time(first);
    // The two Save As calls opened dialogs of their own; from here an empty list means that Yes
    // opened none.
    m_dialogs.clear();
    m_answer = answerYes;
    EXPECT_TRUE(m_doc->SaveModified());
    EXPECT_EQ(m_asked, (std::vector<std::string>{"a.qrf", "b.qrf"}));
    EXPECT_TRUE(m_dialogs.empty());
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(std::filesystem::last_write_time(first), before);
    EXPECT_EQ(m_doc->GetPathName(), second);
}

// A bench whose file is read-only is not saved over by any route (File > Save, the question's Yes):
// the user is told why and offered Save As, which Yes opens and No leaves, the bench changed and the
// close not made. A place chosen that may not be written either is said so again.
TEST_F(QuorDocSaveTest, AFileThatCannotBeWrittenOffersSaveAsByEveryRoute) {
    const std::string own = (m_folder / "own.qrf").string();
    const std::string locked = (m_folder / "locked.qrf").string();
    const std::string elsewhere = (m_folder / "elsewhere.qrf").string();
    struct Route {
        const char* what;
        std::function<BOOL()> save;
    };
    // The command's result is joined with the modified flag, so a File > Save that is handled but
    // writes nothing counts as FALSE, as SaveModified does.
    const Route routes[] = {
        {"File > Save", [&] { return m_doc->OnCmdMsg(ID_FILE_SAVE) && !m_doc->IsModified(); }},
        {"the question's Yes", [&] { return m_doc->SaveModified(); }},
    };
    for (const Route& route : routes) {
        for (const SaveAnswer answer : {answerNo, answerYes}) {
            SCOPED_TRACE(std::string(route.what) + ", answer " + std::to_string(answer));
            // The round before leaves own and locked read-only. All three files go, so that the
            // existence checks below speak of this round alone.
            for (const std::string& file : {own, locked, elsewhere}) {
                if (std::filesystem::exists(file)) ::chmod(file.c_str(), 0644);
                std::filesystem::remove(file);
            }
            m_doc->OnNewDocument();
            // When the answer is No the dialog does not open and the queued path stays behind;
            // cleared, the Save As calls below take m_chosen.
            m_chooseFirst.clear();
            m_chosen = own;
            ASSERT_TRUE(m_doc->OnFileSaveAs());
            m_chosen = locked;
            ASSERT_TRUE(m_doc->OnFileSaveAs());
            // The permissions change only after both Save As calls, which had to create the files.
            // The document is left pointing at locked, the second one saved.
            ASSERT_EQ(::chmod(own.c_str(), 0444), 0);
            ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
            m_doc->SetModifiedFlag(TRUE);
            m_answer = answerYes;
            m_elsewhereAnswer = answer;
            m_elsewhere.clear();
            m_dialogs.clear();
            m_errors.clear();
            // Save As is given the other read-only file first, then a place that may be written.
            m_chooseFirst = {own};
            m_chosen = elsewhere;
            EXPECT_EQ(route.save(), answer == answerYes ? TRUE : FALSE);
            const std::string told = " cannot be saved where it is: the file is read-only.\n"
                                     "Do you want to save the bench under another name?";
            if (answer == answerYes) {
                // The save to locked fails and asks; Yes opens the dialog, which gives own; that
                // is read-only too and asks again; the second dialog gives elsewhere, which is
                // written. That makes two questions and two dialogs.
                EXPECT_EQ(m_elsewhere, (std::vector<std::string>{locked + told, own + told}));
                EXPECT_EQ(m_dialogs.size(), 2u);
                EXPECT_EQ(m_doc->GetPathName(), elsewhere);
                EXPECT_FALSE(m_doc->IsModified());
                EXPECT_TRUE(std::filesystem::exists(elsewhere));
            } else {
                EXPECT_EQ(m_elsewhere, std::vector<std::string>{locked + told});
                EXPECT_TRUE(m_dialogs.empty());
                EXPECT_EQ(m_doc->GetPathName(), locked);
                EXPECT_TRUE(m_doc->IsModified());
                EXPECT_FALSE(std::filesystem::exists(elsewhere));
            }
            // A read-only file is reported by the question alone, with no error message besides.
            // The text after << is evaluated only when the check fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(m_errors.empty()) << m_errors.front();
        }
    }
}

TEST_F(QuorDocSaveTest, SaveOpensTheDialogOnlyForAnUntitledDocument) {
    m_doc->OnNewDocument();
    m_doc->SetModifiedFlag(TRUE);
    EXPECT_TRUE(m_doc->OnCmdMsg(ID_FILE_SAVE));
    ASSERT_EQ(m_dialogs.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(m_chosen));
    EXPECT_EQ(m_doc->GetPathName(), m_chosen);
    EXPECT_EQ(m_doc->GetTitle(), "circuit.qrf");
    EXPECT_FALSE(m_doc->IsModified());

    // The named document is written again without a question.
    std::filesystem::remove(m_chosen);
    EXPECT_TRUE(m_doc->OnCmdMsg(ID_FILE_SAVE));
    EXPECT_EQ(m_dialogs.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(m_chosen));

    // Save As always asks, proposing the title.
    EXPECT_TRUE(m_doc->OnCmdMsg(ID_FILE_SAVE_AS));
    ASSERT_EQ(m_dialogs.size(), 2u);
    // The recorded entry is the filter, a space and the proposed name, so its last part is the
    // document's title.
    EXPECT_EQ(m_dialogs.back(), "|*|| circuit.qrf");
}

// Save As of a bench opened from a folder starts in that folder; a bench whose folder has gone starts
// where a new bench does.
TEST_F(QuorDocSaveTest, SaveAsStartsInTheFolderOfTheBenchsFile) {
    const std::filesystem::path benches = m_folder / "benches";
    std::filesystem::create_directory(benches);
    // The bench has no file yet, so this records the default starting folder. Each Save As also
    // renames the bench to m_chosen, which is why the path is set again before the next one.
    m_doc->OnCmdMsg(ID_FILE_SAVE_AS);
    m_doc->SetPathName((benches / "press.qrf").string());
    m_doc->OnCmdMsg(ID_FILE_SAVE_AS);
    // This folder is not created. In the case before, the folder exists but press.qrf does not, so
    // it is the folder's existence that counts.
    m_doc->SetPathName((m_folder / "gone" / "press.qrf").string());
    m_doc->OnCmdMsg(ID_FILE_SAVE_AS);
    ASSERT_EQ(m_dialogFolders.size(), 3u);
    // Makes sure the default differs from benches; otherwise the next check would pass even if the
    // bench's own folder were ignored.
    EXPECT_NE(m_dialogFolders[0], benches.string());
    EXPECT_EQ(m_dialogFolders[1], benches.string());
    EXPECT_EQ(m_dialogFolders[2], m_dialogFolders[0]);
}

TEST_F(QuorDocSaveTest, ClosingAsksOnlyForTheLastWorkbenchWindow) {
    m_workbenchViews = 2;
    // With a modified bench and Cancel as the answer, any question would turn the result to FALSE,
    // so the two TRUE results below mean that none was asked.
    m_answer = answerCancel;
    m_doc->SetModifiedFlag(TRUE);
    EXPECT_TRUE(m_doc->CanCloseFrame(2));
    EXPECT_TRUE(m_doc->CanCloseFrame(0));
    EXPECT_TRUE(m_asked.empty());
    m_workbenchViews = 1;
    EXPECT_FALSE(m_doc->CanCloseFrame(1));
    EXPECT_EQ(m_asked.size(), 1u);
}

} // namespace
