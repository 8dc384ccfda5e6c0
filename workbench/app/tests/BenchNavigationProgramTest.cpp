// Getting about the bench and setting equipment on it as a first user does, on the running program:
// a pan that keeps the grabbed point under the pointer, Zoom Region that frames the band drawn, the
// wheel zooming about the pointer, a Ctrl+drag that turns about the bench's top in the middle, stops
// short of the vertical and gives the mouse back in the mode it was in however that mode came, equipment
// moved by dragging it in Select mode while Move mode moves the camera, a drop on another equipment's place
// refused with a message, and a click on a switch in a close-up window that is not the active one.
#include "workbench/app/tests/BenchProgramFixture.h"

#include "testsupport/CircuitTestSupport.h"
#include "testsupport/EquipmentParts.h"
#include "testsupport/XWindowSupport.h"
#include "workbench/QuorIds.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/program/KxEquipmentBar.h"
#include "workbench/views/KxCamera.h"
#include "workbench/views/KxSelection.h"
#include "workbench/views/KxViewNavigation.h"
#include "workbench/views/QuorView.h"
#include "workbench/views/QuorViewDlg.h"

#include <QAction>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace benchtest::bench_navigation {
namespace {

// The gauge and the supply at the front of the top, the camera's spot in front of them.
constexpr double kRowY = 5900.0;
constexpr double kGaugeX = 300.0;
const KxPoint3D kSpot(300.0, 5950.0, 0.0, 1.0);
// A free part of the top, behind and right of the gauge.
const KxPoint3D kFreeSpot(600.0, 6100.0, 0.0, 1.0);

class BenchNavigation : public BenchProgram {
protected:
    BenchNavigation() : BenchProgram({"KxH411.so", "KxH453.so", "KxH459.so"}) {}

    void SetUpBench() {
        LookAtFront(kOverview, kOverviewDistance);
        m_table = PlaceTable(kTableSpot);
        m_gauge = PlaceOnTable(kGaugeCommand, m_table, kGaugeX, kRowY);
        ASSERT_TRUE(m_table.GetUnknown() && m_gauge.GetUnknown());
    }

    KxCamera& Camera() const { return View().GetCamera(); }
    // The world point the view finds under a window point: the surface picked there, else the floor.
    KxPoint3D Under(QPoint at) const {
        KxPoint3D out;
        View().GetDragPoint(out, POINT{at.x(), at.y()}, 0.0);
        return out;
    }
    static KxPoint3D Position(const KxCOMObject& component) {
        KxCOMObject asked = component;
        KxPoint3D position;
        asked.GetWorldPosition(position);
        return position;
    }
    // The supply's switch as its state record holds it, after the supply's and the switch's versions.
    static int32_t SwitchState(const KxCOMObject& supply) {
        KxCOMObject asked = supply;
        return circuittest::RecordValue(asked, 1);
    }
    // The part of the top a component covers, in the world: its footprint about its position,
    // for components standing square on an unturned table.
    static QRectF Covered(const KxCOMObject& component) {
        KxCOMObject asked = component;
        RECT4 footprint{0, 0, 0, 0};
        asked.GetFootprint(footprint);
        const KxPoint3D at = Position(component);
        const int turns = static_cast<int>(std::lround(asked.GetDisplayAngle() / 90.0)) & 3;
        double left = footprint.left, right = footprint.right, bottom = footprint.bottom, top = footprint.top;
        for (int i = 0; i < turns; ++i) {
            const double l = -top, r = -bottom, b = left, t = right;
            left = l, right = r, bottom = b, top = t;
        }
        return QRectF(QPointF(at.x + left, at.y + bottom), QPointF(at.x + right, at.y + top));
    }
    static bool Overlap(const QRectF& a, const QRectF& b) {
        return a.left() < b.right() - 0.5 && b.left() < a.right() - 0.5 && a.top() < b.bottom() - 0.5 &&
               b.top() < a.bottom() - 0.5;
    }

