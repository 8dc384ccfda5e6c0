// Dispatch of user calls to the part a path or the active part addresses: the notification words,
// the mouse, menus and commands, texts, close-up views and selection. Components live in module COM
// objects; texts and menus come from the program's resources (dispatch_test.rc).
#include "DispatchEquipment.h"
#include "ProtocolComponents.h"
#include "framework/equipment/KxModel.h"
#include "platform/exceptions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every path starts with this number, so the equipment reads its own part number from the second
// entry.
constexpr UINT kDocumentIndex = 4;

// Path({3, 1}) gives {4, 3, 1}: part 3 of the carrier, then part 1 of what is mounted there. In
// these tests part 0 is the equipment itself, 1 its port, 2 its sub-part and 3 the mounted child.
// Path({}) holds the document index alone.
KxUIntArray Path(std::initializer_list<UINT> parts) {
    KxUIntArray path;
    path.push_back(kDocumentIndex);
    path.insert(path.end(), parts);
    return path;
}

// Each test gets two linked equipments, a carrier and one mounted on it. Calls on model go
// straight to the C++ object and can throw, while calls on component pass through the interface.
// Flags, active parts and recorded calls are read back from the models.
class KxEquipmentDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_mounted.component.AttachToParent(kxParentLink, -1, m_carrier.component);
        // Both models start without a graphic change or pending flags, so what a test reads later
        // comes from its own calls and not from the attaching.
        for (DispatchEquipment* model : {m_carrier.model, m_mounted.model}) {
            model->ClearGraphicModified();
            Drain(*model);
        }
    }
    void TearDown() override {
        // The link is held at both ends, and each end is removed on its own while both components
        // still exist.
        m_carrier.component.RemoveLink(kxChildLink, m_mounted.component);
        m_mounted.component.RemoveLink(kxParentLink, m_carrier.component);
    }

    // Every worker collects what is pending.
    static void Drain(KxEquipment& model) {
        // The two variables only receive the answers and are dropped. What counts is the effect on
        // the model, whose Modified() reads 0 afterwards.
        int flags = 0;
        bool changed = false;
        model.Integrate(kxFluidDomain, KxVector(), 0.0, flags, changed);
        for (int code : {8, 16})
            model.CollectChanges(code, flags, changed);
    }
    // Path and action are taken by value, so the returned string is what the dispatch left of the
    // word passed in. A preset such as "kept" shows whether the press wrote to it at all.
    std::string Press(InProcess<DispatchEquipment>& target, KxUIntArray path, int windowKind = 0,
                      std::string action = "") {
        target.model->OnButtonDown(0, POINT{1, 2}, KxPoint3D(5, 6, 7, 0), path, action, windowKind);
        return action;
    }
    // A release carries no path: it goes to the part that an earlier press or SetActivePart made
    // active, so the order of calls decides who receives it.
    std::string Release(InProcess<DispatchEquipment>& target) {
        std::string action;
        target.model->OnButtonUp(0, KxPoint3D(5, 6, 7, 0), action);
        return action;
    }

    InProcess<DispatchEquipment> m_carrier = Make<DispatchEquipment>("KxBench");
    InProcess<DispatchEquipment> m_mounted = Make<DispatchEquipment>("KxValve");
};

