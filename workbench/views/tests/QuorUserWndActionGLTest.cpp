/*
 * Drives the window with mouse and keys and checks what the user-action layer makes of them: what
 * a point picks, and how a press becomes a selection, a drag, a held part, a link or a rotation. A
 * test lays blocks out in world coordinates, aims at their parts through the current camera, sends
 * events and reads the outcome from the operation flags, the newest undo task and the log a block
 * keeps in its description. The flags belong to the document, so a gesture has to end with its
 * release or Esc before the next can start from zero.
 */
#include "workbench/views/tests/PickTestSupport.h"

#include "contracts/KxInstrumentInterfaces.h"
#include "framework/core/KxMemoryArchive.h"
#include "platform/comregister.h"
#include "testsupport/Waits.h"
#include "workbench/views/tests/fixtures/KxPickEquipment.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace quorui;

namespace {

constexpr double kNear = 40.0;

// The first index is the component's place in the document, the next the part inside it: {0, 2} is
// the lever of the first block.
KxUIntArray Path(std::initializer_list<UINT> indices) {
    KxUIntArray path;
    path.assign(indices);
    return path;
}

double Distance2D(const KxPoint3D& a, const KxPoint3D& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST_F(PickingTest, PressSelectsAComponentAndAPressOnEmptySpaceClearsTheSelection) {
    KxCOMObject block = AddBlock(-500.0, 4000.0);
    Click(Body(block));
    EXPECT_EQ(m_doc->GetSelection(), block);
    EXPECT_EQ(Flags(), 0);
    Click(QPoint(5, 5));
    EXPECT_EQ(m_doc->GetSelection().GetUnknown(), nullptr);
    EXPECT_EQ(Flags(), 0);
    EXPECT_EQ(TakeUndoTask(), "");
}

TEST_F(PickingTest, PickFindsTheNearestPartAndItsPath) {
    KxCOMObject left = AddBlock(-500.0, 4000.0);
    KxCOMObject right = AddBlock(500.0, 4000.0);
    const struct {
        QPoint at;
        KxUIntArray path;
    } cases[] = {
        {Body(left), Path({0})},      {Pad(left), Path({0, 1})},   {Lever(left), Path({0, 2})},
        {Button(left), Path({0, 3})}, {Port(right), Path({1, 4})}, {Body(right), Path({1})},
    };
    // A body hit names the component alone; a part adds its number, from 1 for the pad to 4 for
    // the port. Indices follow the order of insertion, so the right block is 1.
    for (const auto& c : cases) {
        KxSelection hit;
        ASSERT_EQ(m_view->Pick(POINT{c.at.x(), c.at.y()}, hit), 1) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(hit.path, c.path) << c.path.ToText();
        EXPECT_EQ(hit.component, c.path[0] == 0 ? left : right);
        EXPECT_GT(hit.depth, 0.0);
        EXPECT_LT(hit.depth, 1.0);
    }
    // The hit point lies on the pad's surface (at the nearest depth of the 2 x 2 pixel region).
    KxSelection pad;
    ASSERT_EQ(m_view->Pick(POINT{Pad(left).x(), Pad(left).y()}, pad), 1);
    EXPECT_NEAR(pad.hitPoint.z, 302.0, 10.0);
    EXPECT_LT(Distance2D(pad.hitPoint, Position(left)), 100.0);
}

TEST_F(PickingTest, TheNearerComponentWinsAndAtEqualDepthTheEarlierOne) {
    KxCOMObject far = AddBlock(0.0, 4600.0);
    KxCOMObject near = AddBlock(0.0, 4000.0);
    // The far block's front shows above the near one's pad; the near block covers its lower part.
    KxSelection hit;
    // From the eye at (0, 1500, 2500), the line to this point on the far block's front comes down
    // through height 302 at y of about 4070, over the near block, which therefore hides it.
    const QPoint covered = At(KxPoint3D(0.0, 4400.0, 20.0, 1.0));
    ASSERT_EQ(m_view->Pick(POINT{covered.x(), covered.y()}, hit), 1);
    EXPECT_EQ(hit.component, near);

    // The twin fills the same space as the near block, so their depths tie; the near one has index
    // 1 and the twin 2, and the lower index must win.
    KxCOMObject twin = AddBlock(0.0, 4000.0);
    KxSelection tie;
    ASSERT_EQ(m_view->Pick(POINT{Body(near).x(), Body(near).y()}, tie), 1);
    EXPECT_EQ(tie.component, near);
    EXPECT_EQ(tie.path[0], 1u);
}

TEST_F(PickingTest, AMissLeavesTheSelectionRecordUntouched) {
    AddBlock(0.0, 4000.0);
    KxSelection record;
    record.path = Path({7, 8});
    record.depth = 0.25;
    record.hitPoint = KxPoint3D(1.0, 2.0, 3.0, 1.0);
    EXPECT_EQ(m_view->Pick(POINT{3, 3}, record), 0);
    EXPECT_EQ(record.path, Path({7, 8}));
    EXPECT_EQ(record.depth, 0.25);
    EXPECT_EQ(record.hitPoint.y, 2.0);
    EXPECT_EQ(record.component.GetUnknown(), nullptr);
}

TEST_F(PickingTest, HitRecordsThatOverflowTheBufferArePickedAgainWithARoomierOne) {
    // Ninety blocks in one place: ninety records of four words each under the point.
    std::vector<KxCOMObject> blocks;
    for (int i = 0; i < 90; ++i)
        blocks.push_back(AddBlock(0.0, 4000.0));
    KxSelection hit;
    // A record here is a count of names, two depths and one name, so the ninety need 360 words.
    // They tie in depth, so the answer must be the block inserted first.
    ASSERT_EQ(m_view->Pick(POINT{Body(blocks[0]).x(), Body(blocks[0]).y()}, hit), 1);
    EXPECT_EQ(hit.component, blocks[0]);
    EXPECT_EQ(hit.path, Path({0}));
}

TEST_F(PickingTest, ProjectionsMatchWhatTheWindowShows) {
    KxCOMObject block = AddBlock(-500.0, 4000.0);
    const QPoint pad = Pad(block);
    const QImage image = m_view->grabFramebuffer();
    // The pad is drawn green, so reading the colour at the projected point ties the projection to
    // the pixels on the screen, not just to its own inverse.
    const QColor colour = image.pixelColor(pad);
    EXPECT_GT(colour.green(), 150) << colour.name().toStdString();
    EXPECT_LT(colour.red(), 60);

    // The ray through the pad's window point meets the pad's height at the pad.
    KxPoint3D onPad;
    // A pixel covers some width on the pad, so x and y come back only nearly; the height is the
    // one passed in and must be exact.
    m_view->UnprojectToHeight(POINT{pad.x(), pad.y()}, onPad, 302.0);
    EXPECT_LT(Distance2D(onPad, Position(block)), 15.0);
    EXPECT_EQ(onPad.z, 302.0);
    // The same ray meets the vertical plane through the block's front.
    const KxPoint3D origin(0.0, 3800.0, 0.0, 1.0);
    KxPoint3D onPlane;
    // The second point gives the direction of the plane's normal: from (0, 3800, 0) towards (0,
    // 3700, 0) makes the plane y = 3800.
    m_view->UnprojectToPlane(POINT{pad.x(), pad.y()}, origin, KxPoint3D(0.0, 3700.0, 0.0, 1.0), onPlane);
    EXPECT_NEAR(onPlane.y, 3800.0, 1e-6);
    // A plane parallel to the ray gives the ray's near point; it is never met.
    KxPoint3D parallel;
    // The middle pixel's ray runs along the plane x = 0, so there is no single crossing to find.
    // The result must stay finite where a division by zero would give infinity or NaN.
    m_view->UnprojectToPlane(POINT{320, 240}, KxPoint3D(0.0, 0.0, 0.0, 1.0), KxPoint3D(1.0, 0.0, 0.0, 1.0),
                             parallel);
    EXPECT_TRUE(std::isfinite(parallel.x) && std::isfinite(parallel.y) && std::isfinite(parallel.z));

    // Above the horizon the ray rises: the far point's x and y at the asked height.
    m_view->GetContext()->GetCamera().SetEyeAndTarget(0.0, 1500.0, 500.0, 0.0, 4000.0, 800.0);
    // The new camera looks slightly upwards, 300 up over 2500 forward, and row 20 is near the top
    // of the window, so the ray climbs away from height 123.
    KxPoint3D sky;
    m_view->UnprojectToHeight(POINT{320, 20}, sky, 123.0);
    EXPECT_EQ(sky.z, 123.0);
    EXPECT_GT(sky.y, 8000.0);
}

TEST_F(PickingTest, MovingFourPixelsIsStillAClickAndFiveStartADrag) {
    KxCOMObject block = AddBlock(-500.0, 4000.0);
    const QPoint body = Body(block);
    Press(body);
    // Both offsets are from the press point, and the axes are added: 3 + 1 = 4 changes nothing,
    // while 2 + 3 = 5 below starts the drag.
    Move(body + QPoint(3, 1), true);
    EXPECT_EQ(Flags(), 0);
    Move(body + QPoint(2, -3), true);
    EXPECT_EQ(Flags(), quorui::kOpDragging);
    Release(body + QPoint(2, -3));
}

TEST_F(PickingTest, DraggingAComponentOntoTheFloorMovesItAndRecordsAMove) {
    KxCOMObject block = AddBlock(-500.0, 4000.0);
    const KxPoint3D before = Position(block);
    const QPoint body = Body(block);
    const QPoint target = body + QPoint(120, 60);
    Press(body);
    // The block's origin keeps its distance in the window from the mouse.
    const QPoint offset(m_view->PickOffsetX(), m_view->PickOffsetY());
    EXPECT_EQ(offset, body - At(before));
    Move(body + QPoint(10, 5), true);
    Move(target, true);
    EXPECT_EQ(Flags(), quorui::kOpDragging);
    EXPECT_GT(Distance2D(Position(block), before), 100.0);
    const QPoint origin = At(Position(block));
    // The mouse holds the block by its grab point: the origin must come out at the target less the
    // offset, give or take two pixels for rounding.
    EXPECT_LE((origin - (target - offset)).manhattanLength(), 2);
    Release(target);
    EXPECT_EQ(Flags(), 0);
    EXPECT_EQ(m_doc->GetSelection().GetUnknown(), nullptr);
    // A drop on the floor gives KxTaskGUIMove; a drop on a pad, in the next test, gives
    // KxTaskMove.
    EXPECT_EQ(TakeUndoTask(), "KxTaskGUIMove");
    EXPECT_EQ(m_view->PickOffsetX(), 0);
    EXPECT_EQ(m_doc->GetComponents().size(), 1u);
}

TEST_F(PickingTest, DroppingAComponentOnAnotherOnesPadMountsItAndRecordsAMove) {
    KxCOMObject carried = AddBlock(-500.0, 4000.0);
    KxCOMObject carrier = AddBlock(500.0, 4000.0);
    const QPoint body = Body(carried);
    const QPoint pad = Pad(carrier);
    Press(body);
    Move(body + QPoint(10, 0), true);
    Move(pad, true);
    Release(pad);
    EXPECT_EQ(Flags(), 0);
    EXPECT_EQ(TakeUndoTask(), "KxTaskMove");
    // The mounted block is now a child, so it no longer counts among the document's components.
    ASSERT_EQ(m_doc->GetComponents().size(), 1u);
    EXPECT_EQ(m_doc->GetComponents()[0], carrier);
    KxCOMObject parent;
    carried.GetParent(parent);
    EXPECT_EQ(parent, carrier);
}

TEST_F(PickingTest, APlacedComponentFollowsTheMouseUntilItIsDropped) {
    KxCOMObject placed;
    ASSERT_TRUE(placed.Create("KxPickBlock"));
    m_view->BeginPlacing(placed);
    EXPECT_EQ(Flags(), quorui::kOpPlacing);
    EXPECT_EQ(m_doc->GetSelection(), placed);
    // BeginPlacing has put the component into the document already; the drop later settles its
    // place and does not insert it again.
    ASSERT_EQ(m_doc->GetComponents().size(), 1u);
    const QPoint floor(320, 400);
    Move(QPoint(300, 380), false);
    Move(floor, false);
    KxPoint3D expected;
    // A placed component has no grab point, so its origin sits on the floor straight under the
    // mouse.
    m_view->UnprojectToHeight(POINT{floor.x(), floor.y()}, expected, 0.0);
    EXPECT_LT(Distance2D(Position(placed), expected), 1.0);
    // A press while placing starts nothing new; its release drops the component.
    Press(floor);
    EXPECT_EQ(Flags(), quorui::kOpPlacing);
    Release(floor);
    EXPECT_EQ(Flags(), 0);
    EXPECT_EQ(TakeUndoTask(), "KxTaskGUIPut");
    EXPECT_EQ(m_doc->GetComponents().size(), 1u);
}

TEST_F(PickingTest, EscWhilePlacingDeletesTheNewComponent) {
    KxCOMObject placed;
    ASSERT_TRUE(placed.Create("KxPickBlock"));
    m_view->BeginPlacing(placed);
    Move(QPoint(320, 400), false);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Flags(), 0);
    EXPECT_TRUE(m_doc->GetComponents().empty());
    EXPECT_EQ(m_doc->GetSelection().GetUnknown(), nullptr);
}

TEST_F(PickingTest, ALinkStartsAtAPortFollowsTheMouseAndEndsOnAPad) {
    KxCOMObject from = AddBlock(-500.0, 4000.0);
    KxCOMObject to = AddBlock(500.0, 4000.0);
    const QPoint port = Port(from);
    Press(port);
    EXPECT_EQ(Flags(), kOpLinkCreated);
    EXPECT_EQ(m_doc->GetSelection(), from);
    KxCOMObject link;
    from.GetActiveComponent(link);
    ASSERT_EQ(link.GetName(), "KxPickLink");
    // A release without a drag leaves the free end following the mouse.
    Release(port);
    EXPECT_EQ(Flags(), quorui::kOpLinkEndFollowing);
    Move(port + QPoint(30, 40), false);
    Move(Pad(to), false);
    EXPECT_EQ(Flags(), quorui::kOpLinkEndFollowing);
    // The following phase ends with this second click, which hands the link over from the first
    // block to the one whose pad is hit.
    Press(Pad(to));
    Release(Pad(to));
    EXPECT_EQ(Flags(), 0);
    EXPECT_EQ(TakeUndoTask(), "KxTaskPut");
    KxCOMObject parent;
    link.GetParent(parent);
    EXPECT_EQ(parent, to);
    EXPECT_EQ(m_doc->GetComponents().size(), 2u);
}

TEST_F(PickingTest, ALinkDraggedFromItsPortIsDroppedAtTheRelease) {
    KxCOMObject from = AddBlock(-500.0, 4000.0);
    KxCOMObject to = AddBlock(500.0, 4000.0);
    const QPoint port = Port(from);
    Press(port);
    KxCOMObject link;
    from.GetActiveComponent(link);
    Move(port + QPoint(20, 0), true);
    // Both flags stand together: the link is new and it is being dragged, so the release drops it
    // instead of leaving its end to follow the mouse.
    EXPECT_EQ(Flags(), kOpLinkCreated | quorui::kOpDragging);
    Move(Pad(to), true);
    Release(Pad(to));
    EXPECT_EQ(Flags(), 0);
    EXPECT_EQ(TakeUndoTask(), "KxTaskPut");
    KxCOMObject parent;
    link.GetParent(parent);
    EXPECT_EQ(parent, to);
}

TEST_F(PickingTest, EscDeletesALinkWhoseEndFollowsTheMouse) {
    KxCOMObject from = AddBlock(-500.0, 4000.0);
    Click(Port(from));
    ASSERT_EQ(Flags(), quorui::kOpLinkEndFollowing);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Flags(), 0);
    EXPECT_EQ(m_cursors.back(), kCursorArrow);
    ASSERT_EQ(m_doc->GetComponents().size(), 1u);
    KxCOMObject child;
    from.GetChild(0, child);
    EXPECT_EQ(child.GetUnknown(), nullptr);
}

