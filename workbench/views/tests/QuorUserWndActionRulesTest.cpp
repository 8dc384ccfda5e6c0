#include "workbench/views/QuorUserWndActionRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace quorui;

namespace {

TEST(QuorUserWndActionRules, ClickStaysAClickUpToFourPixels) {
    const struct {
        POINT point;
        bool drag;
    } cases[] = {
        {{100, 100}, false}, {{104, 100}, false}, {{102, 98}, false}, {{96, 100}, false},
        {{105, 100}, true},  {{103, 102}, true},  {{100, 95}, true},  {{97, 103}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDragDistance(POINT{100, 100}, c.point), c.drag) << c.point.x << "," << c.point.y;
}

// A press within a click's shake of where the mouse rested picks where it rested, which the tip and
// the cursor showed; a press farther off, or with no rest, picks where it is.
TEST(QuorUserWndActionRules, APressWithinTheShakeOfTheRestPicksWhereTheMouseRested) {
    const POINT rest{100, 100};
    const struct {
        POINT press;
        std::optional<POINT> rest;
        POINT picked;
    } cases[] = {
        {{100, 100}, rest, {100, 100}},       {{101, 99}, rest, {100, 100}},  {{98, 102}, rest, {100, 100}},
        {{100, 96}, rest, {100, 100}},        {{103, 102}, rest, {103, 102}}, {{100, 95}, rest, {100, 95}},
        {{101, 99}, std::nullopt, {101, 99}},
    };
    for (const auto& c : cases) {
        const POINT picked = PressPickPoint(c.press, c.rest);
        EXPECT_EQ(picked.x, c.picked.x) << c.press.x << "," << c.press.y << " rest " << c.rest.has_value();
        EXPECT_EQ(picked.y, c.picked.y) << c.press.x << "," << c.press.y << " rest " << c.rest.has_value();
    }
}

TEST(QuorUserWndActionRules, PicksSkipTheSelectedComponentOnlyWhileSomethingFollowsTheMouse) {
    const struct {
        int flags;
        int mode;
    } cases[] = {
        {0, 2},
        {kOpPlacing, 1},
        {kOpDragging, 1},
        {kOpLinkEndFollowing, 1},
        {kOpLinkCreated, 2},
        {kOpMoveablePart, 2},
        {kOpNodeHighlight, 2},
        {kOpRotating | kOpDragging, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PickDrawMode(c.flags), c.mode) << std::hex << c.flags;
}

TEST(QuorUserWndActionRules, PressWordsAreComparedExactly) {
    const struct {
        const char* word;
        PressReaction reaction;
    } cases[] = {
        {kxLinkCreated, PressReaction::linkCreated},
        {kxLinkCreatedFromDialog, PressReaction::linkCreatedFromDialog},
        {kxDragHose, PressReaction::dragHose},
        {kxCreateOrMoveWire, PressReaction::createOrMoveWire},
        {kxSelectOrMoveWire, PressReaction::selectOrMoveWire},
        {kxSelectComponent, PressReaction::selectComponent},
        {kxMoveablePart, PressReaction::moveablePart},
        {kxCautionPart, PressReaction::cautionPart},
        {kxPushingPart, PressReaction::pushingPart},
        {kxOpenedWindow, PressReaction::openedWindow},
        {"", PressReaction::other},
        {"select_component", PressReaction::other},
        {"SELECT_COMPONENT ", PressReaction::other},
        {kxGraphicModified, PressReaction::other},
        {"LINK_CREATED_FROM", PressReaction::other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReactionToPress(c.word), c.reaction) << c.word;
}

TEST(QuorUserWndActionRules, DropWordsAcceptOnlyTheSingleCodesFourAndEight) {
    const struct {
        std::string word;
        bool accepted;
        bool wire;
        bool refused;
    } cases[] = {
        {std::string(1, '\x04'), true, false, false},
        {std::string(1, '\x08'), true, true, false},
        {std::string(2, '\x04'), false, false, false},
        {std::string(1, '\x02'), false, false, false},
        {"", false, false, false},
        {kxConnectionCancelledFromDialog, false, false, false},
        {kxLinkAlreadyConnected, false, false, true},
        {kxConnectionNotValid, false, false, true},
        {"CONNECTION_NOT_VALID!", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsDropAccepted(c.word), c.accepted) << c.word;
        EXPECT_EQ(IsWireDrop(c.word), c.wire) << c.word;
        EXPECT_EQ(IsConnectionRefused(c.word), c.refused) << c.word;
    }
}

TEST(QuorUserWndActionRules, SelectedObjectWordCarriesThePathAfterItsSeparator) {
    KxUIntArray path;
    ASSERT_TRUE(ParseSelectedObject("SET_SELECTED_OBJECT:2,5,1", path));
    EXPECT_EQ(path, (KxUIntArray{std::string_view("2,5,1")}));
    ASSERT_TRUE(ParseSelectedObject("SET_SELECTED_OBJECT|7", path));
    EXPECT_EQ(path.size(), 1u);
    EXPECT_EQ(path[0], 7u);
    EXPECT_FALSE(ParseSelectedObject("SET_SELECTED", path));
    EXPECT_FALSE(ParseSelectedObject("XSET_SELECTED_OBJECT:1", path));
}

TEST(QuorUserWndActionRules, MoveStepIsTheFirstThatAppliesToTheFlags) {
    const struct {
        int flags;
        MoveStep step;
    } cases[] = {
        {0, MoveStep::checkDragStart},
        {kOpPlacing, MoveStep::placeOnBench},
        {kOpLinkEndFollowing, MoveStep::placeOnBench},
        {kOpPlacing | kOpDragging | kOpWirePress, MoveStep::placeOnBench},
        {kOpDragging | kOpWirePress, MoveStep::wireDrag},
        {kOpDragging, MoveStep::placeOnBench},
        {kOpMoveablePart, MoveStep::dragPart},
        {kOpWirePress, MoveStep::checkDragStart},
        {kOpLinkCreated, MoveStep::checkDragStart},
        {kOpPushedPart, MoveStep::none},
        {kOpPushedPart | kOpMoveablePart, MoveStep::dragPart},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(StepOfMove(c.flags)), static_cast<int>(c.step)) << std::hex << c.flags;
}

TEST(QuorUserWndActionRules, ReleaseStepIsTheFirstThatAppliesToTheFlags) {
    const struct {
        int flags;
        ReleaseStep step;
    } cases[] = {
        {0, ReleaseStep::none},
        {kOpPlacing, ReleaseStep::dropPlaced},
        {kOpPlacing | kOpDragging, ReleaseStep::dropPlaced},
        {kOpDragging | kOpLinkCreated, ReleaseStep::dropDragged},
        {kOpLinkCreated, ReleaseStep::linkCreated},
        {kOpMoveablePart, ReleaseStep::moveablePart},
        {kOpPushedPart, ReleaseStep::pushedPart},
        {kOpWirePress, ReleaseStep::wirePress},
        {kOpWireSelect, ReleaseStep::wireSelect},
        {kOpLinkEndFollowing, ReleaseStep::dropLinkEnd},
        {kOpWirePress | kOpLinkEndFollowing, ReleaseStep::wirePress},
        {kOpNodeHighlight, ReleaseStep::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(StepOfRelease(c.flags)), static_cast<int>(c.step)) << std::hex << c.flags;
}

// A piece placed or dragged is led showing the place taken where it would not land (a target under
// the pointer that does not take it, the floor for a piece that does not stand there), keeping the
// mouse's flags; a line's end shows nothing of it.
TEST(QuorUserWndActionRules, APieceIsLedShowingThePlaceTakenWhereItWouldNotLand) {
    constexpr UINT kMouse = MK_LBUTTON | MK_SHIFT;
    const struct {
        int operation;
        bool hit;
        int snapped;
        bool standsOnFloor;
        bool taken;
    } cases[] = {
        {kOpPlacing, true, 0, true, true},           {kOpPlacing, true, -1, true, true},
        {kOpPlacing, true, 1, false, false},         {kOpPlacing, false, 0, true, false},
        {kOpPlacing, false, 0, false, true},         {kOpDragging, true, 0, true, true},
        {kOpLinkEndFollowing, true, 0, true, false}, {kOpDragging | kOpLinkCreated, false, 0, false, false},
    };
    for (const auto& c : cases) {
        const Landing landing = LandingOf(c.hit, c.snapped, c.standsOnFloor);
        const int flags = LeadFlags(kMouse, c.operation, landing);
        EXPECT_EQ((flags & kxPlaceTakenFlag) != 0, c.taken)
            << std::hex << c.operation << " hit " << c.hit << " snapped " << c.snapped;
        EXPECT_EQ(flags & ~kxPlaceTakenFlag, static_cast<int>(kMouse));
    }
}

TEST(QuorUserWndActionRules, EscapeAndDeleteFollowTheFlagsAndTheMode) {
    const struct {
        int flags;
        int mode;
        EscapeStep escape;
        bool deletes;
    } cases[] = {
        {kOpPlacing, kModeSelect, EscapeStep::deletePlaced, true},
        {kOpPlacing, kModeCamera, EscapeStep::deletePlaced, true},
        {kOpLinkCreated, kModeSelect, EscapeStep::deleteLink, true},
        {kOpLinkEndFollowing, kModePan, EscapeStep::deleteLink, true},
        {0, kModeCamera, EscapeStep::leaveMode, true},
        {kOpNodeHighlight, kModeHighlightNodes, EscapeStep::leaveMode, false},
        {0, kModeSelect, EscapeStep::clearSelection, true},
        {kOpMoveablePart, kModeSelect, EscapeStep::clearSelection, true},
        {kOpDragging, kModeSelect, EscapeStep::none, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(StepOfEscape(c.flags, c.mode)), static_cast<int>(c.escape))
            << std::hex << c.flags << " mode " << c.mode;
        EXPECT_EQ(DeleteAllowed(c.flags), c.deletes) << std::hex << c.flags;
    }
}

TEST(QuorUserWndActionRules, CursorsOfModesAndParts) {
    const int modes[][2] = {{0, 0},   {1, 159}, {2, 149}, {3, 162}, {4, 161}, {5, 184},
                            {6, 197}, {7, 253}, {8, 257}, {9, 0},   {-1, 0}};
    for (const auto& m : modes)
        EXPECT_EQ(ModeCursor(m[0]), m[1]) << m[0];
    const int kinds[][2] = {{0, 0}, {1, 193}, {2, 199}, {3, 0}, {-1, 0}};
    for (const auto& k : kinds)
        EXPECT_EQ(PartCursor(k[0]), k[1]) << k[0];
}

TEST(QuorUserWndActionRules, ToolTipTexts) {
    const struct {
        std::string answer;
        bool shown;
        std::string text;
    } cases[] = {
        {"Pump\nH414", true, "Pump: H414"},
        {"Pump\n", true, "Pump"},
        {"Pump", true, "Pump"},
        {"", true, ""},
        {"Pump\nH414\nmore", true, "Pump: H414\nmore"},
        {kxNoToolTip, false, "unchanged"},
    };
    for (const auto& c : cases) {
        std::string text = "unchanged";
        EXPECT_EQ(ToolTipText(c.answer, text), c.shown) << c.answer;
        EXPECT_EQ(text, c.text) << c.answer;
    }
}

TEST(QuorUserWndActionRules, ToolTipTextIsCutToItsBuffer) {
    char buffer[80];
    std::memset(buffer, 'x', sizeof(buffer));
    CopyToolTipText(std::string(200, 'a'), buffer, sizeof(buffer));
    EXPECT_EQ(std::strlen(buffer), 79u);
    CopyToolTipText("short", buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "short");
}

// The status bar's line of a led line: its name and where it started; nothing while its tip names
// no start. A name holding "%s" is not filled in again.
TEST(QuorUserWndActionRules, PendingLineTextNamesTheLineAndItsStart) {
    const std::string format = "%s from %s: click where it ends.";
    const struct {
        const char* answer;
        const char* text;
    } cases[] = {
        {"Wire\nRelay 1: Terminal (NC) 1", "Wire from Relay 1: Terminal (NC) 1: click where it ends."},
        {"Hose %s\nPort A", "Hose %s from Port A: click where it ends."},
        {"Wire", ""},
        {"Wire\n", ""},
        {"No_ToolTip", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PendingLineText(format, c.answer), c.text) << c.answer;
}

// A selection buffer: records of (name count, minimum depth, maximum depth, names).
std::vector<GLuint> Records(const std::vector<std::vector<GLuint>>& records) {
    std::vector<GLuint> buffer;
    for (const auto& record : records) {
        buffer.push_back(static_cast<GLuint>(record.size() - 1));
        buffer.push_back(record[0]);
        buffer.push_back(record[0]);
        buffer.insert(buffer.end(), record.begin() + 1, record.end());
    }
    return buffer;
}

TEST(QuorUserWndActionRules, NearestHitWinsAndTiesGoToTheEarlierRecord) {
    const std::vector<GLuint> buffer = Records({{900u, 0u, 4u}, {300u, 1u, 2u, 3u}, {300u, 2u}, {700u, 3u}});
    HitRecord hit;
    ASSERT_TRUE(NearestHit(buffer.data(), buffer.size(), 4, 4, hit));
    EXPECT_DOUBLE_EQ(hit.depth, 300 / 4294967295.0);
    ASSERT_EQ(hit.nameCount, 3u);
    EXPECT_EQ(hit.names[0], 1u);
    EXPECT_EQ(hit.names[2], 3u);
}

TEST(QuorUserWndActionRules, RecordsAtTheFarPlaneOrWithoutAComponentNeverCount) {
    const std::vector<GLuint> far = Records({{0xFFFFFFFFu, 0u}});
    HitRecord hit;
    EXPECT_FALSE(NearestHit(far.data(), far.size(), 1, 1, hit));
    // A record without names, and one whose first name is no component of the list.
    const std::vector<GLuint> unnamed = Records({{5u}, {6u, 9u}, {800u, 1u}});
    ASSERT_TRUE(NearestHit(unnamed.data(), unnamed.size(), 3, 2, hit));
    EXPECT_EQ(hit.names[0], 1u);
    EXPECT_FALSE(NearestHit(unnamed.data(), unnamed.size(), 0, 2, hit));
}

TEST(QuorUserWndActionRules, NothingIsReadPastTheBuffer) {
    // The second record claims more names than the buffer holds; a count of records beyond the
    // buffer (as an overflow reports it) stops at its end.
    std::vector<GLuint> buffer = Records({{500u, 0u}, {100u, 1u}});
    buffer[4] = 1000;
    HitRecord hit;
    ASSERT_TRUE(NearestHit(buffer.data(), buffer.size(), 2, 2, hit));
    EXPECT_EQ(hit.names[0], 0u);
    const std::vector<GLuint> whole = Records({{500u, 0u}, {100u, 1u}});
    ASSERT_TRUE(NearestHit(whole.data(), whole.size(), 1000, 2, hit));
    EXPECT_EQ(hit.names[0], 1u);
    const GLuint truncated[] = {1u, 5u};
    EXPECT_FALSE(NearestHit(truncated, 2, 1, 2, hit));
}

// While a line's end is led: a plug {0, 5, 1} drawn in front of a free port {0, 3} behind it, the
// hose's tube {1, 4} nearer still. The port takes the press wherever it is hit; the nearer of two
// taking records wins; without one the nearest record does, as without a led end.
TEST(QuorUserWndActionRules, AFreeTerminalTheLedEndFitsTakesThePressBeforeWhatLiesInFront) {
    const std::vector<GLuint> buffer =
        Records({{400u, 0u, 5u, 1u}, {900u, 0u, 3u}, {200u, 1u, 4u}, {950u, 0u, 2u}, {100u, 2u}});
    auto names = [](const HitRecord& hit) {
        return std::vector<GLuint>(hit.names, hit.names + hit.nameCount);
    };
    auto ports = [](std::initializer_list<GLuint> free) {
        return [free](const HitRecord& record) {
            return record.nameCount == 2 &&
                   std::find(free.begin(), free.end(), record.names[1]) != free.end();
        };
    };
    HitRecord hit;
    ASSERT_TRUE(PreferredHit(buffer.data(), buffer.size(), 5, 3, ports({3}), hit));
    EXPECT_EQ(names(hit), (std::vector<GLuint>{0u, 3u}));
    ASSERT_TRUE(PreferredHit(buffer.data(), buffer.size(), 5, 3, ports({2, 3}), hit));
    EXPECT_EQ(names(hit), (std::vector<GLuint>{0u, 3u})) << "the nearer free port";
    ASSERT_TRUE(PreferredHit(buffer.data(), buffer.size(), 5, 3, ports({2}), hit));
    EXPECT_EQ(names(hit), (std::vector<GLuint>{0u, 2u})) << "the far port behind everything";
    for (const auto& takes :
         {std::function<bool(const HitRecord&)>{}, std::function<bool(const HitRecord&)>(ports({}))}) {
        ASSERT_TRUE(PreferredHit(buffer.data(), buffer.size(), 5, 3, takes, hit));
        EXPECT_EQ(names(hit), (std::vector<GLuint>{2u}));
    }
    // A record beyond the components never counts, even one that would take the press.
    ASSERT_TRUE(PreferredHit(
        buffer.data(), buffer.size(), 5, 2, [](const HitRecord&) { return true; }, hit));
    EXPECT_EQ(names(hit), (std::vector<GLuint>{1u, 4u}));
}

// With nothing led: a free port {0, 3} behind a neighbour's plug {1, 1} takes the press where that
// plug is the nearest thing hit; where an equipment's body {2} is nearer it keeps the press, and
// without a free port under the pointer the plug keeps it.
TEST(QuorUserWndActionRules, AFreePortBehindAPlugTakesTheIdlePressOnlyWhereThePlugIsNearest) {
    auto names = [](const HitRecord& hit) {
        return std::vector<GLuint>(hit.names, hit.names + hit.nameCount);
    };
    auto is = [](std::vector<GLuint> wanted) {
        return [wanted](const HitRecord& record) {
            return std::vector<GLuint>(record.names, record.names + record.nameCount) == wanted;
        };
    };
    const auto freePort = is({0u, 3u});
    const auto plug = is({1u, 1u});
    struct Case {
        std::vector<std::vector<GLuint>> records;
        std::vector<GLuint> chosen;
    };
    const Case cases[] = {
        {{{300u, 1u, 1u}, {700u, 0u, 3u}, {500u, 0u, 2u}}, {0u, 3u}}, // behind the plug
        {{{300u, 1u, 1u}, {500u, 0u, 2u}}, {1u, 1u}},                 // no free port there
        {{{200u, 2u}, {300u, 1u, 1u}, {700u, 0u, 3u}}, {2u}},         // a body in front
        {{{700u, 0u, 3u}, {300u, 1u, 1u}}, {0u, 3u}},                 // record order does not count
    };
    for (const Case& c : cases) {
        const std::vector<GLuint> buffer = Records(c.records);
        HitRecord hit;
        ASSERT_TRUE(PreferredHit(buffer.data(), buffer.size(), static_cast<GLint>(c.records.size()), 3,
                                 freePort, plug, hit));
        EXPECT_EQ(names(hit), c.chosen) << "first record at depth " << c.records.front().front();
    }
    // Whatever yields, no taking record: the nearest; no yields given: as while a line is led.
    const std::vector<GLuint> buffer = Records({{300u, 1u, 1u}, {500u, 0u, 2u}});
    HitRecord hit;
    ASSERT_TRUE(PreferredHit(
        buffer.data(), buffer.size(), 2, 3, is({9u}), [](const HitRecord&) { return true; }, hit));
    EXPECT_EQ(names(hit), (std::vector<GLuint>{1u, 1u}));
    const std::vector<GLuint> bodyFirst = Records({{200u, 2u}, {700u, 0u, 3u}});
    ASSERT_TRUE(PreferredHit(bodyFirst.data(), bodyFirst.size(), 2, 3, freePort, {}, hit));
    EXPECT_EQ(names(hit), (std::vector<GLuint>{0u, 3u}));
}

} // namespace

// With nothing led, what lies behind the nearest part takes the press from it: a free port or jack
// from any line, plug or taken port; a control from a hose, a wire's tube or a hosed port, but not
// from a plug, which stands on its device's face among the device's controls; a plug (or the jack
// that holds one) from a line only. A body in front keeps the press, and a body or a taken port
// behind never takes it. A led end with no free terminal in
// reach stacks on a plug (or the jack that holds one) behind a line, and behind nothing else.
TEST(QuorUserWndActionRules, APartBehindALineTakesThePressByWhatItIsAndWhatStandsInFront) {
    using U = PartUse;
    // taken: with nothing led, the part behind takes the press; stacks: a led end with no free
    // terminal in reach goes to the part behind.
    const struct {
        U front;
        U behind;
        bool taken;
        bool stacks;
    } cases[] = {
        {U::line, U::freeTerminal, true, false},
        {U::plug, U::freeTerminal, true, false},
        {U::takenTerminal, U::freeTerminal, true, false},
        {U::line, U::control, true, false},
        {U::takenTerminal, U::control, true, false},
        {U::plug, U::control, false, false},
        {U::none, U::freeTerminal, false, false},
        {U::control, U::freeTerminal, false, false},
        {U::freeTerminal, U::control, false, false},
        {U::line, U::none, false, false},
        {U::line, U::takenTerminal, false, false},
        {U::line, U::line, false, false},
        {U::line, U::plug, true, true},
        {U::plug, U::plug, false, false},
        {U::takenTerminal, U::plug, false, false},
        {U::freeTerminal, U::plug, false, false},
        {U::control, U::plug, false, false},
        {U::none, U::plug, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.front) * 10 + static_cast<int>(c.behind));
        EXPECT_EQ(PressTakenFrom(c.front, c.behind), c.taken);
        EXPECT_EQ(StacksBehind(c.front, c.behind), c.stacks);
    }
}
