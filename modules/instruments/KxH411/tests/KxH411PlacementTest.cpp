// The work bench as a model: its identity and state record, and the placement of components on its
// top — the preview while one is dragged over it, the adoption on the drop, turning a component on
// the top or the table itself, and the neighbours under a rectangle. The pieces are test components
// inside real module COM objects; the table is reached through its own proxy, as the view does.
#include "BenchTestSupport.h"
#include "KxH411Ids.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/meter/KxMeterView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace benchtest {
namespace {

// The document index the view puts first in a pick's path.
constexpr UINT kDocumentIndex = 3;
const KxPoint3D kTablePosition(1000.0, 500.0, 0.0, 1.0);
const KxPoint3D kUp(0.0, 0.0, 1.0, 0.0);

void ExpectClose(const KxPoint3D& actual, const KxPoint3D& expected, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3) << what;
}

TEST(KxH411Identity, NameTitleFootprintAndTheFloorsTerminalTypeOnly) {
    auto table = Make<KxH411>(nullptr, 1);
    std::string name;
    table.component.GetComponentName(name);
    EXPECT_EQ(name, "KxH411");
    table.component.SetName("Bench 1");
    std::string tip;
    table.component.GetToolTipText(Path({kDocumentIndex}), tip);
    EXPECT_EQ(tip, "Work Bench - H411\nBench 1");
    RECT4 footprint{};
    table.component.GetFootprint(footprint);
    EXPECT_EQ(std::vector<LONG>({footprint.left, footprint.top, footprint.right, footprint.bottom}),
              std::vector<LONG>({-420, 377, 464, -407}));
    for (int type = -1; type <= 20; ++type) {
        int accepted = -1;
        table.component.AcceptsTerminalType(type, accepted);
        EXPECT_EQ(accepted, type == 7 ? 1 : 0) << type;
    }
    int base = 0;
    table.component.GetCommandBase(base);
    EXPECT_EQ(base, ID_WORK_BENCH);
    KxBitmap bitmap;
    table.model->GetBitmap(bitmap);
    EXPECT_EQ(bitmap.GetWidth(), 24);
    EXPECT_EQ(bitmap.GetHeight(), 24);
}

std::vector<std::string> Entries(const std::vector<pf::MenuItem>& items) {
    std::vector<std::string> entries;
    for (const pf::MenuItem& item : items)
        entries.push_back(item.text + " " + std::to_string(item.id));
    return entries;
}

TEST(KxH411Identity, TheBenchIsOfferedUnderHydraulicsAndPneumaticsAndTurnsFromItsMenu) {
    auto table = Make<KxH411>(nullptr, 1);
    std::unique_ptr<pf::Menu> menu;
    table.component.GetMenu(kxEquipmentMenu, menu);
    ASSERT_TRUE(menu && menu->items.size() == 1);
    const pf::MenuItem& equipment = menu->items.front();
    EXPECT_EQ(equipment.text, "E&quipment");
    EXPECT_EQ(Entries(equipment.items), (std::vector<std::string>{"&Hydraulics 0", "&Pneumatics 0"}));
    for (const pf::MenuItem& group : equipment.items)
        EXPECT_EQ(Entries(group.items), std::vector<std::string>{"&Work Bench - H411 40002"}) << group.text;

    table.component.GetMenu(kxContextMenu, menu);
    ASSERT_TRUE(menu && menu->items.size() == 1);
    EXPECT_EQ(Entries(menu->items.front().items),
              (std::vector<std::string>{"Delete 42001", "Rotate 42002", " 0", "Close-up View 42003"}));
}