    KxCOMObject m_table;
    KxCOMObject m_gauge;
};

// Zoomed in over the top, as when a jack is to be reached, and from across the room: a 160-pixel drag
// in Pan mode takes the point pressed along with the pointer, and no further.
TEST_F(BenchNavigation, APanKeepsThePointPressedUnderThePointerNearOrFar) {
    SetUpBench();
    const double top = TableTop(m_table);
    struct Case {
        double distance, zoom;
    };
    const Case cases[] = {{260.0, 3.0}, {2600.0, 1.0}};
    ASSERT_TRUE(ChooseFromMenuBar(ID_PAN));
    for (const Case& c : cases) {
        const KxPoint3D target(kFreeSpot.x, kFreeSpot.y, top, 1.0);
        Look(KxPoint3D(target.x + 0.2 * c.distance, target.y - 0.6 * c.distance, top + 0.8 * c.distance, 1.0),
             target, c.zoom);
        const QPoint from = Project(target);
        KxSelection hit;
        ASSERT_TRUE(View().Pick(POINT{from.x(), from.y()}, hit) && hit.component == m_table)
            << "the top is not under the press";
        const KxPoint3D pressed = hit.hitPoint;
        const QPoint to = from + QPoint(160, -20);
        Drag(from, to);
        const QPoint now = Project(pressed);
        SCOPED_TRACE(testing::Message() << "distance " << c.distance << " zoom " << c.zoom);
        EXPECT_LE((now - to).manhattanLength(), 3)
            << "the point pressed shows at (" << now.x() << ", " << now.y() << ")";
        EXPECT_NEAR(Under(to).x, pressed.x, 0.02 * c.distance / c.zoom);
        EXPECT_NEAR(Under(to).y, pressed.y, 0.02 * c.distance / c.zoom);
    }
    Shoot("navigation-pan");
}

// Pressed on the back wall a little below the eye's level, where nothing stands and the floor's plane
// lies far beyond the wall, a drag of a dozen pixels in Pan mode swung the view half the room; the
// wall's point pressed now follows the pointer as any point does.
TEST_F(BenchNavigation, APanPressedOnTheBackWallKeepsTheWallPointUnderThePointer) {
    constexpr double kBackWall = 8000.0;
    ASSERT_TRUE(ChooseFromMenuBar(ID_PAN));
    for (const QPoint way : {QPoint(16, 0), QPoint(60, 0), QPoint(-16, 8)}) {
        Look(KxPoint3D(0.0, 2000.0, 1300.0, 1.0), KxPoint3D(0.0, 5000.0, 600.0, 1.0), 1.0);
        const KxPoint3D wall(0.0, kBackWall, 1150.0, 1.0);
        const QPoint from = Project(wall);
        ASSERT_TRUE(ViewWidget().rect().contains(from)) << "the wall's point does not show";
        ASSERT_FALSE(WorldAt(from)) << "something stands in front of the wall";
        const QPoint to = from + way;
        Drag(from, to);
        const QPoint now = Project(wall);
        SCOPED_TRACE(testing::Message() << "a drag by (" << way.x() << ", " << way.y() << ")");
        EXPECT_LE((now - to).manhattanLength(), 3)
            << "the wall's point shows at (" << now.x() << ", " << now.y() << ")";
    }
}

// A band drawn in Zoom Region mode frames the view: what it held fills the window, the box round its
// corners as they show then in the window's middle and its wider side (relative to the window's) from
// edge to edge. Bands much wider than high in the middle over the bench and the floor behind it, small
// up left, tall at the side, and drawn in a view turned steeply: each held near and far things.
TEST_F(BenchNavigation, ZoomRegionFramesTheBandDrawn) {
    SetUpBench();
    ASSERT_TRUE(ChooseFromMenuBar(ID_ZOOM_REGION));
    const QSize client = ViewWidget().size();
    const double w = client.width(), h = client.height();
    struct Case {
        const char* name;
        QRectF band; // shares of the window
        bool steep;
    };
    const Case cases[] = {
        {"wide, in the middle", QRectF(1.0 / 6, 0.45, 4.0 / 6, 0.1), false},
        {"small, top left", QRectF(0.3, 0.35, 0.15, 0.12), false},
        {"tall, right", QRectF(0.6, 0.3, 0.1, 0.5), false},
        {"turned steeply", QRectF(0.35, 0.45, 0.3, 0.25), true},
    };
    // The window's points are whole pixels: a corner lands within this share of the window.
    constexpr double kSlack = 0.01;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LookAtFront(kOverview, kOverviewDistance);
        if (c.steep) Camera().SetElevation(60.0);
        const QRect band(QPoint(int(c.band.left() * w), int(c.band.top() * h)),
                         QPoint(int(c.band.right() * w), int(c.band.bottom() * h)));
        std::vector<KxPoint3D> corners;
        for (const QPoint corner : {band.topLeft(), band.topRight(), band.bottomLeft(), band.bottomRight()})
            corners.push_back(Under(corner));
        Drag(band.topLeft(), band.bottomRight());
        double left = w, top = h, right = 0.0, bottom = 0.0;
        for (const KxPoint3D& corner : corners) {
            const QPointF at = Project(corner);
            left = std::min(left, at.x()), right = std::max(right, at.x());
            top = std::min(top, at.y()), bottom = std::max(bottom, at.y());
        }
        const QString spans = QString("the band spans (%1, %2) to (%3, %4) of %5 x %6")
                                  .arg(left)
                                  .arg(top)
                                  .arg(right)
                                  .arg(bottom)
                                  .arg(w)
                                  .arg(h);
        EXPECT_NEAR((left + right) / 2.0 / w, 0.5, kSlack) << spans.toStdString();
        EXPECT_NEAR((top + bottom) / 2.0 / h, 0.5, kSlack) << spans.toStdString();
        EXPECT_NEAR(std::max((right - left) / w, (bottom - top) / h), 1.0, 2.0 * kSlack)
            << spans.toStdString();
        Shoot(std::string("navigation-zoom-region-") + c.name);
    }
}

// A band of a few pixels drawn over the bench's top in Zoom Region mode, as a click's shake draws
// one, is a click: the view stays as it was, rather than filling the window with the top's colour.
TEST_F(BenchNavigation, ZoomRegionOverAFewPixelsIsAClick) {
    SetUpBench();
    ASSERT_TRUE(ChooseFromMenuBar(ID_ZOOM_REGION));
    const QPoint onTop = Project(KxPoint3D(kFreeSpot.x, kFreeSpot.y, TableTop(m_table), 1.0));
    for (const QPoint shake : {QPoint(4, 3), QPoint(-6, 2), QPoint(9, 9)}) {
        SCOPED_TRACE(testing::Message() << shake.x() << " x " << shake.y());
        LookAtFront(kOverview, kOverviewDistance);
        const KxCamera before = Camera();
        ServerDrag(onTop, onTop + shake, 3);
        EXPECT_NEAR(Camera().GetZoom(), before.GetZoom(), 1e-9);
        EXPECT_NEAR(Camera().GetAzimuth(), before.GetAzimuth(), 1e-9);
        EXPECT_NEAR(Camera().GetElevation(), before.GetElevation(), 1e-9);
    }
    ASSERT_TRUE(ChooseFromMenuBar(ID_SELECT));
}

