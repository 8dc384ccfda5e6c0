// A piece that follows the mouse, on the running program with the pointer and its button driven
// through the X server as a user's mouse drives them: held near an edge of the view it scrolls the
// bench at a walking pace and within the room, and stops once the pointer is back inside; after a
// refused drop whose message the user clicks away, it follows the pointer again and the next click
// drops it where it shows.
#include "workbench/app/tests/BenchProgramFixture.h"

#include "framework/app/KxWindow.h"
#include "testsupport/XWindowSupport.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/views/KxCamera.h"
#include "workbench/views/KxViewNavigation.h"
#include "workbench/views/QuorView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <string>

namespace benchtest {
namespace {

// The gauge at the front of the top, and the supply dropped right of it.
constexpr double kRowY = 5900.0;
constexpr double kGaugeX = 300.0;
// How long the pointer is held at an edge, milliseconds.
constexpr int kHoldMs = 2000;
// The camera's slide for one step of the scrolling: 10 pixels at its pan scale.
constexpr double kScrollStep = 10.0 * KxViewNavigation::kScrollUnitsPerPixel;

class BenchFollowing : public BenchProgram {
protected:
    BenchFollowing() : BenchProgram({"KxH411.so", "KxH453.so", "KxH459.so"}) {}

    void SetUpBench() {
        // The main window as wide as the screen, as the user's maximised one: the pointer reaches
        // every edge of the view.
        QWidget& main = *KxGetMainWnd();
        const QRect screen = main.screen()->geometry();
        main.setGeometry(QRect(screen.topLeft(), QSize(screen.width(), std::min(950, screen.height()))));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return screen.contains(QRect(ViewWidget().mapToGlobal(QPoint(0, 0)), ViewWidget().size()));
            },
            5000))
            << "the view does not fit on the screen";
        LookAtFront(kOverview, kOverviewDistance);
        m_table = PlaceTable(kTableSpot);
        ASSERT_TRUE(m_table.GetUnknown());
    }

    KxCamera& Camera() const { return View().GetCamera(); }
    static KxPoint3D Position(const KxCOMObject& component) {
        KxCOMObject asked = component;
        KxPoint3D position;
        asked.GetWorldPosition(position);
        return position;
    }
    // A click of the left button through the X server where the pointer is on the widget.
    void ServerClick(QWidget& widget, QPoint at) {
        PointerTo(widget, at);
        apptest::Output("xdotool click 1");
    }

    KxCOMObject m_table;
};

// A gauge being placed is held 5 pixels inside each edge for two seconds: the camera slides at most
// ten steps a second, its target stays in the room and part of the bench still shows; back inside
// the margin, the camera stands still.
TEST_F(BenchFollowing, APieceHeldAtAnEdgeScrollsAtAPaceAndStopsInside) {
    SetUpBench();
    const KxPoint3D eye = Camera().GetEye();
    const KxPoint3D target = Camera().GetTarget();
    const double top = TableTop(m_table);
    ASSERT_TRUE(ChooseFromMenuBar(kGaugeCommand));
    ASSERT_EQ(Document().GetOperationFlags(), quorui::kOpPlacing);
    FocusView();
    const QSize client = ViewWidget().size();
    const QRect window(QPoint(0, 0), client);
    const QPoint middle(client.width() / 2, client.height() / 2);
    struct Edge {
        const char* name;
        QPoint at;
    };
    const Edge edges[] = {
        {"left", {5, client.height() / 2}},
        {"right", {client.width() - 6, client.height() / 2}},
        {"top", {client.width() / 2, 5}},
        {"bottom", {client.width() / 2, client.height() - 6}},
    };
    for (const Edge& edge : edges) {
        Look(eye, target, 1.0);
        Glide(middle, edge.at);
        QElapsedTimer held;
        held.start();
        const KxPoint3D from = Camera().GetTarget();
        QTest::qWait(kHoldMs);
        const KxPoint3D to = Camera().GetTarget();
        const double steps = static_cast<double>(held.elapsed()) / KxAutoScroll::kInterval + 1.0;
        const double moved = std::hypot(to.x - from.x, to.y - from.y, to.z - from.z);
        EXPECT_GT(moved, 0.0) << edge.name << ": the view did not scroll";
        EXPECT_LE(moved, steps * kScrollStep + 1e-6) << edge.name << ": faster than ten steps a second";
        EXPECT_TRUE(to.x >= -2500.0 && to.x <= 2500.0 && to.y >= 0.0 && to.y <= 8000.0)
            << edge.name << ": the camera looks at (" << to.x << ", " << to.y << "), out of the room";
        EXPECT_TRUE(ScreenBox(m_table, 400.0, top).intersects(window)) << edge.name << ": the bench is gone";
        EXPECT_EQ(Document().GetOperationFlags(), quorui::kOpPlacing) << edge.name;

        Glide(edge.at, middle);
        const KxPoint3D stopped = Camera().GetTarget();
        QTest::qWait(3 * KxAutoScroll::kInterval);
        const KxPoint3D after = Camera().GetTarget();
        EXPECT_TRUE(after.x == stopped.x && after.y == stopped.y && after.z == stopped.z)
            << edge.name << ": the camera went on scrolling inside the margin";
        EXPECT_FALSE(View().IsAutoScrolling()) << edge.name;
    }
    Key(Qt::Key_Escape);
    EXPECT_EQ(Document().GetOperationFlags(), 0);
}