TEST(KxH411Identity, TheCloseUpLooksAtTheTopFromTheFrontAndThereIsNoMeterView) {
    auto table = Make<KxH411>(nullptr, 1);
    table.component.SetPosition(kTablePosition);
    KxPoint3D eye;
    KxPoint3D target;
    double factor = 0.0;
    int width = 0;
    int height = 0;
    table.component.GetCloseUpViewByKind(kxCloseUpViewKind, eye, target, factor, width, height);
    ExpectClose(target, KxPoint3D(1000.0, 500.0, 2000.0 / 3.0, 1.0), "target");
    ExpectClose(eye, KxPoint3D(1000.0, 500.0 - 870.0, 2000.0 / 3.0 + 500.0, 1.0), "eye");
    EXPECT_EQ(factor, 1.0);
    EXPECT_EQ(width, 350);
    EXPECT_EQ(height, 250);
    table.component.GetCloseUpViewByKind(kxMeterViewKind, eye, target, factor, width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

TEST(KxH411State, WritesOneAndReadsOneIntWhateverItHolds) {
    auto table = Make<KxH411>(nullptr, 1);
    KxMemoryArchive written(16);
    table.model->SerializeState(written, true);
    written.SetMode(KxMemoryArchive::loading);
    int32_t value = 0;
    written.ReadInt(value);
    EXPECT_EQ(value, 1);
    EXPECT_THROW(written.ReadInt(value), pf::ArchiveException) << "nothing else";

    KxMemoryArchive stored(16);
    stored.WriteInt(7).WriteInt(1234);
    stored.SetMode(KxMemoryArchive::loading);
    table.model->SerializeState(stored, false);
    stored.ReadInt(value);
    EXPECT_EQ(value, 1234);
}

class BenchPlacement : public testing::Test {
protected:
    // The whole table goes, with what stands on it: with a child as its active part, the delete
    // would take only that child and leave the others holding the table.
    void TearDown() override {
        m_table.model->SetActivePart(0);
        std::string answer;
        m_table.component.PrepareDelete(answer);
    }

    // The table stands at kTablePosition, turned by angle.
    void PutTable(float angle) {
        m_table.component.SetPosition(kTablePosition);
        m_table.model->SetActivePart(0);
        m_table.component.Rotate(angle);
    }

    // Where a point of the table's frame is in the world, for the quarter turns of the table.
    KxPoint3D ToWorld(const KxPoint3D& local) const {
        const double radians = m_table.model->GetAngle() * std::acos(-1.0) / 180.0;
        const double c = std::cos(radians);
        const double s = std::sin(radians);
        return KxPoint3D(kTablePosition.x + c * local.x - s * local.y,
                         kTablePosition.y + s * local.x + c * local.y, kTablePosition.z + local.z, 1.0);
    }

    static InProcess<Piece> NewPiece(const RECT& footprint = kGaugeFootprint, float angle = 0.0f) {
        auto piece = Make<Piece>();
        piece.model->footprint = footprint;
        piece.component.SetPosition(KxPoint3D(-3000.0, -3000.0, 0.0, 1.0));
        piece.component.Rotate(angle);
        return piece;
    }

    // As the view does while the piece is dragged over the top at hit, and when it is dropped there.
    int DragOver(InProcess<Piece>& piece, const KxPoint3D& hit) {
        return m_table.component.SnapToTerminal(piece.component, Path({kDocumentIndex}), hit);
    }
    std::string Drop(InProcess<Piece>& piece, const KxPoint3D& hit) {
        EXPECT_EQ(DragOver(piece, hit), 1);
        std::string answer;
        m_table.component.AttachTo(piece.component, hit, Path({kDocumentIndex}), answer);
        piece.component.OnMoveEnd();
        return answer;
    }

    KxCOMObject Child(int index) {
        KxCOMObject child;
        m_table.component.GetChild(index, child);
        return child;
    }

    InProcess<KxH411> m_table = Make<KxH411>(nullptr, 1);
};

// While dragged the piece is in the world: on the grid of the table, turned by the table's angle
// and its own snapped one, upright.
TEST_F(BenchPlacement, ADraggedComponentShowsOnTheGridAtTheTablesAngleAndItsQuarterTurn) {
    struct Case {
        float table;
        float piece;
        double snapped;
        double left, front; // the turned footprint's left and front edges from its origin
    };
    const Case cases[] = {
        {0.0f, 44.0f, 0.0, -63.0, -60.0},     {0.0f, 46.0f, 90.0, -60.0, -63.0},
        {90.0f, 44.0f, 0.0, -63.0, -60.0},    {90.0f, -45.0f, -90.0, -60.0, -57.0},
        {180.0f, 135.0f, 90.0, -60.0, -63.0}, {0.0f, 180.0f, 180.0, -57.0, -60.0},
    };
    for (const Case& c : cases) {
        PutTable(c.table);
        auto piece = NewPiece(kGaugeFootprint, c.piece);
        // Near the crossing of column 4 and row 6.
        const KxPoint3D hit = ToWorld(AtGrid(4 * 50.0 - c.left + 12.0, 6 * 50.0 - c.front - 9.0));
        ASSERT_EQ(DragOver(piece, hit), 1);
        KxPoint3D position;
        piece.component.GetWorldPosition(position);
        ExpectClose(position, ToWorld(AtGrid(4 * 50.0 - c.left, 6 * 50.0 - c.front)),
                    "table " + std::to_string(c.table) + ", piece " + std::to_string(c.piece));
        EXPECT_NEAR(piece.model->GetAngle(), c.table + c.snapped, 1e-4) << c.table << " " << c.piece;
        EXPECT_EQ(piece.component.GetAngle(), c.piece) << "the stored angle stays";
        KxPoint3D direction;
        piece.component.GetWorldDirection(direction);
        ExpectClose(direction, kUp);
        m_table.component.Rotate(-c.table);
    }
}

TEST_F(BenchPlacement, ADraggedComponentThatTheTopCannotCarryIsNotPlaced) {
    PutTable(0.0f);
    auto piece = NewPiece();
    piece.model->acceptedType = 7;
    piece.component.SetDirection(KxPoint3D(1.0, 0.0, 0.0, 0.0));
    EXPECT_EQ(DragOver(piece, ToWorld(AtGrid(100.0, 100.0))), 0);
    ExpectClose(piece.model->GetPosition(), KxPoint3D(-3000.0, -3000.0, 0.0, 1.0), "not moved");
    ExpectClose(piece.model->GetDirection(), KxPoint3D(1.0, 0.0, 0.0, 0.0), "not turned upright");
    EXPECT_EQ(piece.model->GetAngle(), 0.0);
}

// A carrier dragged with a component mounted on it as its active one: that component is placed.
TEST_F(BenchPlacement, TheDraggedComponentsActiveComponentIsTheOnePlaced) {
    PutTable(0.0f);
    auto carrier = NewPiece(RECT{0, 0, 0, 0});
    auto mounted = NewPiece();
    carrier.model->mounted = mounted.component;
    const KxPoint3D hit = ToWorld(AtGrid(63.0 + 8.0, 60.0 - 4.0));
    EXPECT_EQ(DragOver(carrier, hit), 1);
    ExpectClose(mounted.model->GetPosition(), ToWorld(AtGrid(63.0, 60.0)), "the mounted one");
    ExpectClose(carrier.model->GetPosition(), KxPoint3D(-3000.0, -3000.0, 0.0, 1.0), "not the carrier");
    carrier.model->mounted = KxCOMObject();
}

TEST_F(BenchPlacement, WithoutAFootprintTheExactDropPointAndAngleAreKeptAndItIsStillAdopted) {
    PutTable(90.0f);
    auto piece = NewPiece(RECT{0, 0, 0, 0}, 37.0f);
    const KxPoint3D local = AtGrid(123.4, 56.7);
    const KxPoint3D hit = ToWorld(local);
    ASSERT_EQ(DragOver(piece, hit), 1);
    ExpectClose(piece.model->GetPosition(), hit, "the hit itself while dragged");
    EXPECT_NEAR(piece.model->GetAngle(), 37.0 + 90.0, 1e-4) << "its own angle and the table's";
    EXPECT_EQ(Drop(piece, hit), "\x04");
    ExpectClose(piece.model->GetPosition(), local, "in the table's frame");
    EXPECT_NEAR(piece.model->GetAngle(), 37.0, 1e-4);
    EXPECT_EQ(piece.model->GetRotation(), 37.0);
    EXPECT_EQ(Child(0), piece.component);
    KxPoint3D world;
    piece.component.GetWorldPosition(world);
    ExpectClose(world, hit, "the same place in the world");
}

// Dropped on a turned table the piece keeps its place in the world, now expressed in the table's
// frame, and from then on goes where the table goes.
TEST_F(BenchPlacement, ADroppedComponentBecomesTheTablesChildInTheTablesFrame) {
    PutTable(90.0f);
    auto piece = NewPiece(kGaugeFootprint, 100.0f);
    // Near column 5, row 2, for the footprint turned by 90 degrees.
    const KxPoint3D hit = ToWorld(AtGrid(250.0 + 60.0 + 7.0, 100.0 + 63.0 + 11.0));
    EXPECT_EQ(Drop(piece, hit), "\x04");
    ExpectClose(piece.model->GetPosition(), AtGrid(250.0 + 60.0, 100.0 + 63.0), "on the grid, table frame");
    ExpectClose(piece.model->GetDirection(), kUp, "upright in the table's frame");
    EXPECT_EQ(piece.model->GetAngle(), 90.0) << "its quarter turn on the table";
    EXPECT_EQ(piece.model->GetRotation(), 90.0) << "and no hidden remainder";
    EXPECT_EQ(Child(0), piece.component);
    EXPECT_FALSE(Child(1).GetUnknown());
    KxCOMObject parent;
    piece.component.GetParent(parent);
    EXPECT_EQ(parent, m_table.component);

    const KxPoint3D moved(-200.0, 300.0, 0.0, 1.0);
    m_table.component.SetPosition(moved);
    KxPoint3D world;
    piece.component.GetWorldPosition(world);
    ExpectClose(world,
                moved.Plus(KxPoint3D(-(100.0 + 63.0 + kOrigin.y), 250.0 + 60.0 + kOrigin.x, kOrigin.z, 0.0)),
                "with the table");
}

TEST_F(BenchPlacement, MovingAComponentAcrossTheTopKeepsItOneChild) {
    PutTable(0.0f);
    auto piece = NewPiece();
    Drop(piece, ToWorld(AtGrid(100.0, 100.0)));
    std::string answer;
    piece.component.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0}), answer, 0);
    Drop(piece, ToWorld(AtGrid(400.0, 300.0)));
    EXPECT_EQ(Child(0), piece.component);
    EXPECT_FALSE(Child(1).GetUnknown());
    ExpectClose(piece.model->GetPosition(), AtGrid(7 * 50.0 + 63.0, 5 * 50.0 + 60.0));
}