TEST_F(PickingTest, AMoveablePartIsDraggedInThePlaneOfItsGrabPoint) {
    KxCOMObject block = AddBlock(-500.0, 4000.0);
    const QPoint lever = Lever(block);
    Press(lever);
    EXPECT_EQ(Flags(), kOpMoveablePart);
    EXPECT_EQ(m_cursors.back(), kCursorMoveablePart);
    EXPECT_EQ(m_doc->GetSelection(), block);
    // The part is moved in the horizontal plane through this height, so the expected point below
    // is the ray of the last pixel cut at the same height.
    const double grabHeight = m_view->GrabPoint().z;
    EXPECT_NEAR(grabHeight, 150.0, 15.0);
    Move(lever + QPoint(0, -30), true);
    Move(lever + QPoint(0, -60), true);
    EXPECT_EQ(Flags(), kOpMoveablePart);
    KxPoint3D expected;
    m_view->UnprojectToHeight(POINT{lever.x(), lever.y() - 60}, expected, grabHeight);
    std::string record = Describe(block);
    // Both moves reached the lever, the first included; in the test of a dragged wire further
    // down, two moves leave one in the log.
    EXPECT_NE(record.find("lever=down,move,move;"), std::string::npos) << record;
    char last[96];
    std::snprintf(last, sizeof(last), "last=%.0f,%.0f,%.0f", expected.x, expected.y, expected.z);
    EXPECT_NE(record.find(last), std::string::npos) << record;
    Release(lever + QPoint(0, -60));
    EXPECT_EQ(Flags(), 0);
    EXPECT_EQ(m_doc->GetSelection().GetUnknown(), nullptr);
    record = Describe(block);
    EXPECT_NE(record.find("lever=down,move,move,up;"), std::string::npos) << record;
    EXPECT_EQ(TakeUndoTask(), "");
}