// The supply dropped over the gauge's place is refused with a message, which the user clicks away.
// Led on, it follows the pointer again, and the next click drops it where it shows.
TEST_F(BenchFollowing, AfterARefusedDropThePieceFollowsAndDropsWhereItShows) {
    SetUpBench();
    const double top = TableTop(m_table);
    const KxCOMObject gauge = PlaceOnTable(kGaugeCommand, m_table, kGaugeX, kRowY);
    ASSERT_TRUE(gauge.GetUnknown());
    ASSERT_TRUE(ChooseFromMenuBar(kSupplyCommand));
    const KxCOMObject supply = Document().GetComponents().back();
    FocusView();
    const QPoint onGauge = Project(KxPoint3D(kGaugeX + 100.0, kRowY, top, 1.0));
    std::string told;
    WhenModal([&](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        if (!box || box->buttons().isEmpty()) return modal.close(), void();
        told = box->text().toStdString();
        QAbstractButton* ok = box->buttons().front();
        ServerClick(*ok, ok->rect().center());
    });
    Glide(onGauge + QPoint(40, 30), onGauge);
    ServerClick(ViewWidget(), onGauge);
    ASSERT_TRUE(WaitFor([&] { return !told.empty() && !QApplication::activeModalWidget(); }, 20000))
        << "no message told why, or it stayed up";
    EXPECT_NE(told.find("no room"), std::string::npos) << told;
    ASSERT_EQ(Document().GetOperationFlags(), quorui::kOpPlacing);
    const KxPoint3D refused = Position(supply);

    // Led 150 mm to the right, the supply comes along.
    const QPoint beside = Project(KxPoint3D(kGaugeX + 250.0, kRowY, top, 1.0));
    Glide(onGauge, beside);
    const KxPoint3D shown = Position(supply);
    EXPECT_NEAR(shown.x - refused.x, 150.0, 50.0) << "the supply did not follow the pointer";
    EXPECT_NEAR(shown.y, refused.y, 50.0);

    ServerClick(ViewWidget(), beside);
    ASSERT_TRUE(WaitFor([&] { return Document().GetOperationFlags() == 0; }, 20000))
        << "the drop was refused";
    KxCOMObject parent;
    KxCOMObject(supply).GetParent(parent);
    EXPECT_EQ(parent, m_table) << "the supply does not stand on the table";
    const KxPoint3D dropped = Position(supply);
    EXPECT_NEAR(dropped.x, shown.x, 1e-3) << "dropped away from where it showed";
    EXPECT_NEAR(dropped.y, shown.y, 1e-3) << "dropped away from where it showed";
}

} // namespace
} // namespace benchtest