// A drop that would set a component on another one's footprint is refused, and the component is not
// taken on; beside it, where the footprints do not meet, or turned so that they do not, it is. A
// component without a footprint takes no room.
TEST_F(BenchPlacement, ADropOnAnotherComponentsFootprintIsRefused) {
    PutTable(0.0f);
    auto standing = NewPiece();
    ASSERT_EQ(Drop(standing, ToWorld(AtGrid(100.0, 100.0))), "\x04");
    // It covers 50 to 170 in x and y: columns 1 and row 1, 120 mm square.
    ExpectClose(standing.model->GetPosition(), AtGrid(50.0 + 63.0, 50.0 + 60.0));
    struct Case {
        RECT footprint;
        float angle;
        double x, y;
        bool refused;
    };
    const Case cases[] = {
        {kGaugeFootprint, 0.0f, 100.0, 100.0, true},            // on it
        {kGaugeFootprint, 0.0f, 200.0, 100.0, true},            // one column too near: 20 mm over
        {kGaugeFootprint, 0.0f, 100.0, 210.0, true},            // one row too near
        {RECT{-20, 20, 20, -20}, 0.0f, 195.0, 195.0, true},     // a small one on its corner
        {kGaugeFootprint, 0.0f, 250.0, 100.0, false},           // beside it
        {kGaugeFootprint, 0.0f, 100.0, 250.0, false},           // behind it
        {RECT{-20, 110, 20, -110}, 90.0f, 100.0, 380.0, false}, // long, turned across further back
        {RECT{-20, 110, 20, -110}, 0.0f, 100.0, 250.0, true},   // long, along into it
        {RECT{0, 0, 0, 0}, 0.0f, 100.0, 100.0, false},          // no footprint
    };
    // The pieces taken on stay the table's children to the end.
    std::deque<InProcess<Piece>> pieces;
    int children = 1;
    for (const Case& c : cases) {
        InProcess<Piece>& piece = pieces.emplace_back(NewPiece(c.footprint, c.angle));
        SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y << " turned " << c.angle);
        // Led there, it already shows whether the place is taken.
        ASSERT_EQ(DragOver(piece, ToWorld(AtGrid(c.x, c.y))), 1);
        EXPECT_EQ((piece.model->movedWith & kxPlaceTakenFlag) != 0, c.refused) << "the preview";
        const std::string answer = Drop(piece, ToWorld(AtGrid(c.x, c.y)));
        KxCOMObject parent;
        piece.component.GetParent(parent);
        if (c.refused) {
            EXPECT_EQ(answer, kxConnectionNotValid);
            EXPECT_FALSE(parent.GetUnknown()) << "taken on although refused";
            EXPECT_FALSE(Child(children).GetUnknown());
            continue;
        }
        EXPECT_EQ(answer, "\x04");
        EXPECT_EQ(parent, m_table.component);
        EXPECT_EQ(Child(children++), piece.component);
    }
    EXPECT_EQ(Child(0), standing.component);
}