TEST_F(PickingTest, APushedPartIsHeldUntilTheRelease) {
    KxCOMObject block = AddBlock(-500.0, 4000.0);
    Press(Button(block));
    EXPECT_EQ(Flags(), kOpPushedPart);
    // Fifteen pixels would drag a component, but a pushed part keeps its flag, and its log shows
    // no move.
    Move(Button(block) + QPoint(15, 0), true);
    EXPECT_EQ(Flags(), kOpPushedPart);
    Release(Button(block) + QPoint(15, 0));
    EXPECT_EQ(Flags(), 0);
    EXPECT_NE(Describe(block).find("button=down,up;"), std::string::npos) << Describe(block);
}

TEST_F(PickingTest, RotateModeTurnsTheSelectedComponentAndRecordsARotation) {
    KxCOMObject block = AddBlock(-500.0, 4000.0);
    Click(Body(block));
    ASSERT_EQ(m_doc->GetSelection(), block);
    m_mode = kModeRotate;
    const QPoint centre = At(Position(block));
    Press(centre + QPoint(60, 0));
    // The task is there right after the press, before the block has turned.
    EXPECT_EQ(TakeUndoTask(), "KxTaskRotate");
    // From (60, 0) to (0, 60) about the centre the cross product is 60 * 60 - 0 * 0 = 3600, so the
    // quarter turn comes out near -90.
    Move(centre + QPoint(0, 60), true);
    EXPECT_EQ(Flags(), kOpRotating);
    // Right of the centre to below it, y downwards: a positive cross product, a negative turn.
    EXPECT_LT(KxCOMObject(block).GetAngle(), -80.0f);
    EXPECT_GT(KxCOMObject(block).GetAngle(), -100.0f);
    Release(centre + QPoint(0, 60));
    EXPECT_EQ(Flags(), 0);
    EXPECT_EQ(m_mode, kModeSelect);
    EXPECT_EQ(m_chosenMode, kModeSelect);
    EXPECT_EQ(m_doc->GetSelection().GetUnknown(), nullptr);
}