// The wheel rolled forward over a point off the view's centre magnifies the view about that point:
// what was under the pointer stays under it, wherever the pointer is.
TEST_F(BenchNavigation, TheWheelZoomsAboutThePointUnderThePointer) {
    SetUpBench();
    const QSize client = ViewWidget().size();
    for (const QPoint at :
         {Project(Position(m_gauge)) + QPoint(-30, 0), QPoint(client.width() / 5, client.height() * 3 / 4),
          QPoint(client.width() * 4 / 5, client.height() / 5)}) {
        const KxPoint3D under = Under(at);
        PointerTo(ViewWidget(), at);
        const double zoom = Camera().GetZoom();
        apptest::Output("xdotool click 4");
        ASSERT_TRUE(WaitFor([&] { return Camera().GetZoom() > zoom; })) << "the wheel did not zoom";
        const QPoint now = Project(under);
        EXPECT_LE((now - at).manhattanLength(), 3) << "the point under (" << at.x() << ", " << at.y()
                                                   << ") moved to (" << now.x() << ", " << now.y() << ")";
    }
}

// Equipment moves by a drag on its body in Select mode; in Move mode the same drag moves the camera
// nearer and leaves the equipment where it stands.
TEST_F(BenchNavigation, EquipmentMovesBySelectDragsWhileMoveModeMovesTheCamera) {
    SetUpBench();
    const KxCOMObject supply = PlaceOnTable(kSupplyCommand, m_table, kGaugeX + 250.0, kRowY + 100.0);
    ASSERT_TRUE(supply.GetUnknown());
    const double top = TableTop(m_table);
    Look(KxPoint3D(kSpot.x + 150.0, kSpot.y - 700.0, top + 900.0, 1.0),
         KxPoint3D(kSpot.x + 100.0, kSpot.y, top, 1.0), 1.0);
    for (const KxCOMObject& moved : {m_gauge, supply}) {
        const KxPoint3D before = Position(moved);
        const auto body = FindNear(moved, {}, Project(before.Plus(KxPoint3D(0.0, 0.0, 20.0, 0.0))), 30);
        ASSERT_TRUE(body) << "the body does not show";
        ASSERT_TRUE(ChooseFromMenuBar(ID_MOVE));
        const double distance = Camera().GetDistance();
        Drag(*body, *body + QPoint(0, -40));
        EXPECT_LT(Camera().GetDistance(), distance) << "Move mode brings the camera nearer";
        EXPECT_NEAR(Position(moved).x, before.x, 1e-6);
        EXPECT_NEAR(Position(moved).y, before.y, 1e-6);
        Camera().SetDistance(distance);
        ViewWidget().repaint();

        ASSERT_TRUE(ChooseFromMenuBar(ID_SELECT));
        const QPoint to = Project(before.Plus(KxPoint3D(0.0, -150.0, 20.0, 0.0)));
        Drag(*body, to);
        EXPECT_EQ(Document().GetOperationFlags(), 0);
        EXPECT_NEAR(Position(moved).y, before.y - 150.0, 30.0) << "the drag moved it forward";
        KxCOMObject parent;
        KxCOMObject(moved).GetParent(parent);
        EXPECT_EQ(parent, m_table) << "it still stands on the table";
    }
    EXPECT_FALSE(Overlap(Covered(m_gauge), Covered(supply)));
}

// The supply dropped where its footprint would cover the gauge's is refused with a message, and keeps
// following the mouse; dropped beside the gauge, it stands there without overlapping it. Dragged onto
// the gauge later, it goes back where it stood.
TEST_F(BenchNavigation, ADropOnAnotherEquipmentsPlaceIsRefusedWithAMessage) {
    SetUpBench();
    const double top = TableTop(m_table);
    const size_t before = Document().GetComponents().size();
    ASSERT_TRUE(ChooseFromMenuBar(kSupplyCommand));
    ASSERT_EQ(Document().GetOperationFlags(), quorui::kOpPlacing);
    const KxCOMObject supply = Document().GetComponents().back();
    // Right of the gauge on the top, near enough for the supply's footprint to cover the gauge's.
    const QPoint onGauge = Project(KxPoint3D(kGaugeX + 100.0, kRowY, top, 1.0));
    std::string told;
    WhenModal([&](QWidget& modal) {
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) told = box->text().toStdString();
        QTest::keyClick(&modal, Qt::Key_Return);
    });
    Glide(onGauge + QPoint(40, 30), onGauge);
    Click(onGauge);
    ASSERT_TRUE(WaitFor([&] { return !told.empty(); })) << "no message told why";
    EXPECT_NE(told.find("no room"), std::string::npos) << told;
    EXPECT_EQ(Document().GetOperationFlags(), quorui::kOpPlacing) << "the supply no longer follows the mouse";
    EXPECT_EQ(Document().GetSelection(), supply);

    const QPoint beside = Project(KxPoint3D(kGaugeX + 200.0, kRowY, top, 1.0));
    Glide(onGauge, beside);
    Click(beside);
    EXPECT_EQ(Document().GetOperationFlags(), 0);
    EXPECT_EQ(Document().GetComponents().size(), before);
    KxCOMObject parent;
    KxCOMObject(supply).GetParent(parent);
    ASSERT_EQ(parent, m_table) << "it stands on the table";
    EXPECT_FALSE(Overlap(Covered(m_gauge), Covered(supply)));
    Shoot("navigation-beside");

    // Dragged back onto the gauge: refused, and it stands where it stood.
    const KxPoint3D stood = Position(supply);
    const auto body = FindNear(supply, {}, Project(stood.Plus(KxPoint3D(0.0, 0.0, 20.0, 0.0))), 30);
    ASSERT_TRUE(body) << "the supply's body does not show";
    told.clear();
    WhenModal([&](QWidget& modal) {
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) told = box->text().toStdString();
        QTest::keyClick(&modal, Qt::Key_Return);
    });
    Drag(*body, onGauge);
    ASSERT_TRUE(WaitFor([&] { return !told.empty(); })) << "no message told why";
    EXPECT_EQ(Document().GetOperationFlags(), 0);
    EXPECT_NEAR(Position(supply).x, stood.x, 1e-6);
    EXPECT_NEAR(Position(supply).y, stood.y, 1e-6);
    EXPECT_FALSE(Overlap(Covered(m_gauge), Covered(supply)));
}

