// The line framework between two boards of male ports, every call crossing a real module COM object:
// attaching, dragging and bending, following, deleting, and the stored state and links.
#include "LineTestSupport.h"

#include "framework/core/KxMemoryArchive.h"
#include "platform/file.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

using linetest::Board;
using linetest::ExpectPoint;
using linetest::MakeComponent;
using linetest::TestLine;

// Insertion depth of the female port: a body 17.5 high and a sleeve of 40 on top of it. The ring
// checks below measure the tube's ends against it.
constexpr double kDepth = 57.5;

// The centre of a ring of the whole tube: where the curve passes.
KxPoint3D RingCentre(const KxFlexCyl& tube, int ring) {
    // The mesh holds kFineRing points for each ring, ring after ring, so the centre of a ring is
    // the mean of one such run. Nothing checks ring here; the last valid one is kFineSamples - 1.
    KxPoint3D sum;
    for (int j = 0; j < KxFlexCyl::kFineRing; ++j)
        sum.Add(tube.GetWholeMesh().points[static_cast<size_t>(ring * KxFlexCyl::kFineRing + j)]);
    return sum.Scaled(1.0 / KxFlexCyl::kFineRing);
}

KxUIntArray Path(std::initializer_list<UINT> items) {
    KxUIntArray path;
    path.assign(items.begin(), items.end());
    return path;
}

// The raw pointers look straight into the equipment, while the calls under test go through the
// proxies. The proxies hold the module objects, so a, b and line must not be used once these are
// released.
class KxLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_a = MakeComponent(a);
        m_b = MakeComponent(b);
        m_line = MakeComponent(line);
        // Board b stands 900 along y from board a, so its ports 1 to 3 lie at x 0, 300 and 600
        // with y 900.
        b->SetPositionXYZ(0.0, 900.0, 0.0);
    }
    void TearDown() override {
        std::string answer;
        // Unlinks the line from both boards before the proxies go. A test may already have called
        // it, so PrepareDelete has to bear a second call on a line without links.
        m_line.PrepareDelete(answer);
    }

    // As a pressed port does: the line anchors on board a at port, its far end following the mouse.
    void Create(int port) {
        // The port must be the active part before the line is notified: Notify names the board
        // alone, and the line ends up on the port chosen here.
        m_a.SetActivePart(port);
        m_line.Notify(kxParentLink, m_a);
        m_a.Notify(kxChildLink, m_line);
    }
    // As the view does when the dragged end is dropped on a port of target.
    std::string Drop(KxCOMObject& target, int port) {
        std::string result;
        // The last item of the path names the port, counted from 1. The point is left at its
        // default because a linked end takes its place from the port, not from the hit.
        target.AttachTo(m_line, KxPoint3D(), Path({0, static_cast<UINT>(port)}), result);
        return result;
    }
    // The screen point stays the same, so this moves a dragged end by its world hit. Bending
    // depends on the screen point and calls OnMouseMove directly.
    void MoveTo(const KxPoint3D& hit) { m_line.OnMouseMove(0, POINT{0, 0}, hit); }
    std::string Press(UINT part, const KxPoint3D& hit, POINT screen = POINT{0, 0}) {
        std::string action;
        // Part 0 is the body, part 1 is end 0 and part 2 is end 1.
        m_line.OnButtonDown2(0, screen, hit, Path({0, part}), action, 0);
        return action;
    }
    std::string Release() {
        std::string action;
        m_line.OnButtonUp(0, KxPoint3D(), action);
        return action;
    }
    // Ends count from 0, but the terminal handed back counts from 1, so port 2 of a board is
    // ports[1]. A free end is asked with IsLinked instead.
    KxCOMObject PartnerOf(int end, int* terminal = nullptr) const {
        KxCOMObject partner;
        line->End(end)->GetPartner(partner, terminal);
        return partner;
    }

    Board* a = nullptr;
    Board* b = nullptr;
    TestLine* line = nullptr;
    KxCOMObject m_a;
    KxCOMObject m_b;
    KxCOMObject m_line;
};

