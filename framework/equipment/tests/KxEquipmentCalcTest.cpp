// The calculation walks of the equipment base and the hand-over of its modification flags to the
// calculator's three workers.
#include "ProtocolComponents.h"
#include "platform/exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Records the calculation calls that reach it.
class RecordingEquipment : public KxEquipment {
public:
    explicit RecordingEquipment(std::string typeName) : KxEquipment(nullptr) {
        m_typeName = std::move(typeName);
    }

    // Answers for itself and does not walk any children. A test that wants the base's walk on a
    // carrier of this type has to call KxEquipment::CheckSolution by its qualified name.
    void CheckSolution(int domain, KxValues x, int reserved, int& restart) override {
        ++checks;
        restart = restartAnswer;
    }
    // The state is logged before it is overwritten with 5. A walk that handed one shared variable
    // from child to child would pass that 5 on, and the next child's record would show it.
    void PropagateState(int domain, int& state, int terminal, int first) override {
        receivedStates.push_back(state);
        state = 5;
    }
    // Reports a change when told to; otherwise leaves the flag as it found it, as devices do.
    void UpdateStates(int, int&, bool& changed) override {
        if (changes) changed = true;
    }

    int checks = 0;
    int restartAnswer = 0;
    bool changes = false;
    std::vector<int> receivedStates;
};

struct Collected {
    int flags;
    bool changed;
};

// Starts from no flags and no change, so the result holds what this one call handed over and
// nothing from an earlier one.
Collected Integrate(KxEquipment& equipment) {
    Collected result{0, false};
    equipment.Integrate(kxFluidDomain, KxVector(), 0.01, result.flags, result.changed);
    return result;
}

Collected Collect(KxEquipment& equipment, int code) {
    Collected result{0, false};
    equipment.CollectChanges(code, result.flags, result.changed);
    return result;
}

TEST(KxEquipmentCalcTest, IntegrateHandsOverTheAccumulatedFlagsOnce) {
    RecordingEquipment equipment("KxPump");
    equipment.SetModified(0, 2);
    equipment.SetModified(3, 8);
    // The two flags come back joined, 2 | 8 = 10, although they were set with different first
    // arguments. The second call answers 0 because the first one took them.
    EXPECT_EQ(Integrate(equipment).flags, 10);
    EXPECT_EQ(Integrate(equipment).flags, 0);
    // A state change travels in the bool, apart from the flag bits, and is handed over once in the
    // same way.
    equipment.SetStateChanged();
    EXPECT_TRUE(Integrate(equipment).changed);
    EXPECT_FALSE(Integrate(equipment).changed);
}

// Each worker keeps what it has not collected: a collection by one worker never takes a change away
// from another.
TEST(KxEquipmentCalcTest, EveryWorkerCollectsEveryChangeExactlyOnce) {
    RecordingEquipment equipment("KxPump");
    equipment.SetModified(0, 11);
    equipment.SetStateChanged();
    // The flags 11 are 1 | 2 | 8. Codes 16 and 8 each collect them once and find nothing the
    // second time, and the fluid worker's Integrate still gets all of 11 afterwards.
    for (int code : {16, 8}) {
        const Collected first = Collect(equipment, code);
        EXPECT_EQ(first.flags, 11) << code;
        EXPECT_TRUE(first.changed) << code;
        const Collected again = Collect(equipment, code);
        EXPECT_EQ(again.flags, 0) << code;
        EXPECT_FALSE(again.changed) << code;
    }
    const Collected fluid = Integrate(equipment);
    EXPECT_EQ(fluid.flags, 11);
    EXPECT_TRUE(fluid.changed);
    EXPECT_EQ(Integrate(equipment).flags, 0);

    // The fluid worker integrating first leaves the discrete-control change for its own worker.
    equipment.SetModified(0, 8);
    // The same 8 is answered three times, once per worker, whichever of them comes first.
    EXPECT_EQ(Integrate(equipment).flags, 8);
    EXPECT_EQ(Collect(equipment, 8).flags, 8);
    EXPECT_EQ(Collect(equipment, 16).flags, 8);
}

