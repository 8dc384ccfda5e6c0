// A piece that follows the mouse, on the running program with the pointer and its button driven
// through the X server as a user's mouse drives them: held near an edge of the view it scrolls the
// bench at a walking pace and within the room, a step moving the picture by a small share of the view
// however far it is zoomed in, and stops once the pointer is back inside; a piece or a wire's or
// hose's end resting at an edge however long stops the scrolling with the middle of the view still
// over the bench, a power unit beside it or not, and across the view with the bench's end at the
// window's edge, a bench the window shows whole not sliding across at all; after a refused drop whose
// message the user clicks away, it follows the pointer again and the next click drops it where it
// shows; it shows in the colour of a taken place exactly where a click is refused.
#include "workbench/app/tests/BenchProgramFixture.h"

#include "framework/app/KxWindow.h"
#include "testsupport/XWindowSupport.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/views/KxCamera.h"
#include "workbench/views/KxViewNavigation.h"
#include "workbench/views/QuorView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace benchtest::bench_following {
namespace {

// The gauge at the front of the top, and the supply dropped right of it.
constexpr double kRowY = 5900.0;
constexpr double kGaugeX = 300.0;
// How long the pointer is held at an edge, milliseconds.
constexpr int kHoldMs = 2000;
// Resting at an edge as long as the scrolling goes on: the most steps it may take, some 25 seconds of
// them (zoomed in, the view's picture crosses the bench's depth in some ten seconds).
constexpr size_t kRestSteps = 250;
// Zoomed in on the bench: the pointer is held at an edge for this many steps of the scrolling, and
// each moves the picture by at most this share of the view's height (2 % in the view as it opens).
constexpr double kZoomedIn = 4.0;
constexpr size_t kHeldSteps = 25;
constexpr double kStepShare = 0.025;
// The longest wait for those steps beyond the time they take at one an interval, milliseconds.
constexpr int kHoldLimitMs = 30000;
// The level of a bench's working top above the floor, over which the scrolling keeps the middle of
// the view, and how many pixels the middle may lie beyond the bench's outline there.
constexpr double kWorkingLevel = 800.0;
constexpr double kCentreSlack = 2.0;

class BenchFollowing : public BenchProgram {
protected:
    BenchFollowing()
        : BenchProgram({"KxH411.so", "KxH453.so", "KxH459.so", "KxH462.so", "KxWireMini.so", "KxH495Hose.so",
                        "KxH414.so"}) {}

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
            quortest::kWaitMs))
            << "the view does not fit on the screen";
        LookAtFront(kOverview, kOverviewDistance);
        m_table = PlaceTable(kTableSpot);
        ASSERT_TRUE(m_table.GetUnknown());
        m_top = TableTop(m_table);
    }

    KxCamera& Camera() const { return View().GetCamera(); }
    // The camera's slide for one step of the scrolling: 10 pixels at its pan scale.
    double ScrollStep() const { return 10.0 * KxViewNavigation::ScrollUnitsPerPixel(Camera()); }

    // 5 pixels inside an edge of the view; across is -1 at the left, 1 at the right, else 0.
    struct Edge {
        const char* name;
        QPoint at;
        int across;
    };
    // A gauge being placed is led from the view's middle to each edge in turn, the camera set by look
    // first; held checks what the holding there does. Back inside the margin, the camera stands still;
    // Escape ends the placing.
    void HoldAPieceAtEachEdge(const std::function<void()>& look,
                              const std::function<void(const Edge&)>& held) {
        ASSERT_TRUE(ChooseFromMenuBar(kGaugeCommand));
        ASSERT_EQ(Document().GetOperationFlags(), quorui::kOpPlacing);
        FocusView();
        LeadToEachEdge(quorui::kOpPlacing, look, held);
    }
    // The same for whatever follows the mouse already, the document's operation being following.
    void LeadToEachEdge(int following, const std::function<void()>& look,
                        const std::function<void(const Edge&)>& held) {
        const QSize client = ViewWidget().size();
        const QPoint middle(client.width() / 2, client.height() / 2);
        const Edge edges[] = {
            {"left", {5, client.height() / 2}, -1},
            {"right", {client.width() - 6, client.height() / 2}, 1},
            {"top", {client.width() / 2, 5}, 0},
            {"bottom", {client.width() / 2, client.height() - 6}, 0},
        };
        for (const Edge& edge : edges) {
            look();
            Glide(middle, edge.at);
            held(edge);
            EXPECT_EQ(Document().GetOperationFlags(), following) << edge.name;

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
    // With the pointer held where it is, the camera's target at first and after each step of the
    // scrolling, until that many steps came, the scrolling ended or they overran their time by
    // kHoldLimitMs. The event
    // loop runs one pass at a time, which runs the scrolling's timer once at most: every step is seen
    // on its own, however slowly the machine draws.
    std::vector<KxPoint3D> HoldForSteps(size_t steps) const {
        std::vector<KxPoint3D> seen{Camera().GetTarget()};
        const QDeadlineTimer deadline(kHoldLimitMs + static_cast<qint64>(steps) * KxAutoScroll::kInterval);
        while (seen.size() <= steps && View().IsAutoScrolling() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const KxPoint3D now = Camera().GetTarget();
            const KxPoint3D& last = seen.back();
            if (now.x != last.x || now.y != last.y || now.z != last.z)
                seen.push_back(now);
            else
                QThread::msleep(5);
        }
        return seen;
    }
    // The pointer resting where it is, the scrolling is followed step by step until it ends by
    // itself, at most kRestSteps steps: as many as ten seconds of rest give, the steps coming one an
    // interval at most. It must have ended, the camera must stand still after it, the middle of the
    // view must still lie over the bench, and part of the bench must still show. At the left and
    // right edges the view scrolls only where the bench's end lay beyond that edge, and the end must
    // not come inside the window.
    void RestAtTheEdge(const Edge& edge) {
        const double overhang = edge.across ? Overhang(edge.across) : 0.0;
        const std::vector<KxPoint3D> seen = HoldForSteps(kRestSteps);
        if (edge.across && overhang <= 0.0) {
            EXPECT_EQ(seen.size(), 1u) << edge.name << ": the bench fits the window across and slid across";
        } else {
            EXPECT_GT(seen.size(), 1u) << edge.name << ": the view did not scroll";
            if (edge.across) {
                EXPECT_GE(Overhang(edge.across), -kCentreSlack)
                    << edge.name << ": the bench's end came inside the window";
            }
        }
        EXPECT_FALSE(View().IsAutoScrolling())
            << edge.name << ": the scrolling went on for " << seen.size() - 1 << " steps";
        const KxPoint3D stopped = Camera().GetTarget();
        QTest::qWait(3 * KxAutoScroll::kInterval);
        const KxPoint3D after = Camera().GetTarget();
        EXPECT_TRUE(after.x == stopped.x && after.y == stopped.y && after.z == stopped.z)
            << edge.name << ": the camera moved on after the scrolling ended";
        EXPECT_TRUE(BenchShows()) << edge.name << ": the bench is out of view after " << seen.size() - 1
                                  << " steps";
        EXPECT_TRUE(CentreOverTheBench())
            << edge.name << ": the middle of the view left the bench after " << seen.size() - 1 << " steps";
    }
    // The bench's footprint's outline at the working level, as the view projects it.
    std::vector<QPointF> Outline() const {
        KxCOMObject table = m_table;
        RECT4 footprint{0, 0, 0, 0};
        table.GetFootprint(footprint);
        const LONG xs[] = {footprint.left, footprint.right, footprint.right, footprint.left};
        const LONG ys[] = {footprint.top, footprint.top, footprint.bottom, footprint.bottom};
        std::vector<QPointF> outline;
        for (int i = 0; i < 4; ++i)
            outline.emplace_back(
                Project(World(m_table, KxPoint3D(static_cast<double>(xs[i]), static_cast<double>(ys[i]),
                                                 kWorkingLevel, 0.0))));
        return outline;
    }
    // How many pixels the bench's end at the working level reaches beyond the view's left (across
    // -1) or right (1) edge; negative where it shows inside the window.
    double Overhang(int across) const {
        double left = std::numeric_limits<double>::infinity(), right = -left;
        for (const QPointF& at : Outline())
            left = std::min(left, at.x()), right = std::max(right, at.x());
        return across < 0 ? -left : right - (ViewWidget().width() - 1);
    }
    // Whether the middle of the window shows a point of the working level over the bench's
    // footprint: the footprint's outline at that level, as the view projects it, encloses the
    // window's middle, give or take kCentreSlack pixels.
    bool CentreOverTheBench() const {
        const std::vector<QPointF> outline = Outline();
        const QPointF middle(ViewWidget().width() / 2.0, ViewWidget().height() / 2.0);
        // Inside on the same side of every edge, whichever way round the outline runs.
        double least = std::numeric_limits<double>::infinity(), most = -least;
        for (size_t i = 0; i < outline.size(); ++i) {
            const QPointF edge = outline[(i + 1) % outline.size()] - outline[i];
            const QPointF to = middle - outline[i];
            const double side = (edge.x() * to.y() - edge.y() * to.x()) / std::hypot(edge.x(), edge.y());
            least = std::min(least, side);
            most = std::max(most, side);
        }
        return least >= -kCentreSlack || most <= kCentreSlack;
    }
    // Whether part of the bench shows: where its top's corners project to, within the window, the
    // view's pick finds the bench at some point of a grid.
    bool BenchShows() const {
        KxCOMObject table = m_table;
        RECT4 footprint{0, 0, 0, 0};
        table.GetFootprint(footprint);
        QRect shown;
        for (const double x : {footprint.left, footprint.right})
            for (const double y : {footprint.top, footprint.bottom}) {
                const QPoint at = Project(World(m_table, KxPoint3D(x, y, m_top, 0.0)));
                shown = shown.isNull() ? QRect(at, at) : shown.united(QRect(at, at));
            }
        shown = shown.intersected(QRect(QPoint(0, 0), ViewWidget().size()));
        constexpr int kGrid = 6;
        for (int i = 0; i < kGrid && !shown.isEmpty(); ++i)
            for (int j = 0; j < kGrid; ++j) {
                const QPoint at = shown.topLeft() + QPoint(shown.width() * (2 * i + 1) / (2 * kGrid),
                                                           shown.height() * (2 * j + 1) / (2 * kGrid));
                KxSelection hit;
                if (View().Pick(POINT{at.x(), at.y()}, hit) && hit.component == m_table) return true;
            }
        return false;
    }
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
    // The next message's text kept in told, and its button clicked through the X server, as the
    // user clicks it away; another modal window is closed.
    void AnswerMessage(std::string& told) {
        WhenModal([this, &told](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            if (!box || box->buttons().isEmpty()) return modal.close(), void();
            told = box->text().toStdString();
            QAbstractButton* ok = box->buttons().front();
            ServerClick(*ok, ok->rect().center());
        });
    }

    // The views of the bench the tests look from, all at the middle of the bench's top from the side
    // the camera was set up on: as far off as it was, zoomed in four times, and twice as far off.
    struct Viewpoint {
        const char* name;
        KxPoint3D eye, target;
        double zoom;
    };
    std::vector<Viewpoint> Viewpoints() const {
        const KxPoint3D eye = Camera().GetEye();
        const KxPoint3D target = Camera().GetTarget();
        const KxPoint3D onTop(kTableSpot.x, kTableSpot.y, m_top, 1.0);
        return {{"over the bench", onTop.Plus(eye.Minus(target)), onTop, 1.0},
                {"zoomed in", onTop.Plus(eye.Minus(target)), onTop, kZoomedIn},
                {"from farther", onTop.Plus(eye.Minus(target).Scaled(2.0)), onTop, 1.0}};
    }

    // A line's end comes out of a device's terminal, clicked with the bench seen from start.
    void LeadALineFrom(const KxCOMObject& device, int terminal, const Viewpoint& start) {
        Look(start.eye, start.target, start.zoom);
        const std::optional<QPoint> at = FindTerminal(device, terminal);
        ASSERT_TRUE(at) << "the terminal does not show";
        FocusView();
        ServerClick(ViewWidget(), *at);
        ASSERT_TRUE(WaitFor([&] { return Document().GetOperationFlags() == quorui::kOpLinkEndFollowing; }))
            << "no line came out of the terminal";
    }
    // A line's end led from a device's terminal, clicked with the bench seen from start, rests at each
    // edge in turn as seen from each of the looks.
    void RestALineEndAtEachEdge(const KxCOMObject& device, int terminal, const Viewpoint& start,
                                const std::vector<Viewpoint>& looks) {
        for (const Viewpoint& look : looks) {
            SCOPED_TRACE(look.name);
            ASSERT_NO_FATAL_FAILURE(LeadALineFrom(device, terminal, start));
            LeadToEachEdge(
                quorui::kOpLinkEndFollowing, [&] { Look(look.eye, look.target, look.zoom); },
                [&](const Edge& edge) { RestAtTheEdge(edge); });
        }
    }

    KxCOMObject m_table;
    // The height of the table's top.
    double m_top = 0.0;
};

// A gauge being placed is held 5 pixels inside each edge for two seconds: the camera slides at most
// ten steps a second, its target stays in the room and part of the bench still shows; at the left
// and right edges a bench the window shows whole does not slide across; back inside the margin, the
// camera stands still.
TEST_F(BenchFollowing, APieceHeldAtAnEdgeScrollsAtAPaceAndStopsInside) {
    SetUpBench();
    const Viewpoint look = Viewpoints().front();
    const double top = TableTop(m_table);
    const QRect window(QPoint(0, 0), ViewWidget().size());
    HoldAPieceAtEachEdge(
        [&] { Look(look.eye, look.target, look.zoom); },
        [&](const Edge& edge) {
            const bool fits = edge.across && Overhang(edge.across) <= 0.0;
            QElapsedTimer held;
            held.start();
            const KxPoint3D from = Camera().GetTarget();
            QTest::qWait(kHoldMs);
            const KxPoint3D to = Camera().GetTarget();
            const double steps = static_cast<double>(held.elapsed()) / KxAutoScroll::kInterval + 1.0;
            const double moved = std::hypot(to.x - from.x, to.y - from.y, to.z - from.z);
            // Across, a bench whose end shows inside the window does not slide that way.
            if (fits)
                EXPECT_EQ(moved, 0.0) << edge.name << ": the bench fits the window across and slid across";
            else
                EXPECT_GT(moved, 0.0) << edge.name << ": the view did not scroll";
            EXPECT_LE(moved, steps * ScrollStep() + 1e-6) << edge.name << ": faster than ten steps a second";
            EXPECT_TRUE(to.x >= -2500.0 && to.x <= 2500.0 && to.y >= 0.0 && to.y <= 8000.0)
                << edge.name << ": the camera looks at (" << to.x << ", " << to.y << "), out of the room";
            EXPECT_TRUE(ScreenBox(m_table, 400.0, top).intersects(window))
                << edge.name << ": the bench is gone";
        });
}

// Zoomed in four times on the middle of the bench's top, a gauge being placed is held 5 pixels inside
// each edge for 25 steps of the scrolling (two and a half seconds): each step moves the picture by a
// small share of the view, as at the usual zoom, so the bench's middle still shows at the end rather
// than empty room; across, the scrolling may end sooner with the bench's end at the window's edge;
// back inside the margin, the camera stands still.
TEST_F(BenchFollowing, ZoomedInAPieceHeldAtAnEdgeKeepsTheBenchInView) {
    SetUpBench();
    const double top = TableTop(m_table);
    const KxPoint3D onTop(kTableSpot.x, kTableSpot.y, top, 1.0);
    // From the front, as the overview looks, with the bench's top in the middle.
    LookAtFront(kTableSpot, kOverviewDistance);
    const KxPoint3D eye = onTop.Plus(Camera().GetEye().Minus(Camera().GetTarget()));
    const QSize client = ViewWidget().size();
    const QRect window(QPoint(0, 0), client);
    HoldAPieceAtEachEdge(
        [&] { Look(eye, onTop, kZoomedIn); },
        [&](const Edge& edge) {
            const std::vector<KxPoint3D> seen = HoldForSteps(kHeldSteps);
            // Across, the scrolling may end with the bench's end at the window's edge.
            if (edge.across && seen.size() < kHeldSteps + 1)
                EXPECT_NEAR(Overhang(edge.across), 0.0, kCentreSlack)
                    << edge.name << ": the scrolling ended short of the bench's end";
            else
                ASSERT_EQ(seen.size(), kHeldSteps + 1) << edge.name << ": the view did not scroll on";
            // Distance and zoom stay as they are: one scale turns every step into pixels.
            const double unitsPerPixel =
                KxViewNavigation::UnitsPerPixel(Camera(), Camera().GetTarget(), client.height());
            double largest = 0.0;
            for (size_t i = 1; i < seen.size(); ++i) {
                const KxPoint3D step = seen[i].Minus(seen[i - 1]);
                largest = std::max(largest, std::hypot(step.x, step.y, step.z) / unitsPerPixel);
            }
            EXPECT_LE(largest, kStepShare * client.height())
                << edge.name << ": a step moved the picture " << largest << " pixels";
            EXPECT_TRUE(window.contains(Project(onTop)))
                << edge.name << ": the bench's middle is out of view";
        });
}

// A gauge being placed rests 5 pixels inside each edge as long as the scrolling goes on, looking at
// the middle of the bench's top, zoomed in four times on it and from twice as far: the scrolling ends
// by itself within ten seconds, the camera then stands still, the middle of the view still lies over
// the bench, part of the bench shows where the view's pick finds it, and across the bench's end
// reaches the window's edge or the view did not slide.
TEST_F(BenchFollowing, APieceRestingAtAnEdgeStopsTheScrollingWithTheBenchInView) {
    SetUpBench();
    for (const Viewpoint& look : Viewpoints()) {
        SCOPED_TRACE(look.name);
        HoldAPieceAtEachEdge([&] { Look(look.eye, look.target, look.zoom); },
                             [&](const Edge& edge) { RestAtTheEdge(edge); });
    }
}

// A wire's end led from the supply's jack rests 5 pixels inside each edge looking at the middle of the
// bench's top and zoomed in on it: the scrolling ends by itself with the middle of the view over the
// bench and, across, the bench's end at or beyond the window's edge.
TEST_F(BenchFollowing, AWireEndRestingAtAnEdgeStopsTheScrollingWithTheBenchInView) {
    SetUpBench();
    const KxCOMObject supply = PlaceOnTable(kSupplyCommand, m_table, kGaugeX, kRowY);
    ASSERT_TRUE(supply.GetUnknown());
    const std::vector<Viewpoint> looks = Viewpoints();
    RestALineEndAtEachEdge(supply, electrical::kPlus, looks[0], {looks[0], looks[1]});
}

// A wire's end led to the right edge, where the bench's top reaches just past the window: the tip
// comes for the bench under the resting pointer, and once the scrolling has slid the bench's end past
// the pointer, the tip is gone rather than naming the bench over the floor.
TEST_F(BenchFollowing, ATipGoesWhenWhatItNamesSlidesFromUnderThePointer) {
    SetUpBench();
    const KxCOMObject supply = PlaceOnTable(kSupplyCommand, m_table, kGaugeX, kRowY);
    ASSERT_TRUE(supply.GetUnknown());
    const Viewpoint look = Viewpoints().front();
    Look(look.eye, look.target, look.zoom);
    const std::optional<QPoint> jack = FindTerminal(supply, electrical::kPlus);
    ASSERT_TRUE(jack) << "the jack does not show";
    FocusView();
    ServerClick(ViewWidget(), *jack);
    ASSERT_TRUE(WaitFor([&] { return Document().GetOperationFlags() == quorui::kOpLinkEndFollowing; }))
        << "no wire came out of the jack";
    // The bench's right end at the middle of its depth, slid 80 pixels past the window's right edge:
    // the first steps of the scrolling leave the bench under the pointer while the tip comes.
    KxCOMObject table = m_table;
    RECT4 footprint{0, 0, 0, 0};
    table.GetFootprint(footprint);
    const KxPoint3D end =
        World(m_table, KxPoint3D(static_cast<double>(std::max(footprint.left, footprint.right)),
                                 (footprint.top + footprint.bottom) / 2.0, m_top, 0.0));
    const QSize client = ViewWidget().size();
    for (int i = 0; i < 3; ++i) {
        const double units = KxViewNavigation::UnitsPerPixel(Camera(), end, client.height());
        Camera().Translate((Project(end).x() - (client.width() + 80)) * units, 0.0, 0.0);
    }
    ViewWidget().repaint();
    const QPoint edge(client.width() - 6, Project(end).y());
    Glide(*jack, edge);
    // The jack's own tip may still show from where the glide began: the bench's comes after it.
    ASSERT_TRUE(WaitFor([] { return QToolTip::isVisible() && QToolTip::text().contains("H411"); }))
        << "no tip named the bench; the tip says " << QToolTip::text().toStdString();
    QElapsedTimer named;
    named.start();
    ASSERT_TRUE(WaitFor([&] { return TipTextAt(edge).empty(); })) << "the bench stayed under the pointer";
    // A step of the scrolling to follow, and the tip's fading out. Left to itself the tip would stay
    // for the view's auto-pop time, over half a minute from when it came: gone well before that, the
    // scrolling took it away, however long a loaded machine took for the step.
    constexpr qint64 kGoneWithinMs = 20000;
    EXPECT_TRUE(WaitFor([] { return !QToolTip::isVisible(); },
                        static_cast<int>(std::max<qint64>(kGoneWithinMs - named.elapsed(), 0))))
        << "the tip still says " << QToolTip::text().toStdString();
    Shoot("following-tip-gone");
    Key(Qt::Key_Escape);
}

// A wire's end led from the supply's jack rests at the right edge of the view until the scrolling
// ends, seen over the bench (which the window shows whole) and zoomed in on it (wider than the
// window): the bench still fills the window's right side, its right end at or beyond the window's
// right edge, and a bench the window showed whole still shows whole, the view not slid across.
// Sliding on until the middle of the view met the bench's end left half the window showing floor.
TEST_F(BenchFollowing, AWireEndHeldAtTheRightEdgeLeavesNoBareFloorBesideTheBench) {
    SetUpBench();
    const KxCOMObject supply = PlaceOnTable(kSupplyCommand, m_table, kGaugeX, kRowY);
    ASSERT_TRUE(supply.GetUnknown());
    const std::vector<Viewpoint> looks = Viewpoints();
    const QSize client = ViewWidget().size();
    const QPoint middle(client.width() / 2, client.height() / 2);
    const QPoint right(client.width() - 6, client.height() / 2);
    for (const Viewpoint& look : {looks[0], looks[1]}) {
        SCOPED_TRACE(look.name);
        ASSERT_NO_FATAL_FAILURE(LeadALineFrom(supply, electrical::kPlus, looks[0]));
        Look(look.eye, look.target, look.zoom);
        const bool whole = Overhang(-1) < 0.0 && Overhang(1) < 0.0;
        EXPECT_EQ(whole, look.zoom == 1.0) << "the bench does not show as the look means";
        const KxPoint3D before = Camera().GetTarget();
        Glide(middle, right);
        const std::vector<KxPoint3D> seen = HoldForSteps(kRestSteps);
        EXPECT_FALSE(View().IsAutoScrolling()) << "the scrolling went on for " << seen.size() - 1 << " steps";
        Shoot(std::string("following-right-edge-") + (whole ? "whole" : "zoomed"));
        if (whole) {
            const KxPoint3D after = Camera().GetTarget();
            EXPECT_TRUE(after.x == before.x && after.y == before.y && after.z == before.z)
                << "the view slid across by " << after.x - before.x;
            EXPECT_LT(Overhang(-1), 0.0) << "the bench's left end left the window";
            EXPECT_LT(Overhang(1), 0.0) << "the bench's right end left the window";
        } else {
            EXPECT_GT(seen.size(), 1u) << "the view did not scroll towards the bench's end";
            EXPECT_GE(Overhang(1), -kCentreSlack)
                << "the bench's right end came " << -Overhang(1) << " pixels inside the window's right edge";
        }
        Glide(right, middle);
        Key(Qt::Key_Escape);
        ASSERT_TRUE(WaitFor([&] { return Document().GetOperationFlags() == 0; }));
    }
}

// A hose's end led from the gauge's port rests 5 pixels inside each edge, a power unit standing on
// the floor beside the bench: zoomed in on the bench, and as an opened bench shows it, from low and
// far off, its camera's target behind the bench, zoomed in twice. The scrolling ends by itself with
// the middle of the view over the bench, not over the unit with the bench out of view.
TEST_F(BenchFollowing, AHoseEndRestingAtAnEdgeKeepsTheBenchInViewAtEveryZoomAndTilt) {
    SetUpBench();
    const KxCOMObject gauge = PlaceOnTable(kGaugeCommand, m_table, kGaugeX, kRowY);
    ASSERT_TRUE(gauge.GetUnknown());
    ASSERT_TRUE(PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot)).GetUnknown());
    const std::vector<Viewpoint> looks = Viewpoints();
    const KxPoint3D onTop = looks[0].target;
    const KxPoint3D eye(0.0, 2000.0, 1300.0, 1.0);
    const Viewpoint opened{"as an opened bench", eye, onTop.Plus(onTop.Minus(eye).Scaled(0.3)), 2.0};
    RestALineEndAtEachEdge(gauge, kGaugePort1, looks[0], {looks[1], opened});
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
    AnswerMessage(told);
    Glide(onGauge + QPoint(40, 30), onGauge);
    ServerClick(ViewWidget(), onGauge);
    ASSERT_TRUE(WaitFor([&] { return !told.empty() && !QApplication::activeModalWidget(); }))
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
    ASSERT_TRUE(WaitFor([&] { return Document().GetOperationFlags() == 0; })) << "the drop was refused";
    KxCOMObject parent;
    KxCOMObject(supply).GetParent(parent);
    EXPECT_EQ(parent, m_table) << "the supply does not stand on the table";
    const KxPoint3D dropped = Position(supply);
    EXPECT_NEAR(dropped.x, shown.x, 1e-3) << "dropped away from where it showed";
    EXPECT_NEAR(dropped.y, shown.y, 1e-3) << "dropped away from where it showed";
}