TEST_F(PickingTest, DeleteRemovesTheSelectedComponentExceptInHighlightNodes) {
    KxCOMObject kept = AddBlock(500.0, 4000.0);
    KxCOMObject block = AddBlock(-500.0, 4000.0);
    Click(Body(block));
    Key(Qt::Key_Delete);
    ASSERT_EQ(m_doc->GetComponents().size(), 1u);
    EXPECT_EQ(m_doc->GetComponents()[0], kept);
    EXPECT_EQ(TakeUndoTask(), "KxTaskGUIDelete");

    Click(Body(kept));
    // The flag is set by hand here; while it stands, Delete with a component selected must remove
    // nothing.
    m_doc->SetOperationFlags(quorui::kOpNodeHighlight);
    Key(Qt::Key_Delete);
    EXPECT_EQ(m_doc->GetComponents().size(), 1u);
}

TEST_F(PickingTest, HighlightNodesStartsAtAPressAndEscReturnsToSelect) {
    KxCOMObject block = AddBlock(-500.0, 4000.0);
    m_mode = kModeHighlightNodes;
    const QPoint body = Body(block);
    // The pick looks where the arrow's tip presses.
    Press(body);
    Release(body);
    EXPECT_EQ(Flags(), quorui::kOpNodeHighlight);
    EXPECT_EQ(m_doc->GetSelection(), block);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Flags(), 0);
    EXPECT_EQ(m_mode, kModeSelect);
    EXPECT_EQ(m_doc->GetSelection().GetUnknown(), nullptr);
}

