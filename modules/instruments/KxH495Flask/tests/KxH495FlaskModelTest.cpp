// The measuring flask as a model under a test driver: its face and menus, the level over the flow
// through its port, the open vessel's row and numbering, the line state it answers, "Empty Plastic
// Flask" and its state record.
#include "KxH495Flask.h"
#include "KxH495FlaskIds.h"
#include "ValveTestSupport.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/graphics/KxBitmap.h"
#include "framework/parts/KxTerminalHydM.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using valvetest::CompareRows;
using valvetest::InProcess;
using valvetest::Make;
using valvetest::ReadRows;
using valvetest::TestLine;
using valvetest::Vec;

// One litre per minute for six seconds: a tenth of a litre, over the wall's cross-section.
const double kTenthOfALitre = 1.0e5 / (std::numbers::pi * 35.5 * 35.5);

class Flask : public testing::Test {
protected:
    // A line at the port with its pressure at node 0, its flow at node 1 and the sign -1 there, so
    // that the flask's sign is +1: x[1] is the flow leaving the flask.
    void Connect() {
        m_line.model->pressureNode = 0;
        m_line.model->flowNode = 1;
        valvetest::Link(Model().GetPort(), m_line);
        Feed();
        int next = 2;
        Model().NumberNodes(kxHydraulicDomain, next);
    }
    void Feed() {
        int state = -1;
        Model().PropagateState(kxHydraulicDomain, state, 0, 1);
    }
    std::vector<valvetest::Row> Evaluate(const KxVector& x) {
        KxMatrix jacobian;
        KxVector residual;
        int iteration = 0;
        Model().Evaluate(kxHydraulicDomain, x, &jacobian, residual, iteration);
        return ReadRows(jacobian, residual);
    }
    // Whether one integration of a flow leaving the flask for dt ms reports a change.
    bool Integrate(double leaving, double dt) {
        int flags = 0;
        bool changed = false;
        Model().Integrate(kxHydraulicDomain, Vec({0.0, leaving}), dt, flags, changed);
        return changed;
    }
    void Load(const std::vector<int32_t>& ints, std::vector<double> doubles = {}) {
        KxMemoryArchive record(16);
        for (int32_t value : ints)
            record.WriteInt(value);
        for (double value : doubles)
            record.WriteDouble(value);
        record.SetMode(KxMemoryArchive::loading);
        Model().SerializeState(record, false);
    }

    KxH495Flask& Model() { return *m_flask.model; }

    InProcess<KxH495Flask> m_flask = Make<KxH495Flask>(nullptr, 1);
    InProcess<TestLine> m_line = Make<TestLine>();
};

TEST_F(Flask, NamesItsPortAndHasItsFootprintPictureAndMenus) {
    valvetest::ExpectFace(m_flask.component, Model(),
                          {{"Inlet Port"}, "Plastic Flask", {0.0, 0.0}, RECT{14, -8, -16, 19}});
    int base = 0;
    Model().GetCommandBase(base);
    EXPECT_EQ(base, ID_PLASTIC_FLASK);
    EXPECT_EQ(
        valvetest::ContextMenuIds(m_flask.component),
        (std::vector<UINT>{ID_DELETE, ID_ROTATE, 0, ID_CLOSE_UP_VIEW, ID_METER_VIEW, 0, ID_EMPTY_FLASK}));
}

// The stand rises behind the flask along y; seen along y, it would stand behind the wall up to 0.08 gal
// and look like oil. The meter view looks across it, from the side, and a little from above.
TEST_F(Flask, TheMeterViewLooksAtTheWallFromTheSideClearOfTheStand) {
    KxPoint3D eye, target;
    double factor = 0.0;
    int width = 0, height = 0;
    m_flask.component.GetCloseUpViewByKind(kxMeterViewKind, eye, target, factor, width, height);
    EXPECT_GT(std::fabs(eye.x - target.x), 10.0 * std::fabs(eye.y - target.y));
    EXPECT_GT(eye.z, target.z);
}

// Both scales of the wall, their figures and their units, stand within a quarter turn round it, so
// that the meter view sees them face on: spread wider, the gallon figures wrapped round the wall's
// side, where ".14" read "l4".
TEST_F(Flask, BothScalesStandWithinAQuarterTurnOfTheWall) {
    KxBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(IDB_GRADUATIONS));
    const QImage wall(bitmap.GetBits().data(), bitmap.GetWidth(), bitmap.GetHeight(), bitmap.GetWidthBytes(),
                      QImage::Format_RGB32);
    int first = wall.width(), last = -1;
    for (int x = 0; x < wall.width(); ++x)
        for (int y = 0; y < wall.height(); ++y)
            if (qGray(wall.pixel(x, y)) < 80) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    ASSERT_GE(last, first) << "no graduations";
    EXPECT_LE((last - first + 1) * 360.0 / wall.width(), 90.0) << "from column " << first << " to " << last;
}

