// The undo manager stand-in through the document's client: lists, ownership and group sizes.
#include "framework/core/KxException.h"
#include "platform/taskmem.h"
#include "testsupport/AppTestSupport.h"
#include "workbench/app/KxUndoMgrDll.h"

#include <gtest/gtest.h>
#include <new>
#include <vector>

namespace {

// A task in task memory that records its destruction in a shared list.
class CountingTask final : public ITask {
public:
    // Placement new builds the task in CoTaskMemAlloc memory because Destroy gives it back with
    // CoTaskMemFree; a plain new would not match that release.
    static CountingTask* Make(int id, std::vector<int>& destroyed) {
        void* memory = CoTaskMemAlloc(sizeof(CountingTask));
        return new (memory) CountingTask(id, destroyed);
    }
    // The id is recorded before the destructor runs, since neither member may be read after it.
    // From then on this serves only as the address to free, and a zero freeMemory leaves the
    // memory to the caller.
    void Destroy(int freeMemory) override {
        m_destroyed.push_back(m_id);
        this->~CountingTask();
        if (freeMemory) CoTaskMemFree(this);
    }
    void Undo(void*) override {}
    void Redo(void*) override {}
    void GetGroupSize(LONG* count) override { *count = m_groupSize; }
    void SetGroupSize(LONG count) override { m_groupSize = count; }
    int Id() const { return m_id; }

private:
    CountingTask(int id, std::vector<int>& destroyed) : m_id(id), m_destroyed(destroyed) {}
    ~CountingTask() = default;

    int m_id;
    std::vector<int>& m_destroyed;
    // No test expects -1, so a task whose size was never set shows up in the taken pair instead of
    // passing for a group of some size.
    LONG m_groupSize = -1;
};

class KxUndoManagerTest : public apptest::PrivateFolders {
protected:
    void SetUp() override {
        PrivateFolders::SetUp();
        ASSERT_TRUE(RegisterModule("KxCOMUndoMgr.so"));
        // The baseline is read before the manager exists, so the comparison in TearDown covers the
        // manager's tasks as well as those the test took out itself.
        m_outstanding = pf::TaskMemOutstanding();
        m_manager = std::make_unique<KxUndoMgrDll>();
    }
    void TearDown() override {
        // The manager goes first: tasks it still holds are destroyed here, while m_destroyed, to
        // which they write by reference, is alive, and before the memory is counted.
        m_manager.reset();
        EXPECT_EQ(pf::TaskMemOutstanding(), m_outstanding);
        PrivateFolders::TearDown();
    }

    ITask* Task(int id) { return CountingTask::Make(id, m_destroyed); }

    // Takes the next task and its group size, and destroys it as a caller does.
    std::pair<int, LONG> TakeUndo() { return TakeOut(m_manager->Undo()); }
    std::pair<int, LONG> TakeRedo() { return TakeOut(m_manager->Redo()); }
    // Size and id are read before Destroy(1) frees the task. The cast holds because every task
    // handed to the manager here comes from Task(). An empty list gives {0, 0}, and no test uses
    // the id 0.
    std::pair<int, LONG> TakeOut(ITask* task) {
        if (!task) return {0, 0};
        LONG size = 0;
        task->GetGroupSize(&size);
        const int id = static_cast<CountingTask*>(task)->Id();
        task->Destroy(1);
        return {id, size};
    }