// What a piece takes beyond its footprint (here a strip along its x axis) and what is mounted on a
// piece take room on the top as footprints do: a drop there is refused, and a piece mounted where it
// would stand on a third one is refused before its carrier is asked.
TEST_F(BenchPlacement, TheRoomARodSweepsAndAMountedPieceTakeIsRefusedToOthers) {
    PutTable(0.0f);
    // Covers 50 to 170 in x and y; its rod sweeps 170 to 413 in x, 90 to 130 in y.
    auto rod = NewPiece();
    rod.model->travel = RECT{57, 20, 300, -20};
    ASSERT_EQ(Drop(rod, ToWorld(AtGrid(100.0, 100.0))), "\x04");
    // Covers 50 to 170 in x, 300 to 420 in y, with a piece mounted on it 300 mm to its right.
    auto carrier = NewPiece();
    ASSERT_EQ(Drop(carrier, ToWorld(AtGrid(100.0, 350.0))), "\x04");
    auto mounted = NewPiece();
    mounted.component.SetPosition(KxPoint3D(300.0, 0.0, 0.0, 1.0));
    mounted.component.AttachToParent(kxParentLink, -1, carrier.component);
    ASSERT_EQ(Child(1), carrier.component);
    struct Case {
        double x, y;
        bool refused;
    };
    // The pieces taken on stand clear of the later cases.
    const Case cases[] = {
        {300.0, 100.0, true},  // in the rod's path
        {500.0, 100.0, false}, // beyond the rod fully out
        {300.0, 200.0, false}, // beside the rod's path
        {400.0, 350.0, true},  // on the mounted piece
        {600.0, 350.0, false}, // beyond it
    };
    std::deque<InProcess<Piece>> pieces;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y);
        InProcess<Piece>& piece = pieces.emplace_back(NewPiece());
        const std::string answer = Drop(piece, ToWorld(AtGrid(c.x, c.y)));
        EXPECT_EQ((piece.model->movedWith & kxPlaceTakenFlag) != 0, c.refused) << "the preview";
        EXPECT_EQ(answer, c.refused ? std::string(kxConnectionNotValid) : std::string("\x04"));
    }

    // Mounted on the carrier where the snap led it, a piece standing in the rod's path is refused
    // before the carrier hears of it; standing clear, the carrier takes it.
    for (const bool inPath : {true, false}) {
        SCOPED_TRACE(inPath ? "in the rod's path" : "clear");
        auto piece = NewPiece();
        piece.component.SetPosition(ToWorld(inPath ? AtGrid(313.0, 110.0) : AtGrid(313.0, 610.0)));
        carrier.model->handedOn.clear();
        std::string answer;
        m_table.component.AttachTo(piece.component, ToWorld(AtGrid(100.0, 350.0, 50.0)),
                                   Path({kDocumentIndex, 2, 0}), answer);
        EXPECT_EQ(answer == kxConnectionNotValid, inPath) << answer;
        EXPECT_EQ(carrier.model->handedOn == "AttachTo", !inPath);
    }
}