// Modification flags start at 1 in each case; the words replace them rather than add to them.
TEST_F(KxEquipmentDispatchTest, TheNotificationWordsSetFlagsAndRedrawAndTheEquipmentsOwnAreConsumed) {
    // The flags and graphic fields are the expected Modified() and GraphicModified(). The after
    // field is the text left for the caller, empty when the equipment consumed the word.
    struct Case {
        const char* word;
        unsigned flags;
        bool graphic;
        const char* after;
    };
    // The rows expecting 2 prove the replacement, since adding 2 to the initial 1 would give 3; 9
    // already contains the 1. The pushing, moveable and caution words set flags and yet stay for
    // the caller. The last two rows are no known words and change nothing.
    const Case cases[] = {
        {kxGraphicModified, 1, true, ""},
        {kxCircuitModified, 9, false, ""},
        {kxValuesModified, 2, false, ""},
        {kxGraphicAndCircuitModified, 9, true, ""},
        {kxGraphicAndValuesModified, 2, true, ""},
        {kxPushingPart, 2, true, kxPushingPart},
        {kxMoveablePart, 2, false, kxMoveablePart},
        {kxCautionPart, 2, false, kxCautionPart},
        {kxSelectComponent, 1, false, kxSelectComponent},
        {"graphic_modified", 1, false, "graphic_modified"},
        {"", 1, false, ""},
    };
    DispatchEquipment& model = *m_carrier.model;
    for (const Case& c : cases) {
        // Draining has to come before SetModified, because it would otherwise collect the 1 that
        // each case starts from.
        Drain(model);
        model.ClearGraphicModified();
        model.SetModified(0, kxRebuild);
        // ProcessNotification rewrites its argument, so it works on a copy and the table's word
        // stays available for the failure message.
        std::string word = c.word;
        model.ProcessNotification(word);
        EXPECT_EQ(model.Modified(), c.flags) << c.word;
        EXPECT_EQ(model.GraphicModified(), c.graphic) << c.word;
        EXPECT_EQ(word, c.after) << c.word;
    }
}

TEST_F(KxEquipmentDispatchTest, APressOnTheEquipmentItselfSelectsItAndARefusedDropPutsItBack) {
    DispatchEquipment& model = *m_carrier.model;
    model.SetPositionXYZ(1, 2, 3);
    // Sets a known value of 1, against which the last check shows that neither the select word nor
    // the refused drop touched the flags.
    model.SetModified(0, kxRebuild);
    EXPECT_EQ(Press(m_carrier, Path({0})), kxSelectComponent);
    // The position becomes the mouse point itself, 40, and not the start position plus the
    // distance from the press at 5.
    model.OnMouseMove(0, POINT{0, 0}, KxPoint3D(40, 50, 60, 0));
    EXPECT_TRUE(model.IsMoving());
    EXPECT_EQ(model.GetPosition().x, 40);
    // Ending the move clears only the moving state. The start position stays remembered, which is
    // why the release after the second drag returns x to 1 and not to 40.
    model.OnMoveEnd();
    EXPECT_FALSE(model.IsMoving());
    model.OnMouseMove(0, POINT{0, 0}, KxPoint3D(70, 80, 90, 0));
    EXPECT_EQ(Release(m_carrier), kxConnectionNotValid);
    EXPECT_FALSE(model.IsMoving());
    EXPECT_EQ(model.GetPosition().x, 1);
    EXPECT_EQ(model.GetPosition().z, 3);
    // The equipment's own words are never turned into flags.
    EXPECT_EQ(model.Modified(), 1u);
}

TEST_F(KxEquipmentDispatchTest, APressInAFrontPanelViewLeavesTheWordAndRemembersNothing) {
    DispatchEquipment& model = *m_carrier.model;
    model.SetPositionXYZ(1, 2, 3);
    // Window kind 3 is the only difference from an ordinary press on part 0, which would answer
    // with the select word.
    EXPECT_EQ(Press(m_carrier, Path({0}), 3, "kept"), "kept");
    model.OnMouseMove(0, POINT{0, 0}, KxPoint3D(40, 50, 60, 0));
    Release(m_carrier);
    // The move still took effect, but with no start position remembered the release has nothing to
    // put back, so x stays 40 instead of returning to 1.
    EXPECT_EQ(model.GetPosition().x, 40);
}