    std::unique_ptr<KxUndoMgrDll> m_manager;
    std::vector<int> m_destroyed;
    long m_outstanding = 0;
};

using Taken = std::pair<int, LONG>;

TEST_F(KxUndoManagerTest, TasksComeBackLastFirstWithGroupSizes) {
    EXPECT_TRUE(m_manager->IsUndoEmpty());
    m_manager->PushTask(Task(1), 1);
    m_manager->BeginGroup();
    m_manager->PushTask(Task(2), 1);
    m_manager->PushTask(Task(3), 1);
    m_manager->PushTask(Task(4), 1);
    m_manager->EndGroup();
    m_manager->PushTask(Task(5), 1);
    EXPECT_FALSE(m_manager->IsUndoEmpty());
    EXPECT_EQ(TakeUndo(), Taken(5, 1));
    // The first task of a group taken tells how many follow it on the list.
    EXPECT_EQ(TakeUndo(), Taken(4, 3));
    // Only the ids of the later tasks of a group are checked; the size counts just on the first
    // one taken.
    EXPECT_EQ(TakeUndo().first, 3);
    EXPECT_EQ(TakeUndo().first, 2);
    EXPECT_EQ(TakeUndo(), Taken(1, 1));
    // Asked of the manager directly, because the null pointer itself is what an empty list has to
    // return.
    EXPECT_EQ(m_manager->Undo(), nullptr);
    EXPECT_TRUE(m_manager->IsUndoEmpty());
}

TEST_F(KxUndoManagerTest, InversesOfAGroupFormAGroupOnTheOtherList) {
    m_manager->BeginGroup();
    m_manager->PushTask(Task(1), 1);
    m_manager->PushTask(Task(2), 1);
    m_manager->EndGroup();
    // Undoing the group: its tasks are taken, their inverses handed over inside one group.
    ITask* first = m_manager->Undo();
    ITask* second = m_manager->Undo();
    m_manager->BeginGroup();
    // Undo gave task 2 and then task 1, so the inverses go over as 12 and 11. The redo list also
    // returns its last task first, so 11 comes out ahead of 12 and a redo runs in the original
    // order.
    m_manager->AddRedoTask(Task(12));
    m_manager->AddRedoTask(Task(11));
    m_manager->EndGroup();
    // A task that was taken out belongs to the caller; left undestroyed, it would upset the count
    // in TearDown.
    first->Destroy(1);
    second->Destroy(1);
    EXPECT_TRUE(m_manager->IsUndoEmpty());
    EXPECT_FALSE(m_manager->IsRedoEmpty());
    EXPECT_EQ(TakeRedo(), Taken(11, 2));
    EXPECT_EQ(TakeRedo().first, 12);
    EXPECT_TRUE(m_manager->IsRedoEmpty());
}

TEST_F(KxUndoManagerTest, NestedBracketsMakeOneGroupAndAnEmptyGroupSizesNothing) {
    m_manager->PushTask(Task(1), 1);
    m_manager->BeginGroup();
    m_manager->EndGroup();
    // This EndGroup has no group to close. It must neither change the size of task 1 nor disturb
    // the brackets that follow.
    m_manager->EndGroup();
    m_manager->BeginGroup();
    m_manager->PushTask(Task(2), 1);
    m_manager->BeginGroup();
    m_manager->PushTask(Task(3), 1);
    // The inner EndGroup leaves the outer group open, so tasks 2 and 3 count as one group and the
    // first taken reports 2.
    m_manager->EndGroup();
    m_manager->EndGroup();
    EXPECT_EQ(TakeUndo(), Taken(3, 2));
    EXPECT_EQ(TakeUndo().first, 2);
    EXPECT_EQ(TakeUndo(), Taken(1, 1));
}

TEST_F(KxUndoManagerTest, NewActionDropsTheRedoListButARedoInverseKeepsIt) {
    m_manager->AddRedoTask(Task(7));
    // The second argument decides the fate of the redo list: 0 keeps it, while the 1 given with
    // task 2 destroys task 7.
    m_manager->PushTask(Task(1), 0);
    EXPECT_FALSE(m_manager->IsRedoEmpty());
    m_manager->PushTask(Task(2), 1);
    EXPECT_TRUE(m_manager->IsRedoEmpty());
    EXPECT_EQ(m_destroyed, std::vector<int>{7});
    m_manager->ClearUndo();
    EXPECT_TRUE(m_manager->IsUndoEmpty());
    // ClearUndo destroys the oldest task first, so 1 precedes 2, the reverse of the order in which
    // Undo would hand them out.
    EXPECT_EQ(m_destroyed, (std::vector<int>{7, 1, 2}));
}

TEST_F(KxUndoManagerTest, ReleasingTheManagerDestroysTheTasksItHolds) {
    m_manager->PushTask(Task(1), 1);
    m_manager->AddRedoTask(Task(2));
    m_manager.reset();
    // Only the number is checked, which leaves open which of the two lists is emptied first.
    EXPECT_EQ(m_destroyed.size(), 2u);
}

// A fixture of its own, because KxUndoManagerTest registers the manager's module in SetUp and this
// test needs it unregistered.
class KxUndoMgrDllBindTest : public apptest::PrivateFolders {};

TEST_F(KxUndoMgrDllBindTest, UnregisteredManagerThrowsCode8) {
    try {
        KxUndoMgrDll manager;
        FAIL() << "bound an unregistered manager";
    } catch (KxException* exception) {
        EXPECT_EQ(exception->GetCode(), KxException::serverMissing);
        // The exception is thrown as a pointer, so the handler releases it, after its code has
        // been read.
        exception->Delete();
    }
}

} // namespace