TEST_F(KxLinkTest, APressedPortAnchorsEndZeroThereAndHandsTheMouseTheOtherEnd) {
    Create(2);
    int terminal = 0;
    EXPECT_EQ(PartnerOf(0, &terminal), m_a);
    EXPECT_EQ(terminal, 2);
    EXPECT_FALSE(line->End(1)->IsLinked());
    KxCOMObject partner;
    // The link is kept on both sides: the port knows the line, and its terminal 1 is the line's
    // end 0.
    a->ports[1]->GetPartner(partner, &terminal);
    EXPECT_EQ(partner, m_line);
    EXPECT_EQ(terminal, 1);
    EXPECT_EQ(line->GetParent(), m_a);
    KxCOMObject child;
    m_a.GetChild(0, child);
    EXPECT_EQ(child, m_line);
    EXPECT_EQ(line->GetAnchorEnd(), 0) << "no end has the code's connector type 2";
    ExpectPoint(line->End(0)->GetPosition(), 300, 0, 0);
    ExpectPoint(line->End(0)->GetDirection(), 0, 0, 1);
    // The tube leaves the sleeve half a unit short of its full depth.
    ExpectPoint(RingCentre(line->tube, 0), 300, 0, kDepth - 0.5);
    // Part 2 is end 1, the one now in the user's hand.
    EXPECT_EQ(line->GetActivePart(), 2);
    EXPECT_EQ(line->GetLinkFlags(), KxLink::dragging | KxLink::currentEnd1);
    int type = 0;
    m_line.GetActiveTerminalType(type);
    EXPECT_EQ(type, 3) << "the free end makes the line a weak link of where it is dropped";
}

TEST_F(KxLinkTest, TheFreeEndFollowsTheMouseAndDropsOntoAPortAsAWeakLink) {
    Create(1);
    MoveTo(KxPoint3D(100, 200, 50, 0));
    ExpectPoint(line->End(1)->GetPosition(), 100, 200, 50);
    EXPECT_EQ(line->GetLinkFlags(), KxLink::dragging | KxLink::currentEnd1);

    EXPECT_EQ(Drop(m_b, 3), "\x04");
    int terminal = 0;
    EXPECT_EQ(PartnerOf(1, &terminal), m_b);
    EXPECT_EQ(terminal, 3);
    KxCOMObject partner;
    // Seen from the port the partner terminal is 2, which is the line's end 1.
    b->ports[2]->GetPartner(partner, &terminal);
    EXPECT_EQ(partner, m_line);
    EXPECT_EQ(terminal, 2);
    // The anchored board holds the line as a child, the board at the far end as a weak link; the
    // two lists are kept apart.
    EXPECT_TRUE(b->HasWeakLink(m_line));
    EXPECT_EQ(line->GetParent(), m_a) << "the anchor stays";
    ExpectPoint(line->End(1)->GetPosition(), 600, 900, 0);
    ExpectPoint(RingCentre(line->tube, KxFlexCyl::kFineSamples - 1), 600, 900, kDepth - 0.5);
    EXPECT_EQ(line->GetActivePart(), 1);
    // The drop has already made the link, so the button release reports that and merely ends the
    // drag.
    EXPECT_EQ(Release(), kxLinkAlreadyConnected);
    EXPECT_EQ(line->GetLinkFlags(), 0);
}

TEST_F(KxLinkTest, ReleasingAFreeEndKeepsTheAnswerAndEndsTheDrag) {
    Create(1);
    MoveTo(KxPoint3D(100, 200, 50, 0));
    EXPECT_EQ(Release(), "");
    EXPECT_EQ(line->GetLinkFlags(), 0);
}

TEST_F(KxLinkTest, ReattachingALinkedEndFreesTheOldPortOnBothSides) {
    Create(1);
    Drop(m_b, 1);
    Release();
    // End 1 is linked at this point; a press on its part picks it up again for a new drop.
    EXPECT_EQ(Press(2, KxPoint3D()), kxDragHose);
    MoveTo(KxPoint3D(50, 50, 50, 0));
    Drop(m_b, 2);
    EXPECT_FALSE(b->ports[0]->IsLinked());
    int terminal = 0;
    EXPECT_EQ(PartnerOf(1, &terminal), m_b);
    EXPECT_EQ(terminal, 2);
    EXPECT_EQ(b->WeakLinkCount(), 1u) << "removed with the old port, added with the new";

    // The anchor end moves to another port of its board in the same way.
    Release();
    Press(1, KxPoint3D());
    MoveTo(KxPoint3D(10, 10, 10, 0));
    Drop(m_a, 3);
    EXPECT_FALSE(a->ports[0]->IsLinked());
    EXPECT_EQ(PartnerOf(0, &terminal), m_a);
    EXPECT_EQ(terminal, 3);
    EXPECT_EQ(line->GetParent(), m_a);
    // The anchor moved within one board, so the line must be its child once, not twice.
    EXPECT_EQ(a->GetChildCount(), 1);
}