TEST_F(KxEquipmentDispatchTest, TerminalsAndSubPartsReceiveTheMouseAndTheirWordsBecomeFlags) {
    DispatchEquipment& model = *m_carrier.model;
    model.port.answerDown = kxGraphicAndValuesModified;
    model.port.answerUp = kxCircuitModified;
    // The port's word is consumed by the equipment, so the caller gets an empty string and the
    // effect shows in the flags: 2 for the values, plus the graphic flag.
    EXPECT_EQ(Press(m_carrier, Path({1}), 1), "");
    EXPECT_EQ(model.GetActivePart(), 1);
    EXPECT_EQ(model.port.lastWindowKind, 1);
    EXPECT_EQ(model.Modified(), 2u);
    EXPECT_TRUE(model.GraphicModified());
    model.OnMouseMove(0, POINT{0, 0}, KxPoint3D(1, 1, 1, 0));
    EXPECT_EQ(Release(m_carrier), "");
    // The release word replaces the 2 left by the press; combining both would give 11.
    EXPECT_EQ(model.Modified(), 9u);
    EXPECT_EQ(model.port.calls, (std::vector<std::string>{"down", "move", "up"}));
    // The move went to the port, so the equipment itself never started moving.
    EXPECT_FALSE(model.IsMoving());

    model.subPart.answerDown = kxMoveablePart;
    // The sub-part accepts a press in window kind 5, and its word both sets the flags and reaches
    // the caller.
    EXPECT_EQ(Press(m_carrier, Path({2}), 5), kxMoveablePart);
    EXPECT_EQ(model.subPart.calls, std::vector<std::string>{"down"});
    EXPECT_EQ(model.Modified(), 2u);

    // In window kind 5 a terminal takes no press; the word stays as it was.
    EXPECT_EQ(Press(m_carrier, Path({1}), 5, "before"), "before");
    // Still the three calls from before, down, move and up: the refused press did not reach the
    // port.
    EXPECT_EQ(model.port.calls.size(), 3u);
}

TEST_F(KxEquipmentDispatchTest, AMountedPartAnswersThroughItsCarrierAndEachLevelProcessesTheWord) {
    m_mounted.model->port.answerDown = kxPushingPart;
    // The carrier makes part 3 active and hands the press on, and the mounted equipment makes its
    // part 1 active. The pushing word is not consumed, so it passes both levels on its way back
    // and sets the flags at each.
    EXPECT_EQ(Press(m_carrier, Path({3, 1}), 2), kxPushingPart);
    EXPECT_EQ(m_carrier.model->GetActivePart(), 3);
    EXPECT_EQ(m_mounted.model->GetActivePart(), 1);
    EXPECT_EQ(m_mounted.model->port.lastWindowKind, 2);
    for (DispatchEquipment* level : {m_carrier.model, m_mounted.model}) {
        EXPECT_EQ(level->Modified(), 2u);
        EXPECT_TRUE(level->GraphicModified());
    }

    Drain(*m_carrier.model);
    Drain(*m_mounted.model);
    m_mounted.model->port.answerUp = kxCircuitModified;
    // This word is consumed at the first level that processes it. The mounted equipment takes it
    // and gets 9, while the carrier receives an empty word and stays at 0.
    EXPECT_EQ(Release(m_carrier), "");
    EXPECT_EQ(m_mounted.model->Modified(), 9u);
    EXPECT_EQ(m_carrier.model->Modified(), 0u);

    m_carrier.model->OnMouseMove(0, POINT{0, 0}, KxPoint3D(1, 1, 1, 0));
    // The move arrives after the release, so a release does not reset the active part at either
    // level.
    EXPECT_EQ(m_mounted.model->port.calls, (std::vector<std::string>{"down", "up", "move"}));
    std::string action;
    KxUIntArray right = Path({3, 0});
    // A right press also follows the path and sets the active parts: the child's goes from 1 to 0.
    m_carrier.model->OnRightButtonDown(0, KxPoint3D(), right, action);
    EXPECT_EQ(action, kxLoadContextMenu);
    EXPECT_EQ(m_mounted.model->GetActivePart(), 0);
    EXPECT_EQ(Press(m_carrier, Path({3, 0})), kxSelectComponent);
    // With part 0 of the child active, the drag moves the child and not the carrier, and OnMoveEnd
    // takes the same route.
    m_carrier.model->OnMouseMove(0, POINT{0, 0}, KxPoint3D(9, 9, 9, 0));
    EXPECT_TRUE(m_mounted.model->IsMoving());
    m_carrier.model->OnMoveEnd();
    EXPECT_FALSE(m_mounted.model->IsMoving());
    EXPECT_FALSE(m_carrier.model->IsMoving());
}