TEST_F(PickingTest, EscInACameraModeReturnsToSelect) {
    AddBlock(-500.0, 4000.0);
    m_mode = kModePan;
    Key(Qt::Key_Escape);
    EXPECT_EQ(m_mode, kModeSelect);
    EXPECT_EQ(m_cursors.back(), kCursorArrow);
}

TEST_F(PickingTest, CursorsFollowTheModeAndThePartUnderTheMouse) {
    KxCOMObject block = AddBlock(-500.0, 4000.0);
    const struct {
        int kind;
        int mode;
        QPoint at;
        int cursor;
    } cases[] = {
        {kKindWorkbench, kModeSelect, Lever(block), kCursorPartKind1},
        {kKindWorkbench, kModeSelect, Button(block), kCursorPartKind2},
        {kKindWorkbench, kModeSelect, Body(block), kCursorArrow},
        {kKindWorkbench, kModeCamera, Lever(block), kCursorCamera},
        {kKindWorkbench, kModeCamera, QPoint(5, 5), kCursorCamera},
        {kKindCloseUp, kModePan, Button(block), kCursorPan},
        {kKindMeter, kModeCamera, Body(block), kCursorViewMode},
        {kKindMeter, kModeCamera, Lever(block), kCursorPartKind1},
        {kKindMeter, kModeSelect, Body(block), kCursorArrow},
    };
    // On the workbench in camera mode the mode's cursor hides the part's; in a meter window the
    // lever's cursor wins over the mode's. Kind and mode are set before the move, which waits
    // until the cursor request has been served.
    for (const auto& c : cases) {
        m_view->SetKind(c.kind);
        m_mode = c.mode;
        Move(c.at, false);
        EXPECT_EQ(m_view->GetCursorId(), c.cursor) << "kind " << c.kind << " mode " << c.mode;
    }
}

TEST_F(PickingTest, AMeterWindowIgnoresLeftPresses) {
    KxCOMObject block = AddBlock(-500.0, 4000.0);
    m_view->SetKind(kKindMeter);
    Click(Body(block));
    EXPECT_EQ(m_doc->GetSelection().GetUnknown(), nullptr);
}