// A piece put down where nothing takes it says where it goes and keeps following the mouse: the supply
// on the floor in front of the bench goes on a bench's top, a second work bench on the first one's top
// goes on the floor.
TEST_F(BenchNavigation, APieceDroppedWhereItCannotStandSaysWhereItGoes) {
    SetUpBench();
    const double top = TableTop(m_table);
    const size_t before = Document().GetComponents().size();
    std::string told;
    const auto answer = [&] {
        told.clear();
        WhenModal([&](QWidget& modal) {
            if (auto* box = qobject_cast<QMessageBox*>(&modal)) told = box->text().toStdString();
            QTest::keyClick(&modal, Qt::Key_Return);
        });
    };

    ASSERT_TRUE(ChooseFromMenuBar(kSupplyCommand));
    const KxCOMObject supply = Document().GetComponents().back();
    // Low in the window's corner the view shows only the floor.
    const QPoint floor(40, ViewWidget().height() - 40);
    ASSERT_FALSE(WorldAt(floor)) << "the corner shows equipment";
    answer();
    Glide(floor + QPoint(40, 30), floor);
    Click(floor);
    ASSERT_TRUE(WaitFor([&] { return !told.empty(); })) << "no message told why";
    EXPECT_NE(told.find("top of a work bench"), std::string::npos) << told;
    EXPECT_EQ(Document().GetOperationFlags(), quorui::kOpPlacing) << "the supply no longer follows the mouse";
    const QPoint free = Project(KxPoint3D(kGaugeX + 250.0, kRowY, top, 1.0));
    Glide(floor, free);
    Click(free);
    EXPECT_EQ(Document().GetOperationFlags(), 0);
    KxCOMObject parent;
    KxCOMObject(supply).GetParent(parent);
    EXPECT_EQ(parent, m_table) << "the supply stands on the table";

    ASSERT_TRUE(ChooseFromMenuBar(kWorkBenchCommand));
    const QPoint onTop = Project(KxPoint3D(kFreeSpot.x, kFreeSpot.y, top, 1.0));
    answer();
    Glide(free, onTop);
    Click(onTop);
    ASSERT_TRUE(WaitFor([&] { return !told.empty(); })) << "no message told why";
    EXPECT_NE(told.find("stands on the floor"), std::string::npos) << told;
    EXPECT_EQ(Document().GetOperationFlags(), quorui::kOpPlacing);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Document().GetOperationFlags(), 0);
    EXPECT_EQ(Document().GetComponents().size(), before) << "the second bench went with Esc";
}

// Led over the gauge's place, the supply shows in the colour of a taken place before any drop; beside
// it, it shows as ever. Dropped beside it, close enough that a quarter turn would lay it across the
// gauge's place, a turn in Rotate mode shows it turned there in that colour while the mouse is held,
// and on release is refused with a message, and it stands as it stood.
TEST_F(BenchNavigation, ATakenPlaceShowsBeforeTheDropAndATurnOntoItIsRefused) {
    SetUpBench();
    const double top = TableTop(m_table);
    const auto takenAround = [&](QPoint at) { return TakenPixels(Around(at, 90)); };
    ASSERT_TRUE(ChooseFromMenuBar(kSupplyCommand));
    const KxCOMObject supply = Document().GetComponents().back();
    const QPoint onGauge = Project(KxPoint3D(kGaugeX + 100.0, kRowY, top, 1.0));
    Glide(onGauge + QPoint(40, 30), onGauge);
    ViewWidget().repaint();
    const int overGauge = takenAround(onGauge);
    Shoot("navigation-taken-place");
    const QPoint beside = Project(KxPoint3D(kGaugeX + 150.0, kRowY, top, 1.0));
    Glide(onGauge, beside);
    ViewWidget().repaint();
    const int overFree = takenAround(beside);
    Shoot("navigation-free-place");
    EXPECT_GT(overGauge, 100) << "over the gauge's place the supply shows nothing of a taken place";
    EXPECT_LT(overFree * 10, overGauge) << "beside the gauge the supply still shows the place taken";
    Click(beside);
    ASSERT_EQ(Document().GetOperationFlags(), 0) << "the drop beside the gauge was not taken";
    KxCOMObject parent;
    KxCOMObject(supply).GetParent(parent);
    ASSERT_EQ(parent, m_table);
    // The supply (120 x 220 mm) turned a quarter would cover the gauge's place.
    const QRectF stood = Covered(supply);
    ASSERT_FALSE(Overlap(Covered(m_gauge), stood));
    const QPointF middle = stood.center();
    const QRectF turned(middle.x() - stood.height() / 2, middle.y() - stood.width() / 2, stood.height(),
                        stood.width());
    ASSERT_TRUE(Overlap(Covered(m_gauge), turned)) << "turned, it would still stand free: no test";

    const KxPoint3D before = Position(supply);
    const double angle = KxCOMObject(supply).GetDisplayAngle();
    const auto held = HoldQuarterTurn(supply);
    ASSERT_TRUE(held);
    // The turn's end tells why it was refused.
    std::string told;
    WhenModal([&](QWidget& modal) {
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) told = box->text().toStdString();
        QTest::keyClick(&modal, Qt::Key_Return);
    });
    const QPoint centre = Project(before);
    const int whileTurned = takenAround(centre);
    const double turnedAngle = KxCOMObject(supply).GetDisplayAngle();
    Shoot("navigation-turn-onto-taken-place");
    EXPECT_NEAR(std::fabs(std::remainder(turnedAngle - angle, 180.0)), 90.0, 1e-3)
        << "while the mouse is held the supply does not show the quarter turn: " << turnedAngle;
    EXPECT_GT(whileTurned, 100) << "turned onto the gauge's place the supply shows nothing of a taken place";
    Release(*held);
    ASSERT_TRUE(WaitFor([&] { return !told.empty(); })) << "no message told why";
    EXPECT_NE(told.find("no room to turn"), std::string::npos) << told;
    EXPECT_NEAR(KxCOMObject(supply).GetDisplayAngle(), angle, 1e-3)
        << "the supply turned onto the gauge's place";
    EXPECT_NEAR(Position(supply).x, before.x, 1e-6);
    EXPECT_NEAR(Position(supply).y, before.y, 1e-6);
    EXPECT_FALSE(Overlap(Covered(m_gauge), Covered(supply)));
    EXPECT_EQ(Frame().GetMode(), KX_MODE_SELECT);
    ViewWidget().repaint();
    EXPECT_LT(takenAround(centre) * 10, whileTurned)
        << "back where it stood the supply still shows the place taken";
    Shoot("navigation-turn-refused");
}