TEST_F(KxEquipmentDispatchTest, APartNumberThatAddressesNothingIsRefused) {
    // The carrier's parts end at 3, the mounted child, so 4 is the first number past the end and 9
    // lies well beyond it.
    for (UINT part : {4u, 9u}) {
        EXPECT_THROW(Press(m_carrier, Path({part})), pf::InvalidArgException) << part;
        KxUIntArray path = Path({part});
        EXPECT_THROW(m_carrier.model->GetCursorKind(path), pf::InvalidArgException) << part;
    }
    // A module's part that was never stored counts as no part.
    InProcess<DispatchEquipment> sparse = Make<DispatchEquipment>("KxSparse");
    // Nothing is mounted on this equipment, so part 3 cannot be answered by a child as it would be
    // on the carrier.
    sparse.model->SetSubPart(2, nullptr);
    EXPECT_THROW(Press(sparse, Path({3})), pf::InvalidArgException);
    // Through the interface the refusal is an error code, not an exception.
    std::string action = "kept";
    // The same bad part number as above, but called on the component. The action string must also
    // come back untouched.
    EXPECT_NO_THROW(m_carrier.component.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({9}), action, 0));
    EXPECT_EQ(action, "kept");
}

// The three cursor values differ, so each answer tells which part gave it. The equipment itself
// answers 0, and so does a path that holds only the document index.
TEST_F(KxEquipmentDispatchTest, TheCursorKindComesFromThePartAtThePath) {
    m_carrier.model->port.cursor = 3;
    m_carrier.model->subPart.cursor = 5;
    m_mounted.model->port.cursor = 7;
    const std::pair<KxUIntArray, int> cases[] = {
        {Path({0}), 0}, {Path({1}), 3}, {Path({2}), 5}, {Path({3, 1}), 7}, {Path({3, 0}), 0}, {Path({}), 0},
    };
    for (auto [path, kind] : cases)
        EXPECT_EQ(m_carrier.component.GetCursorKind(path), kind);
}

TEST_F(KxEquipmentDispatchTest, EachMenuKindIsLoadedFromTheModulesResources) {
    DispatchEquipment& model = *m_carrier.model;
    model.SetMenuId(kxEquipmentMenu, 1001);
    model.SetMenuId(kxContextMenu, 131);
    model.SetMenuId(kxInstrumentMenu, 132);
    // Kind 4 gets an id that does load for the context menu, so the empty menu expected for it
    // below is due to the kind and not to the id.
    model.SetMenuId(4, 131);
    const std::pair<int, const char*> kinds[] = {
        {kxEquipmentMenu, "E&quipment"}, {kxContextMenu, "Context Menu"}, {kxInstrumentMenu, "&Valve"}};
    for (auto [kind, title] : kinds) {
        std::unique_ptr<pf::Menu> menu;
        m_carrier.component.GetMenu(kind, menu);
        // The checks on the pointer and the size are assertions because the following lines
        // dereference the menu and its first item.
        ASSERT_TRUE(menu) << kind;
        ASSERT_EQ(menu->items.size(), 1u) << kind;
        EXPECT_EQ(menu->items[0].text, title);
    }
    std::unique_ptr<pf::Menu> equipment;
    m_carrier.component.GetMenu(kxEquipmentMenu, equipment);
    ASSERT_EQ(equipment->items[0].items.size(), 3u);
    EXPECT_EQ(equipment->items[0].items[0].id, 40002u);

    // No menu of that kind: an empty menu.
    model.SetMenuId(kxContextMenu, 0);
    // Both an id of 0 and an id that finds no menu lead to an empty menu object, never to a null
    // pointer.
    model.SetMenuId(kxInstrumentMenu, 999);
    for (int kind : {0, 2, 3, 4}) {
        std::unique_ptr<pf::Menu> menu;
        model.GetMenu(kind, menu);
        ASSERT_TRUE(menu) << kind;
        EXPECT_TRUE(menu->items.empty()) << kind;
    }
}