// The button's tip is longer than the notification holds: it is cut to the notification's room.
TEST_F(PickingTest, ToolTipTextsOfThePartUnderTheMouse) {
    // One character less than the array leaves room for the terminating zero; with an array of 80
    // the tip would be cut at 79.
    const std::string kLongestTip(sizeof(KxToolTipText::text) - 1, 'B');
    KxCOMObject block = AddBlock(-500.0, 4000.0);
    m_view->EnableToolTips(TRUE);
    const struct {
        QPoint at;
        const char* text;
    } cases[] = {
        {Body(block), "KxPickBlock: body"},
        {Pad(block), "Pad"},
        {Lever(block), "untouched"},
        {Button(block), kLongestTip.c_str()},
        {QPoint(5, 5), ""},
    };
    for (const auto& c : cases) {
        // Both steps are needed: the handler looks at the real pointer to tell whether it is over
        // this window, while the sent event updates the part under the mouse.
        QCursor::setPos(m_view->mapToGlobal(c.at));
        Move(c.at, false);
        KxToolTipText notification;
        notification.tool = m_view.get();
        // The marker tells two outcomes apart: the lever's row leaves it standing, while empty
        // space overwrites it with an empty text. The handler returns true in both.
        std::snprintf(notification.text, sizeof(notification.text), "untouched");
        ASSERT_TRUE(m_view->OnToolTipNeedText(notification)) << c.text;
        EXPECT_STREQ(notification.text, c.text);
    }
    // A notification while the cursor is over another window is not this window's.
    QWidget other;
    other.setGeometry(m_view->geometry().translated(700, 0));
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other, quortest::kWaitMs));
    QCursor::setPos(other.mapToGlobal(QPoint(20, 20)));
    KxToolTipText notification;
    EXPECT_FALSE(m_view->OnToolTipNeedText(notification));
}

// The context menu as the user sees it: the view's items and the component's, then a choice.
TEST_F(PickingTest, TheContextMenuOffersTheComponentsCommands) {
    KxCOMObject block = AddBlock(-500.0, 4000.0);
    QStringList items;
    bool undoEnabled = true;
    bool selectChecked = false;
    // The right click below does not return while the menu is open, so the look at its items and
    // the choice run from a timer inside the menu's event loop.
    QTimer::singleShot(200, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            items << action->text();
            if (action->text().startsWith("Undo")) undoEnabled = action->isEnabled();
            if (action->text() == "&Select") selectChecked = action->isChecked();
        }
        QAction* rotate = menu->actions().back();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(rotate).center());
    });
    QTest::mouseClick(m_view.get(), Qt::RightButton, {}, Body(block));
    EXPECT_TRUE(items.contains("Delete")) << items.join("|").toStdString();
    EXPECT_EQ(items.back(), "Rotate");
    EXPECT_FALSE(undoEnabled);
    EXPECT_TRUE(selectChecked);
    // One choice gives one command; 42002 is what the Rotate item sends, and the view has kept the
    // block it belongs to.
    EXPECT_EQ(m_view->commands, (std::vector<UINT>{42002}));
    EXPECT_EQ(m_view->ContextComponent(), block);
}

TEST_F(PickingTest, CtrlWithAButtonSwitchesToATemporaryModeUntilTheRelease) {
    m_chosenMode = kModeSelect;
    Press(QPoint(100, 100), Qt::ControlModifier);
    EXPECT_EQ(m_mode, kModeCamera);
    EXPECT_EQ(m_cursors.back(), kCursorCamera);
    // The modifier is gone by the release, as when Ctrl is let go first; the mode returns all the
    // same.
    Release(QPoint(100, 100));
    EXPECT_EQ(m_mode, kModeSelect);
    // Press sends the left button alone, so the right one goes through QTest. Ctrl with left gives
    // the camera mode, with right the pan mode.
    QTest::mousePress(m_view.get(), Qt::RightButton, Qt::ControlModifier, QPoint(100, 100));
    EXPECT_EQ(m_mode, kModePan);
    QTest::mouseRelease(m_view.get(), Qt::RightButton, {}, QPoint(100, 100));
    EXPECT_EQ(m_mode, kModeSelect);
    EXPECT_EQ(m_restores, 2);
}