// Where a piece's moving part sweeps (a rod out to its full stroke) no body may stand, whichever of the
// two is set down last; what a piece holds out over its body's edge to be struck by the rod may stand
// there, and a body that overhangs its footprint is refused there although its footprint is clear.
TEST_F(BenchPlacement, NoBodyStandsWhereAnothersRodSweepsButWhatTheRodStrikesMay) {
    PutTable(0.0f);
    // Covers 50 to 170 in x, 250 to 370 in y; its rod sweeps 170 to 413 in x, 290 to 330 in y.
    const RECT rodPath{57, 20, 300, -20};
    auto rod = NewPiece();
    rod.model->sweep = rodPath;
    ASSERT_EQ(Drop(rod, ToWorld(AtGrid(100.0, 300.0))), "\x04");
    const RECT plain{0, 0, 0, 0};
    // Its body the front 40 mm of its footprint, the rest held out to be struck.
    const RECT frontOnly{-63, -20, 57, -60};
    // Its body reaching 80 mm beyond the back of its footprint.
    const RECT overhanging{-63, 140, 57, -60};
    struct Case {
        const char* what;
        double x, y;
        RECT body;
        bool refused;
    };
    // The pieces taken stand clear of the later cases.
    const Case cases[] = {
        {"its body in the rod's path", 300.0, 300.0, plain, true},               // 250-370, 250-370
        {"only what the rod strikes in its path", 300.0, 260.0, frontOnly, false}, // 250-370, 200-320
        {"its body overhanging into the path", 420.0, 210.0, overhanging, true},  // 370-490, 150-270
        {"its body overhanging, clear of the path", 300.0, 560.0, overhanging, false},
        {"beyond the rod fully out", 570.0, 300.0, plain, false}, // 500-620, 250-370
    };
    std::deque<InProcess<Piece>> pieces;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InProcess<Piece>& piece = pieces.emplace_back(NewPiece());
        piece.model->body = c.body;
        const std::string answer = Drop(piece, ToWorld(AtGrid(c.x, c.y)));
        EXPECT_EQ((piece.model->movedWith & kxPlaceTakenFlag) != 0, c.refused) << "the preview";
        EXPECT_EQ(answer, c.refused ? std::string(kxConnectionNotValid) : std::string("\x04"));
    }

    // A second rod right of the last piece, its path turned towards it, is refused; its path pointing
    // away, it is taken.
    for (const float angle : {180.0f, 0.0f}) {
        SCOPED_TRACE(angle);
        InProcess<Piece>& second = pieces.emplace_back(NewPiece(kGaugeFootprint, angle));
        second.model->sweep = rodPath;
        const std::string answer = Drop(second, ToWorld(AtGrid(700.0, 300.0))); // 650-770, 250-370
        EXPECT_EQ(answer, angle == 0.0f ? std::string("\x04") : std::string(kxConnectionNotValid));
    }
}