// With both ends on board a, end 0 lies at (0, 0, 0) and end 1 at (600, 0, 0). The first hit is 10
// from end 0 and 590 from end 1, which makes part 1; the second is the mirror case. The third is
// about 5009 from either end, and the tie goes to part 2, so end 0 has to be strictly nearer to
// win.
TEST_F(KxLinkTest, APressOnTheBodyTakesTheStrictlyNearestEndOrBendsAtTheMiddle) {
    Create(1);
    Drop(m_a, 3);
    Release();
    const KxPoint3D middle = line->tube.GetMiddlePoint();
    struct Case {
        KxPoint3D hit;
        int part;
    };
    const Case cases[] = {
        {KxPoint3D(10, 0, 0, 0), 1},
        {KxPoint3D(590, 0, 0, 0), 2},
        {KxPoint3D(300, 0, -5000, 0), 2}, // as near to end 0 as to end 1
        {middle, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Press(0, c.hit), kxDragHose);
        EXPECT_EQ(line->GetActivePart(), c.part) << c.hit.x << " " << c.hit.z;
        // Ends the drag so that the next case starts from a line at rest.
        Release();
    }
}

TEST_F(KxLinkTest, ABendFollowsTheScreenAndSurvivesLaterMovesOfTheEnds) {
    Create(1);
    Drop(m_a, 3);
    Release();
    const KxPoint3D before = line->tube.GetMiddlePoint();
    // A hit exactly at the middle starts a bend rather than the drag of an end.
    Press(0, before, POINT{100, 100});
    // Both ends point up: the screen's x is the world's x.
    m_line.OnMouseMove(0, POINT{130, 100}, KxPoint3D());
    // The pointer went 30 to the right, which gives an offset of 20 along x. While the button is
    // down it is held as the drag offset, apart from the stored bend.
    ExpectPoint(line->tube.GetDragOffset(), 20, 0, 0);
    ExpectPoint(line->tube.GetMiddlePoint(), before.x + 20, before.y, before.z);
    Release();
    // The release moves the drag offset into the bend offset and clears it; left in both, the 20
    // would count twice.
    ExpectPoint(line->tube.GetBendOffset(), 20, 0, 0);
    ExpectPoint(line->tube.GetDragOffset(), 0, 0, 0);

    a->SetPositionXYZ(0, 0, 30);
    // Moving a board does not move the line by itself; its ends catch up in FollowEnds.
    line->FollowEnds();
    ExpectPoint(line->End(0)->GetPosition(), 0, 0, 30);
    ExpectPoint(line->tube.GetBendOffset(), 20, 0, 0);

    KxMemoryArchive stored(16);
    line->SerializeState(stored, true);
    // The same archive serves for both directions, so it is switched to loading before the copy
    // reads what the line wrote.
    stored.SetMode(KxMemoryArchive::loading);
    TestLine copy;
    copy.SerializeState(stored, false);
    ExpectPoint(copy.tube.GetBendOffset(), 20, 0, 0);
}

TEST_F(KxLinkTest, LinkedEndsFollowTheirPartnersOnlyWhenTheyMoved) {
    Create(1);
    Drop(m_b, 2);
    Release();
    // Port 2 stands 300 along x from its board, so the end is expected at 1000 + 300.
    b->SetPositionXYZ(1000, 900, 0);
    line->FollowEnds();
    ExpectPoint(line->End(1)->GetPosition(), 1300, 900, 0);
    // A shift of 0.0004 is below the threshold. ExpectPoint allows 1e-9, so even this small step
    // would show if the end took it.
    b->SetPositionXYZ(1000.0004, 900, 0);
    line->FollowEnds();
    // Below half a thousandth nothing moves.
    ExpectPoint(line->End(1)->GetPosition(), 1300, 900, 0);
}

// The ends hold the world positions of their ports as their own, which is right just as long as
// the line itself sits at the origin without rotation. Attempts to move or turn it therefore have
// no effect.
TEST_F(KxLinkTest, TheLineStaysAtTheOriginUnturned) {
    Create(1);
    line->SetPosition(KxPoint3D(5, 6, 7, 1));
    ExpectPoint(line->GetPosition(), 0, 0, 0);
    line->SetRotationOffset(30.0);
    EXPECT_EQ(line->GetAngle(), 0.0);
    bool can = true;
    m_line.CanRotate(can);
    EXPECT_FALSE(can);
    // With the body active a new direction is ignored; with part 1 active it goes to end 0.
    line->SetActivePart(0);
    line->SetDirection(KxPoint3D(1, 0, 0, 0));
    ExpectPoint(line->GetDirection(), 0, 0, 1);
    line->SetActivePart(1);
    line->SetDirection(KxPoint3D(1, 0, 0, 0));
    ExpectPoint(line->End(0)->GetDirection(), 1, 0, 0);
    // Starts away from the expected values, so a call that left the point alone would fail the
    // check.
    KxPoint3D point(9, 9, 9, 0);
    m_line.GetTerminalWorldPosition(1, point);
    ExpectPoint(point, 0, 0, 0);
    m_line.GetTerminalWorldDirection(2, point);
    ExpectPoint(point, 0, 0, 1);
}