// A running stopwatch, with or without its interface.
class FakeStopWatch final : public IStopWatch {
public:
    // With answers false the object still gives IUnknown, enough to be registered as active, but
    // refuses IStopWatch.
    explicit FakeStopWatch(bool answers) : m_answers(answers) {}
    HRESULT QueryInterface(REFIID iid, void** object) override {
        *object = nullptr;
        if (iid == IID_IUnknown || (m_answers && iid == IID_IStopWatch)) *object = this;
        if (!*object) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    // Counts but does not delete: the test keeps these objects on the stack, and the count starts
    // at 1 for it.
    ULONG Release() override { return --m_references; }
    HRESULT ReservedA(LONG) override { return S_OK; }
    HRESULT StartStop() override { return S_OK; }
    HRESULT StartStopEx(LONG) override { return S_OK; }
    HRESULT Reset() override { return S_OK; }
    HRESULT ReservedB(LONG) override { return S_OK; }
    HRESULT GetStopped(LONG*) override { return S_OK; }
    HRESULT GetRunning(LONG*) override { return S_OK; }
    HRESULT Toggle() override {
        ++toggles;
        return S_OK;
    }

    int toggles = 0;

private:
    bool m_answers;
    ULONG m_references = 1;
};

TEST_F(PickingTest, ShiftSTogglesARunningStopWatchAndSurvivesOneWithoutItsInterface) {
    constexpr CLSID kStopWatchClsid = pf::MakeGuid("{6C1F3E52-2B7D-4E0B-9A41-5F3D0C7A1B03}");
    // The program ID has to lead to the class ID for a running object to be looked up. The server
    // path names no file, so the stopwatch can only be one that already runs.
    ASSERT_EQ(
        pf::RegisterInprocServer(kStopWatchClsid, kStopWatchProgId, "Stop watch", "/nonexistent/stop.so"),
        S_OK);
    // Nothing runs yet: nothing happens.
    Key(Qt::Key_S, Qt::ShiftModifier);

    FakeStopWatch mute(false);
    DWORD cookie = 0;
    ASSERT_EQ(RegisterActiveObject(&mute, kStopWatchClsid, ACTIVEOBJECT_STRONG, &cookie), S_OK);
    Key(Qt::Key_S, Qt::ShiftModifier);
    // The table holds a strong reference, so both objects are revoked before they go out of scope,
    // and this one before the next is registered under the same class ID.
    ASSERT_EQ(RevokeActiveObject(cookie, nullptr), S_OK);

    FakeStopWatch running(true);
    ASSERT_EQ(RegisterActiveObject(&running, kStopWatchClsid, ACTIVEOBJECT_STRONG, &cookie), S_OK);
    Key(Qt::Key_S);
    EXPECT_EQ(running.toggles, 0);
    Key(Qt::Key_S, Qt::ShiftModifier);
    EXPECT_EQ(running.toggles, 1);
    ASSERT_EQ(RevokeActiveObject(cookie, nullptr), S_OK);
}

TEST_F(PickingTest, ARefusedDropClearsTheSelectionUnlessAComponentIsBeingPlaced) {
    KxCOMObject block = AddBlock(-500.0, 4000.0);
    block.SetProperty(kPickRefuseFloor, 1);
    const KxPoint3D before = Position(block);
    const QPoint body = Body(block);
    Press(body);
    Move(body + QPoint(40, 40), true);
    Release(body + QPoint(40, 40));
    // The equipment answered "CONNECTION_NOT_VALID" and went back where it stood.
    EXPECT_EQ(Flags(), 0);
    EXPECT_EQ(m_doc->GetSelection().GetUnknown(), nullptr);
    EXPECT_LT(Distance2D(Position(block), before), 1e-6);
    EXPECT_EQ(TakeUndoTask(), "");

    KxCOMObject placed;
    ASSERT_TRUE(placed.Create("KxPickBlock"));
    placed.SetProperty(kPickRefuseFloor, 1);
    m_view->BeginPlacing(placed);
    Move(QPoint(320, 420), false);
    Press(QPoint(320, 420));
    Release(QPoint(320, 420));
    // A refused new component stays in hand, still selected, so the user can try another place or
    // press Esc.
    EXPECT_EQ(Flags(), quorui::kOpPlacing);
    EXPECT_EQ(m_doc->GetSelection(), placed);
}

// A block being placed is led over each place, then clicked there: it is led showing the place taken
// exactly where the click is refused (over another block's body, which does not take it, and on the
// floor when it does not stand there), and shows it free where the click drops it (on the floor, on
// the other block's pad). A refused block still follows the mouse; Esc takes it away.
TEST_F(PickingTest, APlacedBlockShowsThePlaceTakenExactlyWhereItsDropIsRefused) {
    KxCOMObject standing = AddBlock(-500.0, 4000.0);
    const QPoint floor(420, 400);
    const struct {
        const char* where;
        QPoint at;
        bool standsOnFloor;
        bool refused;
    } cases[] = {
        {"over the other block's body", Body(standing), true, true},
        {"on the floor, where it does not stand", floor, false, true},
        {"on the floor", floor, true, false},
        {"on the other block's pad", Pad(standing), true, false},
    };
    // The points were worked out before the loop; they stay right because neither the standing
    // block nor the camera moves. Each row brings a new block, and one still in hand is removed
    // with Esc so that the next row starts with flags 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        KxCOMObject placed;
        ASSERT_TRUE(placed.Create("KxPickBlock"));
        placed.SetProperty(kPickRefuseFloor, c.standsOnFloor ? 0 : 1);
        m_view->BeginPlacing(placed);
        Move(c.at + QPoint(20, 20), false);
        Move(c.at, false);
        const std::string led = Describe(placed);
        EXPECT_NE(led.find(c.refused ? "led=taken;" : "led=free;"), std::string::npos) << led;
        Press(c.at);
        Release(c.at);
        EXPECT_EQ(Flags(), c.refused ? quorui::kOpPlacing : 0)
            << "the click disagrees with what the block showed";
        if (Flags() == quorui::kOpPlacing) Key(Qt::Key_Escape);
        EXPECT_EQ(Flags(), 0);
    }
    // The one on the pad is the other block's child.
    EXPECT_EQ(m_doc->GetComponents().size(), 2u) << "the standing block and the one on the floor";
}