// A pushbutton station taken from the Equipment menu is led over each place of a bench on which the
// supply stands, and clicked there: it shows in the colour of a taken place exactly where the click is
// refused with a message (the floor before the bench, the supply itself, a place on the top that
// overlaps the supply's edge) and shows as ever where the click puts it down (a free place on the
// top). Each refused click leaves it following the pointer.
TEST_F(BenchFollowing, TheLedPieceShowsEveryPlaceWhereTheClickIsRefused) {
    SetUpBench();
    const double top = TableTop(m_table);
    const KxCOMObject supply = PlaceOnTable(kSupplyCommand, m_table, kGaugeX, kRowY);
    ASSERT_TRUE(supply.GetUnknown());
    const KxPoint3D at = Position(supply);
    const auto onSupply = FindNear(supply, {}, Project(at.Plus(KxPoint3D(0.0, -60.0, 60.0, 0.0))), 30);
    ASSERT_TRUE(onSupply) << "the supply's body does not show";
    // Low in the window's corner the view shows only the floor.
    const QPoint floor(40, ViewWidget().height() - 40);
    ASSERT_FALSE(WorldAt(floor)) << "the corner shows equipment";
    const struct {
        const char* where;
        QPoint at;
        // What the message says; none where the click puts the station down.
        const char* told;
    } cases[] = {
        {"on the floor", floor, "top of a work bench"},
        {"over the supply", *onSupply, "top of a work bench"},
        // The supply's right edge lies 20 mm past a grid line: the station (70 mm wide) led with its
        // middle 20 mm right of that edge stands on that line, over the edge.
        {"on the top, over the supply's edge", Project(KxPoint3D(at.x + 80.0, at.y, top, 1.0)), "no room"},
        {"on a free place of the top", Project(KxPoint3D(at.x + 250.0, at.y, top, 1.0)), nullptr},
    };
    ASSERT_TRUE(ChooseFromMenuBar(kStationCommand));
    const KxCOMObject station = Document().GetComponents().back();
    FocusView();
    QPoint from = floor + QPoint(40, -30);
    int shot = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_EQ(Document().GetOperationFlags(), quorui::kOpPlacing);
        Glide(from, c.at);
        from = c.at;
        ViewWidget().repaint();
        const int taken = TakenPixels(ScreenBox(station, 120.0, 150.0));
        Shoot("following-led-" + std::to_string(++shot));
        std::string told;
        if (c.told) AnswerMessage(told);
        ServerClick(ViewWidget(), c.at);
        if (c.told) {
            ASSERT_TRUE(WaitFor([&] { return !told.empty() && !QApplication::activeModalWidget(); }))
                << "no message told why, or it stayed up";
            EXPECT_NE(told.find(c.told), std::string::npos) << told;
            EXPECT_GT(taken, 100) << "the click is refused, but the station showed the place free";
            EXPECT_EQ(Document().GetOperationFlags(), quorui::kOpPlacing) << "the station stopped following";
            continue;
        }
        ASSERT_TRUE(WaitFor([&] { return Document().GetOperationFlags() == 0; })) << "the drop was refused";
        EXPECT_LT(taken, 10) << "the click puts the station down, but it showed the place taken";
        KxCOMObject parent;
        KxCOMObject(station).GetParent(parent);
        EXPECT_EQ(parent, m_table) << "the station does not stand on the table";
    }
}

} // namespace
} // namespace benchtest::bench_following