TEST(KxEquipmentCalcTest, OtherCodesReportWhatIsPendingAndClearNothing) {
    RecordingEquipment equipment("KxPump");
    equipment.SetModified(0, 2);
    // Only the worker of code 8 has taken the 2 here, so it is still pending for the others.
    EXPECT_EQ(Collect(equipment, 8).flags, 2);
    equipment.SetModified(0, 1);
    // Codes 0 and 4 answer 1 | 2 = 3, the 2 included that code 8 has already taken. That both see
    // 3 shows that asking with code 0 cleared nothing.
    EXPECT_EQ(Collect(equipment, 0).flags, 3);
    EXPECT_EQ(Collect(equipment, 4).flags, 3);
    // Code 8 took the 2 before and now gets just the new 1, while Integrate, which has collected
    // nothing so far, gets 3.
    EXPECT_EQ(Collect(equipment, 8).flags, 1);
    EXPECT_EQ(Integrate(equipment).flags, 3);
}

TEST(KxEquipmentCalcTest, TheNotificationWordsReplaceTheFlagsForEveryWorker) {
    RecordingEquipment equipment("KxPump");
    // Two words in a row tell replacing from adding: what the first word set must be gone once the
    // second is processed, so the workers see exactly 2.
    std::string word = kxCircuitModified;
    equipment.ProcessNotification(word);
    word = kxValuesModified;
    equipment.ProcessNotification(word);
    EXPECT_EQ(Integrate(equipment).flags, 2);
    EXPECT_EQ(Collect(equipment, 8).flags, 2);
}

TEST(KxEquipmentCalcTest, ChildrenAreWalkedAndTheirFlagsReachTheCaller) {
    InProcess<TestHydModel> carrier = Make<TestHydModel>(0, "KxManifold");
    InProcess<TestHydModel> child = Make<TestHydModel>(0, "KxValve");
    carrier.model->AddChild(child.component);
    // Takes whatever the fluid worker has pending from the mounting, so that the answers below
    // come from the flags set after it.
    Integrate(*carrier.model);
    child.model->SetModified(0, 1);
    carrier.model->SetModified(0, 2);
    // The child's 1 and the carrier's own 2 arrive joined as 3.
    EXPECT_EQ(Integrate(*carrier.model).flags, 3);
    // The other workers have not collected bits 1 and 2 yet.
    child.model->SetModified(0, 8);
    // The child's new 8 joins the earlier bits, 1 | 2 | 8 = 11, for each of these two workers.
    EXPECT_EQ(Collect(*carrier.model, 8).flags, 11);
    EXPECT_EQ(Collect(*carrier.model, 16).flags, 11);
    // Integrate took bits 1 and 2 in the call above, so just the 8 is left for it.
    EXPECT_EQ(Integrate(*carrier.model).flags, 8);
}

// Each child is asked through its component, which answers its own change only: a change of any
// child, not only of the last, reaches the caller.
TEST(KxEquipmentCalcTest, AStateChangeOfAnyChildReachesTheCaller) {
    // One child changes in each of the first three cases, at a different place each time. A walk
    // that kept the last child's answer would pass the third case and fail the first two.
    const std::vector<std::vector<bool>> cases = {
        {true, false, false}, {false, true, false}, {false, false, true}, {false, false, false}};
    for (const std::vector<bool>& changes : cases) {
        InProcess<RecordingEquipment> carrier = Make<RecordingEquipment>("KxBench");
        std::vector<InProcess<RecordingEquipment>> children;
        for (const bool change : changes) {
            children.push_back(Make<RecordingEquipment>("KxDevice"));
            children.back().model->changes = change;
            carrier.model->AddChild(children.back().component);
        }
        int flags = 0;
        bool changed = false;
        // The qualified call is needed because this carrier's own UpdateStates looks at its
        // changes field and never at its children.
        carrier.model->KxEquipment::UpdateStates(kxStateUpdateCode, flags, changed);
        EXPECT_EQ(changed, changes[0] || changes[1] || changes[2])
            << "children changing: " << changes[0] << changes[1] << changes[2];
    }
}