TEST_F(PickingTest, TheWindowStateKeepsAspectAndKindAndRefusesAnAspectOfZero) {
    KxMemoryArchive stored(16);
    m_view->SetKind(kKindFrontPanel);
    m_view->SerializeState(stored, true);
    stored.SetMode(0);
    PickView restored(*this);
    restored.SerializeState(stored, false);
    EXPECT_EQ(restored.GetWindowKind(), kKindFrontPanel);

    KxMemoryArchive corrupt(16);
    // The fields are a leading number, the aspect and the kind. With 2 in front the kind is taken
    // over, but an aspect of 0 is dropped and the earlier 1.5 stays.
    corrupt.WriteInt(2).WriteFloat(0.0f).WriteInt(kKindMeter);
    corrupt.SetMode(0);
    restored.SetAspect(1.5f);
    restored.SerializeState(corrupt, false);
    EXPECT_EQ(restored.GetWindowKind(), kKindMeter);
    EXPECT_EQ(restored.GetAspect(), 1.5f);

    KxMemoryArchive unknown(16);
    unknown.WriteInt(3).WriteFloat(2.0f).WriteInt(kKindMeter);
    unknown.SetMode(0);
    // Set to something other than the stored kind, so that a load would show; with 3 in front the
    // kind must stay as it is.
    restored.SetKind(kKindWorkbench);
    restored.SerializeState(unknown, false);
    EXPECT_EQ(restored.GetWindowKind(), kKindWorkbench);
}

// The dialog instance acts on its surface: a front-panel window presses parts like a view.
TEST_F(PickingTest, AFrontPanelDialogSharesTheProtocol) {
    KxCOMObject block = AddBlock(-500.0, 4000.0);
    const QPoint button = Button(block);
    PickDialog dialog(*this);
    dialog.document = m_doc.get();
    ASSERT_TRUE(dialog.Create(nullptr));
    QWidget* surface = dialog.GetWindow();
    ASSERT_EQ(surface, dialog.GetSurface());
    dialog.resize(m_view->size());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, quortest::kWaitMs));
    dialog.activateWindow();
    surface->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, quortest::kWaitMs));
    // The button's pixel was projected in the view, so it fits the dialog only with the same
    // surface size and the same camera.
    surface->resize(m_view->size());
    dialog.GetRenderingContext()->GetCamera() = m_view->GetContext()->GetCamera();
    // Mouse events go to the surface, not to the dialog around it; Flags reads the shared
    // document, so the outcome shows there.
    QTest::mousePress(surface, Qt::LeftButton, {}, button);
    EXPECT_EQ(Flags(), kOpPushedPart);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, button);
    EXPECT_EQ(Flags(), 0);
    EXPECT_NE(Describe(block).find("button=down,up;"), std::string::npos) << Describe(block);
}

TEST_F(PickingTest, AWirePressThatIsReleasedSelectsThePartTheWireNames) {
    KxCOMObject block = AddBlock(-500.0, 4000.0);
    // This property sets the words the button answers a press with, and they decide which
    // operation starts.
    block.SetProperty(kPickButtonWords, kPickWire);
    Press(Button(block));
    EXPECT_EQ(Flags(), kOpWirePress);
    // Made current, not selected: nothing is highlighted.
    EXPECT_EQ(m_doc->GetSelection(), block);
    Release(Button(block));
    // Released in place, the wire goes on as a link does after a click on a port: its end follows
    // the mouse.
    EXPECT_EQ(Flags(), quorui::kOpLinkEndFollowing);
    EXPECT_EQ(m_doc->GetSelection(), block);
    EXPECT_NE(Describe(block).find("button=down,up;"), std::string::npos) << Describe(block);
}

TEST_F(PickingTest, AWireDraggedFromItsPressMovesWithTheMouse) {
    KxCOMObject block = AddBlock(-500.0, 4000.0);
    block.SetProperty(kPickButtonWords, kPickWire);
    const QPoint button = Button(block);
    Press(button);
    Move(button + QPoint(0, 10), true);
    // The first move passes the threshold and adds the drag flag; the next one clears the
    // wire-press flag, and the log holds one move for the two sent.
    EXPECT_EQ(Flags(), quorui::kOpDragging | kOpWirePress);
    Move(button + QPoint(0, 20), true);
    EXPECT_EQ(Flags(), quorui::kOpDragging);
    EXPECT_NE(Describe(block).find("button=down,move;"), std::string::npos) << Describe(block);
}

TEST_F(PickingTest, WordsOfPartsThatSelectOrWarn) {
    KxCOMObject block = AddBlock(-500.0, 4000.0);
    block.SetProperty(kPickButtonWords, kPickWireSelect);
    Press(Button(block));
    EXPECT_EQ(Flags(), kOpWireSelect);
    Release(Button(block));
    EXPECT_EQ(Flags(), 0);

    // The same block and button with other words: the flag equals that of an ordinary moveable
    // part, and the cursor tells the caution apart.
    block.SetProperty(kPickButtonWords, kPickCaution);
    Press(Button(block));
    EXPECT_EQ(Flags(), kOpMoveablePart);
    EXPECT_EQ(m_cursors.back(), kCursorCautionPart);
    Release(Button(block));
    EXPECT_EQ(Flags(), 0);
}

} // namespace