// However the mouse's mode was reached (a toolbar button, the menu, Esc, the end of a placing or of a
// turn), a Ctrl+drag on the floor turns the camera and then gives the mouse back in the mode the toolbar
// showed when the drag began: the toolbar shows it again, and Undo and the Equipment List are as that
// mode leaves them (both unusable while nodes are highlighted). Each path starts from another mode
// chosen on the toolbar, which the drag must not bring back.
TEST_F(BenchNavigation, ACtrlDragGivesBackTheModeTheToolbarShowed) {
    SetUpBench();
    auto* bar = dynamic_cast<KxComponentsListDlg*>(Frame().GetLinks().GetEquipmentBar());
    ASSERT_NE(bar, nullptr) << "no Equipment List";
    const QTreeWidget& list = *bar->GetTree();
    QAction* undo = ToolBarAction(ID_EDIT_UNDO);
    ASSERT_NE(undo, nullptr);
    const UINT modeButtons[] = {ID_SELECT,          ID_PAN,      ID_MOVE, ID_CAMERA, ID_ZOOM, ID_ZOOM_REGION,
                                ID_HIGHLIGHT_NODES, ID_SET_COLOR};
    const auto shown = [&]() -> UINT {
        UINT checked = 0;
        for (const UINT id : modeButtons)
            if (const QAction* button = ToolBarAction(id); button && button->isChecked())
                checked = checked ? UINT(-1) : id;
        return checked;
    };
    const auto gaugeBody = [&] {
        return FindNear(m_gauge, {}, Project(Position(m_gauge).Plus(KxPoint3D(0.0, 0.0, 20.0, 0.0))), 30);
    };

    struct Case {
        const char* way;
        std::function<void()> reach;
        int mode;
        UINT button;
    };
    const Case cases[] = {
        {"the toolbar",
         [&] {
             ASSERT_TRUE(ClickToolBar(ID_HIGHLIGHT_NODES));
             ASSERT_TRUE(ClickToolBar(ID_SELECT));
         },
         KX_MODE_SELECT, ID_SELECT},
        {"Esc",
         [&] {
             ASSERT_TRUE(ClickToolBar(ID_HIGHLIGHT_NODES));
             FocusView();
             ASSERT_TRUE(TypeInto(std::to_string(Frame().winId()), {"Escape"}));
             ASSERT_TRUE(WaitFor([&] { return Frame().GetMode() == KX_MODE_SELECT; })) << "Esc left the mode";
         },
         KX_MODE_SELECT, ID_SELECT},
        {"the menu",
         [&] {
             ASSERT_TRUE(ClickToolBar(ID_HIGHLIGHT_NODES));
             ASSERT_TRUE(ChooseFromMenuBar(ID_ZOOM));
         },
         KX_MODE_ZOOM, ID_ZOOM},
        {"the menu, to Highlight Nodes",
         [&] {
             ASSERT_TRUE(ClickToolBar(ID_ZOOM));
             ASSERT_TRUE(ChooseFromMenuBar(ID_HIGHLIGHT_NODES));
         },
         KX_MODE_HIGHLIGHT_NODES, ID_HIGHLIGHT_NODES},
        {"the end of a placing",
         [&] {
             ASSERT_TRUE(ClickToolBar(ID_ZOOM));
             ASSERT_TRUE(PlaceOnTable(kSupplyCommand, m_table, kFreeSpot.x, kFreeSpot.y).GetUnknown());
         },
         KX_MODE_SELECT, ID_SELECT},
        {"the end of a turn",
         [&] {
             ASSERT_TRUE(ClickToolBar(ID_ZOOM));
             const auto body = gaugeBody();
             ASSERT_TRUE(body) << "the gauge's body does not show";
             ASSERT_TRUE(ChooseFromContextMenu(*body, ID_COMPONENT_ROTATE));
             ASSERT_EQ(Frame().GetMode(), KX_MODE_ROTATE);
             // A quarter of the way round the gauge.
             const QPoint centre = Project(Position(m_gauge));
             ServerDrag(centre + QPoint(90, 0), centre + QPoint(0, -90), 12);
         },
         KX_MODE_SELECT, ID_SELECT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        LookAtFront(kOverview, kOverviewDistance);
        ASSERT_NO_FATAL_FAILURE(c.reach());
        ASSERT_EQ(Frame().GetMode(), c.mode);
        ASSERT_TRUE(WaitFor([&] { return shown() == c.button; })) << "the toolbar shows " << shown();
        const bool usable = c.mode != KX_MODE_HIGHLIGHT_NODES;
        const auto asBefore = [&] {
            return Frame().GetMode() == c.mode && shown() == c.button && undo->isEnabled() == usable &&
                   list.isEnabled() == usable;
        };
        ASSERT_TRUE(WaitFor(asBefore)) << "Undo " << undo->isEnabled() << ", list " << list.isEnabled();

        // Low in the window's corner the view shows only the floor.
        const QPoint floor(40, ViewWidget().height() - 40);
        ASSERT_FALSE(WorldAt(floor)) << "the corner shows equipment";
        const double azimuth = Camera().GetAzimuth();
        ServerDrag(floor, floor + QPoint(80, -10), 8, Qt::ControlModifier);
        EXPECT_NE(Camera().GetAzimuth(), azimuth) << "the Ctrl+drag did not turn the camera";
        EXPECT_EQ(Frame().GetMode(), c.mode) << "the mouse came back in another mode";
        EXPECT_TRUE(WaitFor(asBefore) && KeepsShowing(asBefore))
            << "mode " << Frame().GetMode() << ", the toolbar shows " << shown() << ", Undo "
            << undo->isEnabled() << ", list " << list.isEnabled();
    }
    Shoot("navigation-ctrl-drag");
}

// A Ctrl+drag across and up turns the view about the spot of the bench's top in its middle, which
// stays there though the camera's target lies far behind the bench; a Ctrl+drag of 700 pixels down
// tilts it until just short of looking straight down, and one back up twice as far stops with the eye
// above the bench's top, the spot in sight: the room never turns over, and the bench is never seen
// from below.
TEST_F(BenchNavigation, ACtrlDragTurnsAboutTheBenchTopInTheMiddleAndStopsShortOfTheVertical) {
    SetUpBench();
    const KxPoint3D onTop(kTableSpot.x, kTableSpot.y, TableTop(m_table), 1.0);
    const KxPoint3D eye(onTop.x + 300.0, onTop.y - 2200.0, onTop.z + 900.0, 1.0);
    Look(eye, onTop.Plus(onTop.Minus(eye).Scaled(0.8)), 1.0);
    const QSize client = ViewWidget().size();
    const QPoint middle(client.width() / 2, client.height() / 2);
    const KxPoint3D spot = Under(middle);
    ASSERT_NEAR(spot.z, onTop.z, 1.0) << "the middle of the view does not show the bench's top";
    // Low in the window's corner the view shows only the floor.
    const QPoint floor(40, client.height() - 40);
    ASSERT_FALSE(WorldAt(floor)) << "the corner shows equipment";
    for (const QPoint drag : {QPoint(120, 0), QPoint(0, -60)}) {
        ServerDrag(floor, floor + drag, 8, Qt::ControlModifier);
        const QPoint shown = Project(spot);
        EXPECT_LE((shown - middle).manhattanLength(), 4)
            << "after a turn by (" << drag.x() << ", " << drag.y() << ") the spot shows at (" << shown.x()
            << ", " << shown.y() << ")";
    }
    const QPoint high(client.width() / 2, 20);
    ServerDrag(high, high + QPoint(0, 700), 14, Qt::ControlModifier);
    EXPECT_NEAR(Camera().GetElevation(), KxViewNavigation::kMaxElevation, 1e-6);
    Shoot("navigation-tilted-down");
    ServerDrag(high + QPoint(0, 700), high, 14, Qt::ControlModifier);
    ServerDrag(high + QPoint(0, 700), high, 14, Qt::ControlModifier);
    EXPECT_GT(Camera().GetEye().z, spot.z) << "the eye went below the bench's top";
    EXPECT_TRUE(ViewWidget().rect().contains(Project(spot))) << "the bench's top is out of sight";
}

// From the default view, a turn upwards by Ctrl+drag or in Camera mode, short or long, leaves the eye
// above the bench's top, with the top and the equipment on it in the window: a drag of 200 pixels up
// once took the eye below the top, one of 400 below the floor, looking up at the bench's legs.
TEST_F(BenchNavigation, ATurnUpFromTheDefaultViewKeepsTheEyeAboveTheBenchTop) {
    SetUpBench();
    const double top = TableTop(m_table);
    const QRect window = ViewWidget().rect();
    const QPoint low(window.width() / 2, window.height() - 40);
    for (const bool cameraMode : {false, true})
        for (const int up : {200, 400, 900}) {
            SCOPED_TRACE(testing::Message() << up << " pixels up" << (cameraMode ? " in Camera mode" : ""));
            ASSERT_TRUE(ChooseFromMenuBar(cameraMode ? ID_CAMERA : ID_SELECT));
            ASSERT_TRUE(ClickToolBar(ID_DEFAULT_VIEW));
            // A drag longer than the window is made of several.
            for (int left = up; left > 0; left -= low.y())
                ServerDrag(low, low - QPoint(0, std::min(left, low.y())), 12,
                           cameraMode ? Qt::KeyboardModifiers{} : Qt::ControlModifier);
            EXPECT_GT(Camera().GetEye().z, top) << "the eye stands at " << Camera().GetEye().z;
            for (const KxCOMObject& shown : {m_table, m_gauge}) {
                const KxPoint3D at = Position(shown);
                EXPECT_TRUE(window.contains(Project(KxPoint3D(at.x, at.y, top, 1.0))))
                    << shown.GetName() << " is out of sight";
            }
            Shoot("navigation-turned-up-" + std::to_string(up) + (cameraMode ? "-camera" : ""));
        }
    ASSERT_TRUE(ChooseFromMenuBar(ID_SELECT));
}

// Ctrl+wheel moves the eye along the view from the default view: rolled nearer far enough to reach
// the table it looks at, the eye stops over the table's top instead of passing into the table; rolled
// further eighty notches, it stops inside the room instead of leaving through its walls. Each notch
// reaches the program through the X server, as the user's wheel does.
TEST_F(BenchNavigation, CtrlWheelKeepsTheEyeInsideTheRoomAndOutOfTheBench) {
    // Right under the default view's line of sight, where the eye's way crosses its top.
    const KxPoint3D spot(0.0, 4600.0, 0.0, 1.0);
    LookAtFront(spot, kOverviewDistance);
    const KxCOMObject table = PlaceTable(spot);
    ASSERT_TRUE(table.GetUnknown());
    const double top = TableTop(table);
    const QRectF covered = Covered(table);
    ASSERT_TRUE(ClickToolBar(ID_DEFAULT_VIEW));
    const QSize client = ViewWidget().size();
    PointerTo(ViewWidget(), QPoint(client.width() / 2, client.height() / 2));
    PaintWatch painted(&ViewWidget());
    // One notch at a time, each taken once the view has drawn what it did.
    const auto roll = [&](int notches, const char* button) {
        for (int i = 0; i < notches; ++i) {
            painted.Reset();
            apptest::Output(std::string("xdotool keydown ctrl click ") + button + " keyup ctrl");
            ASSERT_TRUE(WaitFor([&] { return painted.Count() > 0; })) << "notch " << i << " drew nothing";
        }
    };
    const auto describe = [&] {
        const KxPoint3D eye = Camera().GetEye();
        return testing::Message() << "the eye stands at (" << eye.x << ", " << eye.y << ", " << eye.z << ")";
    };
    ASSERT_NO_FATAL_FAILURE(roll(24, "4"));
    const KxPoint3D near = Camera().GetEye();
    EXPECT_TRUE(!covered.contains(QPointF(near.x, near.y)) || near.z > top) << describe() << ", in the table";
    EXPECT_LT(near.Minus(KxPoint3D(0.0, 2000.0, 1300.0, 1.0)).Length(), 3000.0) << "the wheel moved nothing";
    Shoot("navigation-wheel-nearer");
    ASSERT_NO_FATAL_FAILURE(roll(80, "5"));
    const KxPoint3D far = Camera().GetEye();
    EXPECT_TRUE(far.x > -2500.0 && far.x < 2500.0 && far.y > 0.0 && far.y < 8000.0 && far.z > 0.0 &&
                far.z < 2400.0)
        << describe() << ", outside the room";
    EXPECT_LT(far.y, near.y - 1000.0) << "the wheel moved nothing";
    Shoot("navigation-wheel-further");
}

// Tilted by a Ctrl+drag until it looks nearly straight down, its eye against the ceiling, the view
// still answers every camera move the help names: the wheel off the middle magnifies it, a Pan-mode
// drag slides it either way; a move the room or the lens refuses (Ctrl+wheel further back, a Zoom
// drag wider than the widest lens) says why on the status bar. A Zoom Region drawn low in a corner
// frames what it drew and keeps the view's heading and tilt: it once swung the heading by 120 degrees.
TEST_F(BenchNavigation, LookingStraightDownEveryCameraMoveDoesSomethingOrSaysWhyNot) {
    SetUpBench();
    const QSize client = ViewWidget().size();
    const QPoint high(client.width() / 2, 20);
    ServerDrag(high, high + QPoint(0, 700), 14, Qt::ControlModifier);
    ASSERT_NEAR(Camera().GetElevation(), KxViewNavigation::kMaxElevation, 1e-6);
    const QPoint middle(client.width() / 2, client.height() / 2);
    const auto moved = [&](const KxCamera& before) {
        return Camera().GetEye().Minus(before.GetEye()).Length() > 1e-3 ||
               Camera().GetTarget().Minus(before.GetTarget()).Length() > 1e-3 ||
               Camera().GetZoom() != before.GetZoom();
    };
    const auto status = [&] { return Frame().statusBar()->currentMessage().toStdString(); };

    KxCamera before = Camera();
    PointerTo(ViewWidget(), middle);
    apptest::Output("xdotool keydown ctrl click 5 keyup ctrl");
    EXPECT_TRUE(WaitFor([&] { return status().find("goes no further") != std::string::npos; }))
        << "Ctrl+wheel back against the ceiling, the status bar says \"" << status() << "\"";
    EXPECT_FALSE(moved(before));

    PointerTo(ViewWidget(), QPoint(client.width() / 4, client.height() / 4));
    apptest::Output("xdotool click 4");
    EXPECT_TRUE(WaitFor([&] { return Camera().GetZoom() > before.GetZoom(); })) << "the wheel did not zoom";
    apptest::Output("xdotool click 5");
    ASSERT_TRUE(WaitFor([&] { return Camera().GetZoom() == 1.0; }));

    ASSERT_TRUE(ChooseFromMenuBar(ID_PAN));
    for (const QPoint way : {QPoint(0, -100), QPoint(0, 100)}) {
        before = Camera();
        ServerDrag(middle, middle + way, 8);
        EXPECT_TRUE(moved(before)) << "a Pan drag by " << way.y() << " moved nothing";
    }


    ASSERT_TRUE(ChooseFromMenuBar(ID_ZOOM));
    ServerDrag(middle, middle + QPoint(0, 100), 8);
    EXPECT_NE(status().find("as wide as the lens goes"), std::string::npos)
        << "a Zoom drag wider at the widest lens, the status bar says \"" << status() << "\"";
    ServerDrag(middle, middle - QPoint(0, 30), 8);
    EXPECT_GT(Camera().GetZoom(), 1.0);
    EXPECT_EQ(status(), "") << "the next move that does something takes the words away";
    ServerDrag(middle - QPoint(0, 30), middle, 8);

    ASSERT_TRUE(ChooseFromMenuBar(ID_ZOOM_REGION));
    before = Camera();
    const QRect band(QPoint(40, client.height() - 200), QPoint(240, client.height() - 60));
    const KxPoint3D drawn = Under(band.center());
    ServerDrag(band.topLeft(), band.bottomRight(), 8);
    EXPECT_GT(Camera().GetZoom(), 3.0) << "the band was not framed";
    EXPECT_NEAR(std::remainder(Camera().GetAzimuth() - before.GetAzimuth(), 360.0), 0.0, 1e-6) << "turned";
    EXPECT_NEAR(Camera().GetElevation(), before.GetElevation(), 1e-6) << "tilted";
    const QPoint shown = Project(drawn);
    EXPECT_LE((shown - middle).manhattanLength(), 6)
        << "the band's middle shows at (" << shown.x() << ", " << shown.y() << ")";
    Shoot("navigation-top-down-region");
    ASSERT_TRUE(ChooseFromMenuBar(ID_SELECT));
}

// With the bench's window active, one click on the supply's switch in its close-up window turns the
// supply on: the click that activates the close-up works the switch too.
TEST_F(BenchNavigation, AClickInACloseUpThatIsNotActiveWorksTheSwitch) {
    SetUpBench();
    const KxCOMObject supply = PlaceOnTable(kSupplyCommand, m_table, kGaugeX + 250.0, kRowY);
    ASSERT_TRUE(supply.GetUnknown());
    QuorView& bench = View();
    const KxPoint3D base = Position(supply);
    const auto body = FindNear(supply, {}, Project(base.Plus(KxPoint3D(0.0, -60.0, 30.0, 0.0))), 40);
    ASSERT_TRUE(body) << "the supply's body does not show";
    ASSERT_TRUE(ChooseFromContextMenu(*body, ID_COMPONENT_CLOSE_UP));
    QuorView& closeUp = View();
    ASSERT_NE(&closeUp, &bench) << "no close-up window became active";
    // The two windows side by side, the bench's made the active one again, as a click on it does.
    QMdiArea* area = Frame().GetMdiArea();
    QMdiSubWindow* benchFrame = nullptr;
    QMdiSubWindow* closeUpFrame = nullptr;
    for (QMdiSubWindow* window : area->subWindowList()) {
        if (window->isAncestorOf(&bench)) benchFrame = window;
        if (window->isAncestorOf(&closeUp)) closeUpFrame = window;
    }
    ASSERT_TRUE(benchFrame && closeUpFrame);
    const QSize space = area->viewport()->size();
    benchFrame->showNormal();
    benchFrame->setGeometry(0, 0, space.width() / 2, space.height());
    closeUpFrame->showNormal();
    closeUpFrame->setGeometry(space.width() / 2, 0, space.width() / 2, space.height() * 2 / 3);
    closeUp.repaint();
    const auto rocker = PartNear(supply, electrical::kPowerSwitch, kSupplySwitchTop);
    ASSERT_TRUE(rocker) << "the switch does not show in the close-up";
    const QPoint onSwitch = closeUp.mapToGlobal(*rocker);
    // One click through the X server, as the user's mouse makes it, on the switch of the close-up
    // that is not the active window: the close-up becomes the active one and the switch turns over.
    const auto clickSwitch = [&](const char* what) {
        const int32_t before = SwitchState(supply);
        PointerTo(closeUp, *rocker);
        ASSERT_EQ(QCursor::pos(), onSwitch);
        apptest::Output("xdotool click 1");
        EXPECT_TRUE(WaitFor([&] { return SwitchState(supply) != before; }))
            << "the click only activated the close-up (" << what << ")";
        EXPECT_TRUE(WaitFor([&] { return &View() == &closeUp && closeUp.hasFocus(); }))
            << "the close-up did not become active (" << what << ")";
    };

    // The bench's window the active one of the main window, as a click on it makes it.
    area->setActiveSubWindow(benchFrame);
    bench.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return &View() == &bench && bench.hasFocus(); }, quortest::kWaitMs));
    clickSwitch("the bench's window active");

    // The gauge's meter window the active window of the program.
    area->setActiveSubWindow(benchFrame);
    ASSERT_TRUE(QTest::qWaitFor([&] { return &View() == &bench; }, quortest::kWaitMs));
    bench.repaint();
    const auto gauge =
        FindNear(m_gauge, {}, Project(Position(m_gauge).Plus(KxPoint3D(0.0, 0.0, 30.0, 0.0))), 40);
    ASSERT_TRUE(gauge) << "the gauge does not show";
    QuorViewDlg* meter = OpenMeterView(*gauge, m_gauge);
    ASSERT_NE(meter, nullptr) << "no meter window came";
    // It opens at the work area's right side, over the close-up set there: the user moves it off.
    meter->move(area->mapToGlobal(QPoint(0, space.height() - meter->frameGeometry().height())));
    ASSERT_FALSE(meter->frameGeometry().intersects(
        QRect(closeUpFrame->mapToGlobal(QPoint(0, 0)), closeUpFrame->size())));
    ASSERT_TRUE(Activate(*meter->window()));
    ASSERT_FALSE(closeUp.hasFocus());
    clickSwitch("a meter window active");
    Shoot("navigation-close-up");
}

} // namespace
} // namespace benchtest::bench_navigation