TEST_F(KxEquipmentDispatchTest, MenusAndCommandsGoToTheActiveChild) {
    // The two context menus differ, so the title tells who answered: "&Valve" is the child's,
    // "Context Menu" would be the carrier's.
    m_mounted.model->SetMenuId(kxContextMenu, 132);
    m_carrier.model->SetMenuId(kxContextMenu, 131);
    m_carrier.model->SetActivePart(3);
    std::unique_ptr<pf::Menu> menu;
    m_carrier.model->GetMenu(kxContextMenu, menu);
    ASSERT_EQ(menu->items.size(), 1u);
    EXPECT_EQ(menu->items[0].text, "&Valve");
    std::string result;
    m_carrier.model->OnCommand(40101, result);
    EXPECT_EQ(m_mounted.model->commands, std::vector<int>{40101});
    m_carrier.model->SetActivePart(0);
    m_carrier.model->OnCommand(40004, result);
    EXPECT_EQ(m_mounted.model->commands.size(), 1u);
    // The carrier records the command it forwards as well as its own, 40101 and 40004, while the
    // child saw only the first.
    EXPECT_EQ(m_carrier.model->commands.size(), 2u);
}

TEST_F(KxEquipmentDispatchTest, TerminalNamesAndToolTipsComeFromTheNamedParts) {
    DispatchEquipment& model = *m_carrier.model;
    model.SetName("P1");
    std::string text = "kept";
    // Without a name id the port leaves the caller's text as it was.
    model.GetTerminalName(1, text);
    EXPECT_EQ(text, "kept");
    model.Port().SetNameId(5);
    // Terminal 1 has a name by now, so the untouched text shows that these numbers address no
    // terminal. Number 2 is the sub-part when used in a path.
    for (int terminal : {0, 2, -1}) {
        model.GetTerminalName(terminal, text);
        EXPECT_EQ(text, "kept") << terminal;
    }
    model.GetTerminalName(1, text);
    EXPECT_EQ(text, "Pressure port");

    auto tip = [&](InProcess<DispatchEquipment>& target, KxUIntArray path) {
        // The preset tells an answer of "no tool tip" from a call that wrote nothing.
        std::string answer = "unset";
        target.model->GetToolTipText(path, answer);
        return answer;
    };
    // The name "P1" alone gives no tool tip; a title has to be set first, and the name then
    // follows it on a second line.
    EXPECT_EQ(tip(m_carrier, Path({0})), kxNoToolTip);
    model.SetToolTipTitle(9);
    EXPECT_EQ(tip(m_carrier, Path({0})), "Hydraulic Power Unit\nP1");
    EXPECT_EQ(tip(m_carrier, Path({1})), "Pressure port");
    // The sub-part has no name yet, so the equipment's own text stands in for it.
    EXPECT_EQ(tip(m_carrier, Path({2})), "Hydraulic Power Unit\nP1");
    m_carrier.model->Select(0, 0);
    EXPECT_EQ(tip(m_carrier, Path({3, 0})), kxNoToolTip);

    // A terminal without a name shows its partner's terminal name; unlinked, the equipment's own text.
    m_mounted.model->Port().SetNameId(0);
    EXPECT_EQ(tip(m_mounted, Path({1})), kxNoToolTip);
    m_mounted.model->Port().SetLink(m_carrier.component, 1);
    EXPECT_EQ(tip(m_mounted, Path({1})), "Pressure port");
    // An empty object as the partner undoes the link again.
    m_mounted.model->Port().SetLink(KxCOMObject(), 0);
    // Once the switch has a name, the same path shows that name in place of the equipment's text.
    model.Switch().SetNameId(4);
    EXPECT_EQ(tip(m_carrier, Path({2})), "Motor switch");
}