// A pick of a child (a part number in the path) is the child's to answer, with the rest of the path.
TEST_F(BenchPlacement, APickOfAChildIsHandedToTheChild) {
    PutTable(0.0f);
    auto child = NewPiece();
    Drop(child, ToWorld(AtGrid(100.0, 100.0)));
    auto dragged = NewPiece();
    const KxPoint3D hit = ToWorld(AtGrid(100.0, 100.0, 50.0));
    EXPECT_EQ(m_table.component.SnapToTerminal(dragged.component, Path({kDocumentIndex, 1, 2}), hit), 1);
    EXPECT_EQ(child.model->handedOn, "SnapToTerminal");
    EXPECT_EQ(child.model->handedOnPath, Path({1, 2}));
    ExpectClose(dragged.model->GetPosition(), KxPoint3D(-3000.0, -3000.0, 0.0, 1.0),
                "the table did not place");

    std::string answer;
    m_table.component.AttachTo(dragged.component, hit, Path({kDocumentIndex, 1, 3}), answer);
    EXPECT_EQ(answer, "\x04");
    EXPECT_EQ(child.model->handedOn, "AttachTo");
    EXPECT_EQ(child.model->handedOnPath, Path({1, 3}));
    EXPECT_FALSE(Child(1).GetUnknown()) << "not the table's child";
}

class BenchTurning : public BenchPlacement {
protected:
    void SetUp() override {
        PutTable(0.0f);
        Drop(m_piece, ToWorld(AtGrid(4 * 50.0 + 63.0, 3 * 50.0 + 60.0)));
        ASSERT_EQ(m_table.model->GetActivePart(), 1) << "the dropped piece is the active part";
    }

    InProcess<Piece> m_piece = NewPiece();
};

// Turned by 30 degrees it still shows at 0; a second 30 shows it at 90, its front left corner on
// the same crossing.
TEST_F(BenchTurning, AComponentOnTheTopTurnsInQuarterTurnsOnTheGrid) {
    m_table.component.Rotate(30.0f);
    EXPECT_EQ(m_piece.model->GetRotation(), 30.0);
    EXPECT_NEAR(m_piece.model->GetAngle(), 0.0, 1e-4);
    ExpectClose(m_piece.model->GetPosition(), AtGrid(4 * 50.0 + 63.0, 3 * 50.0 + 60.0));
    m_table.component.Rotate(30.0f);
    EXPECT_EQ(m_piece.model->GetRotation(), 60.0);
    EXPECT_NEAR(m_piece.model->GetAngle(), 90.0, 1e-4);
    ExpectClose(m_piece.model->GetPosition(), AtGrid(4 * 50.0 + 60.0, 3 * 50.0 + 63.0));
    EXPECT_EQ(m_table.model->GetAngle(), 0.0) << "the table stays";
}