TEST_F(KxLinkTest, PrepareDeleteUnlinksTheLineFromEveryPartner) {
    Create(1);
    Drop(m_b, 2);
    Release();
    std::string answer;
    // Both kinds of link have to go, the child entry on a and the weak link on b, and each port
    // must be free again as well as each end.
    m_line.PrepareDelete(answer);
    EXPECT_EQ(answer, kxDeleteMe);
    EXPECT_EQ(a->GetChildCount(), 0);
    EXPECT_EQ(b->WeakLinkCount(), 0u);
    EXPECT_FALSE(a->ports[0]->IsLinked());
    EXPECT_FALSE(b->ports[1]->IsLinked());
    EXPECT_FALSE(line->End(0)->IsLinked());
    EXPECT_FALSE(line->End(1)->IsLinked());
}

TEST_F(KxLinkTest, TheMountingTerminalIsThatOfTheAnchorOrOfTheFarEnd) {
    Create(2);
    int terminal = 0;
    m_line.SelectMountingTerminal(kxParentLink, terminal, m_a);
    EXPECT_EQ(terminal, 2);
    m_line.SelectMountingTerminal(kxWeakLink, terminal, m_b);
    // -1 stands for no terminal, here and when a link is loaded.
    EXPECT_EQ(terminal, -1) << "the far end is free";
    Drop(m_b, 3);
    m_line.SelectMountingTerminal(kxWeakLink, terminal, m_b);
    EXPECT_EQ(terminal, 3);
    // Without a child the path leads to the component at the far end.
    m_b.SetDocumentIndex(7);
    KxUIntArray path;
    // An empty proxy stands for no child.
    m_line.GetChildPath(KxCOMObject(), path);
    EXPECT_EQ(path, Path({7}));
}

TEST_F(KxLinkTest, ADocumentLoadLinksTheAnchorAndThenTheFarEnd) {
    // Terminal -1 names no port, so end 0 stays free. The call that follows with a real port must
    // still leave the line as a single child of a.
    m_line.AttachToParent(kxParentLink, -1, m_a);
    EXPECT_FALSE(line->End(0)->IsLinked());
    m_line.AttachToParent(kxParentLink, 2, m_a);
    int terminal = 0;
    EXPECT_EQ(PartnerOf(0, &terminal), m_a);
    EXPECT_EQ(terminal, 2);
    EXPECT_EQ(a->GetChildCount(), 1);
    m_line.AttachToParent(kxWeakLink, 1, m_b);
    EXPECT_EQ(PartnerOf(1, &terminal), m_b);
    EXPECT_EQ(terminal, 1);
    EXPECT_TRUE(b->HasWeakLink(m_line));
    // Unlike a link made with the mouse, a loaded one starts no drag and leaves no part active on
    // the line or the boards.
    EXPECT_EQ(line->GetLinkFlags(), 0);
    EXPECT_EQ(line->GetActivePart(), 0);
    EXPECT_EQ(a->GetActivePart(), 0);
    EXPECT_EQ(b->GetActivePart(), 0);
}

TEST_F(KxLinkTest, TheStateBlockOfAnotherVersionIsRefusedUntouched) {
    line->tube.SetBendOffset(KxPoint3D(1, 2, 3, 0));
    line->SetColor(40);
    KxMemoryArchive stored(16);
    // The block opens with its version number. It must be checked before anything is taken over,
    // or the point (7, 7, 7) and colour 33 would replace the values set above.
    stored.WriteInt(2);
    WritePoint3D(stored, KxPoint3D(7, 7, 7, 0));
    stored.WriteInt(33);
    stored.SetMode(KxMemoryArchive::loading);
    try {
        line->SerializeState(stored, false);
        ADD_FAILURE() << "read a block of version 2";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Unknown file format!");
    }
    ExpectPoint(line->tube.GetBendOffset(), 1, 2, 3);
    EXPECT_EQ(line->tube.GetColorIndex(), 40);
}