TEST_F(KxEquipmentDispatchTest, CloseUpViewsAreTheRecordsPlacedInTheWorld) {
    // The eye lies at target plus direction times distance: y is -0.91 * 900 = -819 and z is 450 +
    // 0.42 * 900 = 828. The direction is used as given; scaled to length 1 it would miss these
    // values.
    KxCloseParam unit;
    unit.direction = KxPoint3D(0, -0.91, 0.42, 0);
    unit.target = KxPoint3D(0, 0, 450, 0);
    unit.eyeDistance = 900;
    unit.param1 = 250;
    unit.param2 = 250;
    KxCloseParam meter;
    meter.direction = KxPoint3D(1, 0, 0, 0);
    meter.target = KxPoint3D(10, 0, 0, 0);
    meter.eyeDistance = 100;
    meter.scale = 2.5;
    // Kinds and views are parallel arrays: entry i of one belongs to entry i of the other, and the
    // count passed covers both.
    const int kinds[] = {1, 3, 9};
    const KxCloseParam views[] = {unit, meter, meter};
    DispatchEquipment& model = *m_carrier.model;
    model.SetCloseUpViews(3, kinds, views);

    KxPoint3D eye;
    KxPoint3D target;
    int a = 0;
    int b = 0;
    model.GetCloseUpView(eye, target, a, b);
    EXPECT_NEAR(target.z, 450, 1e-9);
    EXPECT_NEAR(eye.x, 0, 1e-9);
    EXPECT_NEAR(eye.y, -819, 1e-9);
    EXPECT_NEAR(eye.z, 828, 1e-9);
    EXPECT_EQ(a, 250);
    EXPECT_EQ(b, 250);

    // Turned a quarter about z and moved: the record turns and moves with the equipment.
    model.SetPositionXYZ(100, 0, 0);
    // A quarter turn takes the target (10, 0) to (0, 10) and the eye (110, 0) to (0, 110). The
    // shift by 100 in x comes after the turn, giving (100, 10) and (100, 110).
    model.SetAngle(90);
    double scale = 0;
    EXPECT_EQ(model.GetCloseUpViewByKind(kxFrontPanelViewKind, eye, target, scale, a, b), 1);
    EXPECT_NEAR(target.x, 100, 1e-9);
    EXPECT_NEAR(target.y, 10, 1e-9);
    EXPECT_NEAR(eye.x, 100, 1e-9);
    EXPECT_NEAR(eye.y, 110, 1e-9);
    EXPECT_EQ(scale, 2.5);

    // Kind 4 replaces record 1; an unknown kind answers 1 and leaves the outputs.
    const int replace[] = {4};
    model.SetCloseUpViews(1, replace, &meter);
    EXPECT_EQ(model.GetCloseUpViewByKind(kxCloseUpViewKind, eye, target, scale, a, b), 1);
    // The first record had 250 here. The meter record leaves param1 at its default of 0, which
    // shows that it has taken over.
    EXPECT_EQ(a, 0);
    eye = KxPoint3D(1, 2, 3, 0);
    scale = 7;
    EXPECT_EQ(model.GetCloseUpViewByKind(7, eye, target, scale, a, b), 1);
    EXPECT_EQ(eye.y, 2);
    EXPECT_EQ(scale, 7);

    // With the child active, the child answers.
    m_mounted.model->SetCloseUpViews(1, kinds, &unit);
    model.SetActivePart(3);
    EXPECT_EQ(model.GetCloseUpViewByKind(kxCloseUpViewKind, eye, target, scale, a, b), 1);
    // 250 can only be the child's record, as the carrier's own answers 0 since the replacement.
    EXPECT_EQ(a, 250);
}

TEST_F(KxEquipmentDispatchTest, SelectionReachesTheActiveChildAndModeTwoClearsTheWholeTree) {
    DispatchEquipment& carrier = *m_carrier.model;
    carrier.SetActivePart(3);
    // The first argument is the selection and the second the group selection. Both go to the
    // active child, and the carrier itself stays unselected.
    carrier.Select(1, 1);
    EXPECT_TRUE(m_mounted.model->IsSelected());
    EXPECT_TRUE(m_mounted.model->IsGroupSelected());
    EXPECT_FALSE(carrier.IsSelected());
    EXPECT_EQ(carrier.GetActivePart(), 3);
    // Deselecting clears the child's selection but not its group selection, and resets the
    // carrier's active part to 0.
    carrier.Select(0, 0);
    EXPECT_FALSE(m_mounted.model->IsSelected());
    EXPECT_TRUE(m_mounted.model->IsGroupSelected());
    EXPECT_EQ(carrier.GetActivePart(), 0);

    // The active part is 0 again, so this selects the carrier itself. The child is then selected
    // directly, so that both levels have something to clear.
    carrier.Select(1, 1);
    m_mounted.model->Select(1, 0);
    carrier.SetActivePart(2);
    // Mode 2 ignores both the active part, here the sub-part, and the 1 in the second argument:
    // each level loses its selection, group selection and active part.
    carrier.Select(2, 1);
    for (DispatchEquipment* model : {m_carrier.model, m_mounted.model}) {
        EXPECT_FALSE(model->IsSelected());
        EXPECT_FALSE(model->IsGroupSelected());
        EXPECT_EQ(model->GetActivePart(), 0);
    }
    carrier.SetGroupSelected(1);
    EXPECT_TRUE(m_mounted.model->IsGroupSelected());
    // Here too 2 means clear, although as a plain truth value it would set the group selection.
    carrier.SetGroupSelected(2);
    EXPECT_FALSE(carrier.IsGroupSelected());
}