// A turn is many small steps, as the mouse moves, and ends with the release (UpdatePlacement). The
// piece then keeps the quarter turn it shows as its own angle, so that each turn starts from what
// shows: two turns of 30 leave it as it stood, and a turn of 100 back from a quarter turn brings it
// back to where it started. The steps are uneven, so that their sum is no single-precision number.
TEST_F(BenchTurning, AtTheEndOfATurnThePieceKeepsTheQuarterTurnItShows) {
    struct Turn {
        std::vector<float> steps;
        double shown;
        KxPoint3D at;
    };
    const KxPoint3D atNought = AtGrid(4 * 50.0 + 63.0, 3 * 50.0 + 60.0);
    const Turn turns[] = {{{7.3f, 11.1f, 11.6f}, 0.0, atNought},
                          {{9.7f, 13.3f, 7.0f}, 0.0, atNought},
                          {{7.3f, 11.1f, 9.7f, 13.3f, 8.6f}, 90.0, AtGrid(4 * 50.0 + 60.0, 3 * 50.0 + 63.0)},
                          {{-13.3f, -21.1f, -29.7f, -17.3f, -18.6f}, 0.0, atNought},
                          {{-33.3f, -21.1f, -8.7f}, -90.0, AtGrid(4 * 50.0 + 60.0, 3 * 50.0 + 57.0)}};
    for (const Turn& turn : turns) {
        SCOPED_TRACE(testing::Message() << "turned to " << turn.shown);
        for (const float step : turn.steps)
            m_table.component.Rotate(step);
        m_table.component.UpdatePlacement();
        EXPECT_EQ(m_piece.model->GetRotation(), turn.shown);
        EXPECT_EQ(m_piece.model->GetAngle(), turn.shown) << "no offset left";
        ExpectClose(m_piece.model->GetPosition(), turn.at);
    }
}

// A long piece (40 x 220 mm) beside the gauge-sized one: a quarter turn either way would lay it
// across the other's place. While the turn goes on it shows the quarter turn, as a drag shows a
// taken place; at the end the turn is refused and it stands as it stood. With the place free it
// keeps the turn.
TEST_F(BenchTurning, AQuarterTurnOntoAnotherComponentsPlaceIsRefused) {
    // The gauge-sized piece covers 200 to 320 in x, 150 to 270 in y.
    auto longPiece = NewPiece(RECT{-20, 110, 20, -110});
    ASSERT_EQ(Drop(longPiece, ToWorld(AtGrid(150.0 + 20.0, 100.0 + 110.0))), "\x04");
    const KxPoint3D stood = longPiece.model->GetPosition();
    struct Case {
        float step;
        bool neighbour;
        double shown;
    };
    for (const Case& c : {Case{30.0f, true, 0.0}, Case{-30.0f, true, 0.0}, Case{30.0f, false, 90.0},
                          Case{-30.0f, false, -90.0}}) {
        SCOPED_TRACE(testing::Message()
                     << "turned by " << 2 * c.step << (c.neighbour ? " beside" : " alone"));
        m_piece.model->footprint = c.neighbour ? kGaugeFootprint : RECT{0, 0, 0, 0};
        m_table.model->SetActivePart(2);
        m_table.component.Rotate(c.step);
        m_table.component.Rotate(c.step);
        EXPECT_NEAR(longPiece.model->GetAngle(), c.step > 0.0f ? 90.0 : -90.0, 1e-4) << "while turning";
        m_table.component.UpdatePlacement();
        EXPECT_NEAR(longPiece.model->GetAngle(), c.shown, 1e-4);
        if (c.shown == 0.0) {
            ExpectClose(longPiece.model->GetPosition(), stood, "where it stood");
            EXPECT_EQ(longPiece.model->GetRotation(), 0.0) << "the refused turn undone";
        }
        // Back as it stood for the next case.
        m_table.component.Rotate(-longPiece.model->GetRotation());
        ASSERT_NEAR(longPiece.model->GetAngle(), 0.0, 1e-4);
        longPiece.model->SetPosition(stood);
    }
}