// The link records through a real file, as the document stores and loads them.
class KxLinkRecordTest : public KxLinkTest {
protected:
    void SetUp() override {
        KxLinkTest::SetUp();
        // A writable array, because mkstemp puts the real name in place of the X's. The handle is
        // closed at once since pf::File opens the file by its path.
        char name[] = "/tmp/quor-links-XXXXXX";
        const int handle = mkstemp(name);
        ASSERT_GE(handle, 0);
        close(handle);
        m_path = name;
    }
    void TearDown() override {
        KxLinkTest::TearDown();
        std::filesystem::remove(m_path);
    }

    // The line's record, then 4711.
    void Store(std::vector<KxCOMObject>& list) {
        pf::File file(m_path, pf::File::modeWriteCreate);
        pf::Archive archive(file, pf::Archive::store);
        line->CollectObjects(&archive, list);
        // Marks the end of the record: a load that takes too many or too few numbers does not find
        // 4711 next.
        archive << int32_t{4711};
        archive.Close();
    }
    void WriteInts(std::initializer_list<int32_t> values) {
        pf::File file(m_path, pf::File::modeWriteCreate);
        pf::Archive archive(file, pf::Archive::store);
        for (int32_t value : values)
            archive << value;
        archive.Close();
    }
    std::vector<int32_t> ReadInts() {
        pf::File file(m_path, pf::File::modeRead);
        pf::Archive archive(file, pf::Archive::load);
        std::vector<int32_t> values;
        // Reads up to and including the mark, so no number of a record under test may be 4711
        // itself.
        for (int32_t value = 0; value != 4711;) {
            archive >> value;
            values.push_back(value);
        }
        return values;
    }
    // Loads the line's record and answers what follows it.
    int32_t Load(std::vector<KxCOMObject>& list) {
        pf::File file(m_path, pf::File::modeRead);
        pf::Archive archive(file, pf::Archive::load);
        line->CollectObjects(&archive, list);
        int32_t next = 0;
        archive >> next;
        return next;
    }

    std::string m_path;
};

TEST_F(KxLinkRecordTest, ALinkedFarEndIsStoredAsItsPlaceInTheListAndItsTerminal) {
    Create(1);
    Drop(m_b, 3);
    std::vector<KxCOMObject> list{m_a, m_line, m_b};
    Store(list);
    // One pair: place 2 in the list, counted from 0, is m_b, and terminal 3 is its port, counted
    // from 1.
    EXPECT_EQ(ReadInts(), (std::vector<int32_t>{1, 2, 3, 4711}));
}

TEST_F(KxLinkRecordTest, AFreeFarEndStoresNoPairAndLeavesTheNextRecordInPlace) {
    Create(1);
    std::vector<KxCOMObject> list{m_a, m_line, m_b};
    Store(list);
    // The record is just a count of 0.
    EXPECT_EQ(ReadInts(), (std::vector<int32_t>{0, 4711}));
    EXPECT_EQ(Load(list), 4711);
    EXPECT_FALSE(line->End(1)->IsLinked());
}

TEST_F(KxLinkRecordTest, LoadingReadsEveryPairAndLinksTheFirstThatNamesAPlaceAndATerminal) {
    m_line.AttachToParent(kxParentLink, 1, m_a);
    std::vector<KxCOMObject> list{m_a, m_line, m_b};
    // Five pairs follow the count: (9, 1) lies beyond the list of three, (2, -1) has no terminal,
    // (-1, 2) has no place, (2, 2) links to port 2 of m_b, and (2, 3) is valid but comes too late.
    // It must still be read, or the mark would not come next.
    WriteInts({5, 9, 1, 2, -1, -1, 2, 2, 2, 2, 3, 4711});
    EXPECT_EQ(Load(list), 4711);
    int terminal = 0;
    EXPECT_EQ(PartnerOf(1, &terminal), m_b);
    EXPECT_EQ(terminal, 2);
    EXPECT_TRUE(b->HasWeakLink(m_line));
}

TEST_F(KxLinkRecordTest, ANegativeCountIsADamagedRecord) {
    std::vector<KxCOMObject> list{m_a, m_line, m_b};
    WriteInts({-1, 4711});
    EXPECT_THROW(Load(list), pf::ArchiveException);
}

TEST_F(KxLinkRecordTest, WithoutAnArchiveTheLineCollectsItself) {
    std::vector<KxCOMObject> list;
    // The null archive means no record is read or written; the line just adds itself to the list.
    m_line.CollectObjects(nullptr, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], m_line);
}

} // namespace