TEST_F(KxEquipmentDispatchTest, RotationTurnsTheActivePart) {
    DispatchEquipment& carrier = *m_carrier.model;
    // The offset appears in neither GetRotation nor GetAngle: both read 30 after the turn, not 35.
    carrier.SetRotationOffset(5);
    carrier.Rotate(30);
    EXPECT_EQ(carrier.GetRotation(), 30);
    EXPECT_EQ(carrier.GetAngle(), 30);
    EXPECT_EQ(carrier.CanRotate(), 1);
    carrier.SetActivePart(3);
    carrier.Rotate(10);
    // The carrier keeps its 30 because the turn by 10 went to the active child.
    EXPECT_EQ(carrier.GetRotation(), 30);
    EXPECT_EQ(m_mounted.model->GetRotation(), 10);
    EXPECT_EQ(carrier.CanRotate(), 1);
}

TEST_F(KxEquipmentDispatchTest, SettingsReachTheChildrenAndTheSubParts) {
    // No part is active here: units and language go to the whole tree, unlike commands and
    // rotation, which follow the active part.
    m_carrier.model->SetUnits(2);
    EXPECT_EQ(m_carrier.model->Units(), 2);
    EXPECT_EQ(m_mounted.model->Units(), 2);
    m_carrier.model->SetLanguage('D');
    EXPECT_EQ(m_carrier.model->subPart.language, 'D');
    EXPECT_EQ(m_mounted.model->subPart.language, 'D');
    // Terminals are not among the sub-parts told.
    EXPECT_EQ(m_carrier.model->port.language, -1);
}

TEST_F(KxEquipmentDispatchTest, DefaultPropertiesAreAnsweredByTheChildAtThePath) {
    // The answer starts as true, and is set to true again before the second call, so that a false
    // must have been written by the call.
    bool has = true;
    KxUIntArray own = Path({0});
    m_carrier.model->HasDefaultPropertiesAt(own, has);
    EXPECT_FALSE(has);
    KxUIntArray child = Path({3, 1});
    has = true;
    m_carrier.model->HasDefaultPropertiesAt(child, has);
    EXPECT_FALSE(has);
    // Asking for default properties is not a pure query: it makes the parts along the path active
    // at each level, just as a press does.
    EXPECT_EQ(m_carrier.model->GetActivePart(), 3);
    EXPECT_EQ(m_mounted.model->GetActivePart(), 1);
    KxUIntArray apply = Path({2});
    // Applying default properties also moves the active part to the one the path names.
    m_carrier.model->ApplyDefaultProperties(apply, 0);
    EXPECT_EQ(m_carrier.model->GetActivePart(), 2);
}

TEST(KxModelTest, TheModelLayerShowsTheModulesCataloguePicture) {
    KxModel model(nullptr);
    KxBitmap bitmap;
    model.GetBitmap(bitmap);
    EXPECT_EQ(bitmap.GetWidth(), 2);
    EXPECT_EQ(bitmap.GetHeight(), 2);

    // The component route hands over a new picture that the caller owns. Its four pixel entries
    // are one for each pixel of the 2 by 2 picture.
    InProcess<KxModel> component = Make<KxModel>(nullptr);
    std::unique_ptr<KxComBitmap> picture;
    component.component.GetBitmap(picture);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 2);
    EXPECT_EQ(picture->pixels.size(), 4u);
}

} // namespace