// A carrier that only walks its children.
class Carrier : public KxEquipment {
public:
    // Overrides none of the walks, so a call that comes in through the interface runs the base's
    // walk. A RecordingEquipment in this place would answer UpdateStates for itself.
    Carrier() : KxEquipment(nullptr) { m_typeName = "KxBench"; }
};

// Integrate, UpdateStates and CollectChanges each asked of a carrier through its interface, as a worker
// asks a top-level component, with the caller's changed flag set before or not and one child or none
// reporting a change its own way for the walk: each child only adds to the flag, so it comes back set
// exactly when it was set or a child changed.
void ExpectEveryChildAdds(const std::function<void(RecordingEquipment&)>& change,
                          const std::function<void(KxCOMObject&, bool&)>& walk) {
    const std::vector<std::vector<bool>> cases = {
        {true, false, false}, {false, true, false}, {false, false, true}, {false, false, false}};
    // Two starting values times four sets of children make eight rounds. Each builds its
    // components anew, so a change that one round left pending cannot leak into the next.
    for (const bool before : {false, true}) {
        for (const std::vector<bool>& changes : cases) {
            InProcess<Carrier> carrier = Make<Carrier>();
            std::vector<InProcess<RecordingEquipment>> children;
            for (const bool changing : changes) {
                children.push_back(Make<RecordingEquipment>("KxDevice"));
                // The change is made in whichever way the tested walk reads it, which is why the
                // caller supplies it.
                if (changing) change(*children.back().model);
                carrier.model->AddChild(children.back().component);
            }
            // With the flag set before and no child changing, it must still be set afterwards. A
            // walk that assigned its own result instead of adding to it would fail there.
            bool changed = before;
            walk(carrier.component, changed);
            EXPECT_EQ(changed, before || changes[0] || changes[1] || changes[2])
                << "set before: " << before << ", children changing: " << changes[0] << changes[1]
                << changes[2];
        }
    }
}

TEST(KxEquipmentWalks, IntegrateAddsEveryChildsChangeToTheCallers) {
    // SetStateChanged leaves a mark pending in the child, which its Integrate hands over.
    ExpectEveryChildAdds([](RecordingEquipment& child) { child.SetStateChanged(); },
                         [](KxCOMObject& carrier, bool& changed) {
                             int flags = 0;
                             carrier.Integrate(kxFluidDomain, KxVector(), 0.01, flags, changed);
                         });
}

TEST(KxEquipmentWalks, UpdateStatesAddsEveryChildsChangeToTheCallers) {
    // The child's UpdateStates reads only its changes field, so a pending mark from
    // SetStateChanged would not be reported by this walk.
    ExpectEveryChildAdds([](RecordingEquipment& child) { child.changes = true; },
                         [](KxCOMObject& carrier, bool& changed) {
                             int flags = 0;
                             carrier.UpdateStates(kxStateUpdateCode, flags, changed);
                         });
}

TEST(KxEquipmentWalks, CollectChangesAddsEveryChildsChangeToTheCallers) {
    // The pending mark is the one Integrate reads too, collected here under the discrete control
    // worker's code.
    ExpectEveryChildAdds([](RecordingEquipment& child) { child.SetStateChanged(); },
                         [](KxCOMObject& carrier, bool& changed) {
                             int flags = 0;
                             carrier.CollectChanges(kxDiscreteControlCode, flags, changed);
                         });
}