TEST_F(BenchTurning, WithoutAFootprintOnlyTheTurnHappens) {
    m_piece.model->footprint = RECT{0, 0, 0, 0};
    m_table.component.Rotate(30.0f);
    EXPECT_EQ(m_piece.model->GetRotation(), 30.0);
    EXPECT_EQ(m_piece.model->GetAngle(), 30.0);
    ExpectClose(m_piece.model->GetPosition(), AtGrid(4 * 50.0 + 63.0, 3 * 50.0 + 60.0));
}

TEST_F(BenchTurning, AComponentThatMayNotTurnStaysAsItIs) {
    m_piece.model->rotatable = false;
    m_table.component.Rotate(90.0f);
    EXPECT_EQ(m_piece.model->turnedBy, 0.0f);
    EXPECT_EQ(m_piece.model->GetRotation(), 0.0);
}

// A component mounted on the piece is the piece's to turn: the call goes on to it unsnapped.
TEST_F(BenchTurning, AComponentMountedDeeperIsTurnedByItsCarrier) {
    auto mounted = NewPiece();
    m_piece.model->mounted = mounted.component;
    m_table.component.Rotate(30.0f);
    EXPECT_EQ(m_piece.model->turnedBy, 30.0f);
    EXPECT_EQ(m_piece.model->GetAngle(), 30.0) << "no snap by the table";
    EXPECT_EQ(mounted.model->turnedBy, 0.0f);
    m_piece.model->mounted = KxCOMObject();
}

TEST_F(BenchTurning, TurningTheTableTurnsEverythingOnIt) {
    m_table.model->SetActivePart(0);
    m_table.component.Rotate(90.0f);
    EXPECT_EQ(m_table.model->GetAngle(), 90.0);
    EXPECT_EQ(m_piece.model->GetRotation(), 0.0) << "the piece itself does not turn on the table";
    const KxPoint3D local = AtGrid(4 * 50.0 + 63.0, 3 * 50.0 + 60.0);
    ExpectClose(m_piece.model->GetPosition(), local);
    KxPoint3D world;
    m_piece.component.GetWorldPosition(world);
    ExpectClose(world, ToWorld(local), "carried round");
    KxPoint3D direction;
    m_piece.component.GetWorldDirection(direction);
    ExpectClose(direction, kUp);
}

class BenchNeighbours : public BenchPlacement {
protected:
    InProcess<Piece>& Mount(const RECT& bounds) {
        m_pieces.push_back(NewPiece());
        m_pieces.back().model->bounds = bounds;
        m_pieces.back().component.AttachToParent(kxParentLink, -1, m_table.component);
        return m_pieces.back();
    }

    std::deque<InProcess<Piece>> m_pieces;
};

// Rectangles are asked for with code 16 and meet when they overlap by more than an edge, whichever
// way round their top and bottom are.
TEST_F(BenchNeighbours, TheChildrenUnderTheRectangleOtherThanTheAskingOne) {
    const RECT query{50, 50, 150, 150};
    auto& overlapping = Mount(RECT{0, 0, 100, 100});
    auto& asking = Mount(RECT{60, 60, 140, 140});
    Mount(RECT{150, 0, 200, 100});
    auto& upsideDown = Mount(RECT{140, 149, 160, 120});
    Mount(RECT{-50, 200, 40, 300});
    Mount(RECT{50, 150, 150, 200});
    std::vector<KxCOMObject> list{asking.component};
    m_table.model->FindChildrenInRect(kxMountingCode, query, list);
    EXPECT_EQ(list, (std::vector<KxCOMObject>{overlapping.component, upsideDown.component}));

    std::vector<KxCOMObject> first{asking.component};
    m_table.component.FindChildrenInRect(kxMountingCode, query.left, query.top, query.right, query.bottom,
                                         first);
    EXPECT_EQ(first, std::vector<KxCOMObject>{overlapping.component}) << "only the first crosses";
}

TEST_F(BenchNeighbours, AnotherCodeLeavesTheListAsItCame) {
    auto& asking = Mount(RECT{0, 0, 100, 100});
    auto& other = Mount(RECT{0, 0, 100, 100});
    std::vector<KxCOMObject> list{asking.component, other.component};
    m_table.model->FindChildrenInRect(15, RECT{0, 0, 100, 100}, list);
    EXPECT_EQ(list, (std::vector<KxCOMObject>{asking.component, other.component}));
}

} // namespace
} // namespace benchtest