struct FillCase {
    const char* name;
    double leaving;
    double dt;
    double level;
    bool changed;
};

// From 10 mm: flows inside the dead band do nothing; entering oil raises the column by its volume
// over the wall's section, leaving oil lowers it; the column stays between 0 and 142 mm.
TEST_F(Flask, TheColumnFollowsTheFlowThroughThePortBetweenEmptyAndFull) {
    const FillCase cases[] = {
        {"a trickle in", -0.0009, 6000, 10.0, false},
        {"a trickle out", 0.0009, 6000, 10.0, false},
        {"the least flow that fills", -0.001, 6000, 10.0 + 0.001 * kTenthOfALitre, true},
        {"a litre per minute for six seconds", -1.0, 6000, 10.0 + kTenthOfALitre, true},
        {"far more than it holds", -10.0, 60000, 142.0, true},
        {"drained past empty", 1.0, 6000, 0.0, true},
    };
    for (const FillCase& c : cases) {
        m_flask = Make<KxH495Flask>(nullptr, 1);
        m_line = Make<TestLine>();
        Connect();
        Load({2}, {10.0});
        Integrate(0.0, 10.0);
        Evaluate(Vec({0.0, c.leaving}));
        EXPECT_EQ(Integrate(c.leaving, c.dt), c.changed) << c.name;
        EXPECT_NEAR(Model().GetLevel(), c.level, 1e-9) << c.name;
    }
}

TEST_F(Flask, ItHoldsItsPortAtZeroOnTheLinesNodesAndAnswersFedToIt) {
    Connect();
    EXPECT_EQ(Model().GetPort().GetNode(kxPressureNode), 0) << "the line's pressure node";
    EXPECT_EQ(CompareRows(Evaluate(Vec({7.5, 0.2})), {{7.5, {{0, 1}}}}), "");
    EXPECT_EQ(Model().GetPort().GetNode(kxFlowNode), 1) << "the line's flow";
    int state = -1;
    Model().GetTerminalState(kxHydraulicDomain, state, 1);
    EXPECT_EQ(state, kxFedState);
    state = -1;
    Model().GetTerminalState(kxHydraulicDomain, state, 2);
    EXPECT_EQ(state, -1) << "no such terminal: the answer is left alone";
}

TEST_F(Flask, AnUnlinkedFlaskHoldsAFreshNodeAtZeroAndShowsNoFlow) {
    Feed();
    int next = 5;
    Model().NumberNodes(kxHydraulicDomain, next);
    EXPECT_EQ(next, 6);
    EXPECT_EQ(CompareRows(Evaluate(Vec({0, 0, 0, 0, 0, 3.0})), {{3.0, {{5, 1}}}}), "");
    EXPECT_FALSE(Integrate(0.0, 1000.0));
    EXPECT_EQ(Model().GetLevel(), 0.0);
}

TEST_F(Flask, AStateMerelyPushedInFromOutsideLeavesItUnfed) {
    int state = kxFedState;
    Model().PropagateState(kxHydraulicDomain, state, 1, 0);
    int next = 0;
    Model().NumberNodes(kxHydraulicDomain, next);
    EXPECT_EQ(next, 0);
}

TEST_F(Flask, EmptyPlasticFlaskEmptiesItAndTheViewsRedraw) {
    Load({2}, {80.0});
    Integrate(0.0, 10.0);
    std::string result;
    Model().OnCommand(ID_EMPTY_FLASK, result);
    EXPECT_EQ(Model().GetLevel(), 0.0);
    EXPECT_TRUE(Integrate(0.0, 10.0)) << "the change is reported";
}

TEST_F(Flask, TheRecordKeepsTheLevelAndOtherVersionsLeaveIt) {
    Load({2}, {80.0});
    KxMemoryArchive stored(16);
    Model().SerializeState(stored, true);
    stored.SetMode(KxMemoryArchive::loading);
    int32_t version = 0;
    double level = 0.0;
    stored.ReadInt(version).ReadDouble(level);
    EXPECT_EQ(version, 2);
    EXPECT_EQ(level, 80.0);
    Load({1}, {30.0});
    EXPECT_EQ(Model().GetLevel(), 80.0);
    for (double bad : {-1.0, 142.5, std::nan("")}) {
        EXPECT_THROW(Load({2}, {bad}), const char*) << bad;
        EXPECT_EQ(Model().GetLevel(), 80.0);
    }
}

} // namespace