// A mounted module that breaks the rule: whatever it is handed, it answers "unchanged".
class WritesUnchanged : public KxEquipment {
public:
    WritesUnchanged() : KxEquipment(nullptr) { m_typeName = "KxDevice"; }
    // Writing false differs from leaving the flag alone: if the walk passes its running result
    // straight in, this erases what earlier children and the caller had set.
    void Integrate(int, KxValues, double, int&, bool& changed) override { changed = false; }
    void UpdateStates(int, int&, bool& changed) override { changed = false; }
    void CollectChanges(int, int&, bool& changed) override { changed = false; }
};

// Such a child, before, between or after children that changed, or beside none, takes nothing away:
// the carrier reports the change its siblings and the caller had, for each walk of the workers.
TEST(KxEquipmentWalks, AChildThatWritesUnchangedWipesOutNoSiblingsChange) {
    using Walk = std::function<void(KxCOMObject&, bool&)>;
    // The name goes into the failure message, as the three walks share the loop below.
    const std::vector<std::pair<const char*, Walk>> walks = {
        {"Integrate",
         [](KxCOMObject& carrier, bool& changed) {
             int flags = 0;
             carrier.Integrate(kxFluidDomain, KxVector(), 0.01, flags, changed);
         }},
        {"UpdateStates",
         [](KxCOMObject& carrier, bool& changed) {
             int flags = 0;
             carrier.UpdateStates(kxStateUpdateCode, flags, changed);
         }},
        {"CollectChanges",
         [](KxCOMObject& carrier, bool& changed) {
             int flags = 0;
             carrier.CollectChanges(kxDiscreteControlCode, flags, changed);
         }},
    };
    // Where the child that writes "unchanged" stands among two others, and which of those changed.
    struct Case {
        // Index of the child that writes "unchanged" among the three mounted, 0 to 2. The two
        // others keep their order around it.
        size_t at;
        bool firstChanges;
        bool secondChanges;
    };
    // The case {2, true, false} is the plainest: a sibling changes first and the child that writes
    // "unchanged" comes last. The final two have no changing sibling, so there the result must
    // equal what the caller had set before.
    const std::vector<Case> cases = {{0, true, false}, {1, true, false}, {2, true, false}, {2, false, true},
                                     {1, true, true},  {0, false, false}, {2, false, false}};
    for (const auto& [name, walk] : walks) {
        for (const bool before : {false, true}) {
            for (const Case& c : cases) {
                InProcess<Carrier> carrier = Make<Carrier>();
                std::vector<InProcess<RecordingEquipment>> changing;
                InProcess<WritesUnchanged> unchanged = Make<WritesUnchanged>();
                for (const bool changes : {c.firstChanges, c.secondChanges}) {
                    changing.push_back(Make<RecordingEquipment>("KxDevice"));
                    if (changes) {
                        // Both kinds of change are set because the walks read different ones:
                        // Integrate and CollectChanges the pending mark, UpdateStates the changes
                        // field.
                        changing.back().model->SetStateChanged();
                        changing.back().model->changes = true;
                    }
                }
                // Past the inserted child the index into the others is one less. With at = 1, i =
                // 0 mounts changing[0], i = 1 the child that writes "unchanged" and i = 2
                // changing[1].
                for (size_t i = 0; i < 3; ++i)
                    carrier.model->AddChild(i == c.at ? unchanged.component
                                                      : changing[i < c.at ? i : i - 1].component);
                bool changed = before;
                walk(carrier.component, changed);
                EXPECT_EQ(changed, before || c.firstChanges || c.secondChanges)
                    << name << ": set before " << before << ", the unchanged child at " << c.at
                    << ", the others changing " << c.firstChanges << c.secondChanges;
            }
        }
    }
}

TEST(KxEquipmentCalcTest, CheckSolutionAsksTheFirstChildAlwaysAndStopsAtTheFirstRestart) {
    InProcess<RecordingEquipment> carrier = Make<RecordingEquipment>("KxBench");
    std::vector<InProcess<RecordingEquipment>> children;
    for (int answer : {0, 1, 0}) {
        children.push_back(Make<RecordingEquipment>("KxValve"));
        children.back().model->restartAnswer = answer;
        carrier.model->AddChild(children.back().component);
    }
    // Starts at 1 on purpose: a walk that tested the flag before asking would stop at once. The
    // first child is asked all the same and answers 0, the second answers 1, and the third is not
    // reached.
    int restart = 1;
    carrier.model->KxEquipment::CheckSolution(kxFluidDomain, KxVector(), 0, restart);
    EXPECT_EQ(restart, 1);
    EXPECT_EQ(children[0].model->checks, 1);
    EXPECT_EQ(children[1].model->checks, 1);
    EXPECT_EQ(children[2].model->checks, 0);
}

TEST(KxEquipmentCalcTest, PropagateStateHandsEveryChildStateTwo) {
    InProcess<RecordingEquipment> carrier = Make<RecordingEquipment>("KxBench");
    int state = 1;
    // Without children the walk leaves the caller's state at 1.
    carrier.model->KxEquipment::PropagateState(kxFluidDomain, state, -1, 1);
    EXPECT_EQ(state, 1);
    std::vector<InProcess<RecordingEquipment>> children{Make<RecordingEquipment>("KxA"),
                                                        Make<RecordingEquipment>("KxB")};
    for (auto& child : children)
        carrier.model->AddChild(child.component);
    // Each child must have received exactly one state, 2, although the caller passes 1 and the
    // first child writes 5 into what it was given. So the children do not see each other's answer.
    carrier.model->KxEquipment::PropagateState(kxFluidDomain, state, -1, 1);
    for (auto& child : children)
        EXPECT_EQ(child.model->receivedStates, std::vector<int>{2});
}

TEST(KxEquipmentCalcTest, AppendElementsRecordsWhereTheEquipmentsElementsStart) {
    RecordingEquipment equipment("KxMotor");
    // With 7 elements already there, indices 0 to 6 are taken and the equipment's own start at 7.
    KxVector elements(7);
    equipment.AppendElements(elements);
    EXPECT_EQ(equipment.GetFirstElementIndex(), 7);
    EXPECT_EQ(equipment.GetEMSFlag(), 0);
}

TEST(KxEquipmentCalcTest, TerminalNumbersOutsideTheTerminalsAreRefused) {
    InProcess<TestHydModel> valve = Make<TestHydModel>(2, "KxValve");
    // Node and value are put on the port directly and read back through the equipment, by terminal
    // number.
    valve.model->Port(2).SetNode(0, 4);
    valve.model->Port(2).SetValue(2, -1.0);
    int node = 0;
    valve.model->GetTerminalNode(kxPressureNode, 2, node);
    EXPECT_EQ(node, 4);
    double value = 0.0;
    valve.model->GetTerminalValue(kxFlowSignValue, 2, value);
    EXPECT_EQ(value, -1.0);
    // Terminals count from 1, so with two of them 0 and 3 lie just outside on either side.
    for (int terminal : {0, 3, -1}) {
        EXPECT_THROW(valve.model->GetTerminalNode(kxPressureNode, terminal, node), pf::InvalidArgException)
            << terminal;
        EXPECT_THROW(valve.model->GetTerminalValue(kxFlowSignValue, terminal, value), pf::InvalidArgException)
            << terminal;
    }
    EXPECT_THROW(valve.model->SetTerminalAux(0, 2, 0), pf::InvalidArgException);

    // Through the interface the refusal is an error code.
    auto* calcul = static_cast<ICalcul*>(nullptr);
    ASSERT_EQ(valve.component.GetUnknown()->QueryInterface(IID_ICalcul, reinterpret_cast<void**>(&calcul)),
              S_OK);
    LONG answer = 9;
    // The exception seen above must not cross the interface, so the same bad number comes back as
    // a failed result.
    EXPECT_TRUE(FAILED(calcul->GetTerminalNode(kxPressureNode, 3, &answer)));
    // QueryInterface handed out a reference, which is given back here.
    calcul->Release();
}

} // namespace
