// The banana-plug wires on the running bench: two test jack panels placed from the Equipment menu, wires led
// from jack to jack with the mouse, their ends dragged, stacked and mounted on another wire's plug, a wire
// made by a click on a plug, colours set in the properties dialog, saved and reopened. Jacks and controls
// pressed past the lines in front of them; wires started on stacks and following a device dragged off the
// bench, as they are drawn. Wires ended on plugged jacks as a trainee does, and clicks that miss, which
// the status bar reports.
#include "workbench/app/tests/BenchProgramFixture.h"

#include "platform/registry.h"
#include "testsupport/EquipmentParts.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/views/KxSelection.h"
#include "workbench/views/QuorView.h"

#include <QComboBox>
#include <QImage>
#include <QLineF>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace benchtest::bench_wires {
namespace {

// The test jack panel's placing command (its Equipment menu) and what its jacks report.
constexpr UINT kPanelCommand = 40910;
constexpr int kPanelState = 3;
// The panels' jacks stand in a row along x, 40 apart, their tops 25 above the floor.
constexpr double kJackPitch = 40.0;
constexpr double kJackTop = 25.0;
// A plug's body reaches 10 above the jack it sits in; a plug stacked on it sits that much higher.
constexpr double kPlugHeight = 10.0;
// The wire's ends and sockets as its pick and its terminals name them.
constexpr UINT kPlug1 = 1;
constexpr UINT kPlug2 = 2;
constexpr int kSocket1 = 3;
constexpr int kSocket2 = 4;
// Deeper than any stack the test builds.
constexpr int kMaxStack = 4;
// How far round where a jack projects its face is looked for.
constexpr int kFaceRadius = 12;
// The wire's context menu and the choices of its properties dialog.
constexpr UINT kWireProperties = 42103;
constexpr int kFirstPaletteColor = 30;
constexpr int kDefaultColor = 37;
constexpr int kColorEntry = 5;
constexpr int kDefaultEntry = 13;
constexpr char kDefaultsKey[] = "Software\\Quandrel\\Pexal\\Components\\KxWireMini";

const KxPoint3D kNearSpot(-150.0, 5900.0, 0.0, 1.0);
const KxPoint3D kFarSpot(-150.0, 6100.0, 0.0, 1.0);
// The relay at the front of a bench's top, looked at from this far off.
const KxPoint3D kRelaySpot(430.0, 5900.0, 0.0, 1.0);
constexpr double kRelayDistance = 1700.0;
// The tip of the NO jack of the relay's first contact set.
const QString kNo1Tip = "Terminal (NO) 1";

class BenchWires : public BenchProgram {
protected:
    explicit BenchWires(std::vector<std::string> modules = {"KxWireMini.so", "KxTestJackPanel.so"})
        : BenchProgram(std::move(modules)) {}

    void LookAtDevices() { Look(KxPoint3D(0.0, 5500.0, 500.0, 1.0), KxPoint3D(0.0, 6000.0, 0.0, 1.0), 1.0); }

    // The world point a height above the top of a device's jack (numbered from 1).
    static KxPoint3D AboveJack(const KxCOMObject& device, int jack, double height) {
        KxCOMObject shown = device;
        KxPoint3D base;
        shown.GetWorldPosition(base);
        return KxPoint3D(base.x + kJackPitch * (jack - 1), base.y, kJackTop + height, 1.0);
    }
    // Where the view shows a wire's plug, which sits at that level of the stack on a device's jack
    // (0 in the jack, 1 on the plug in the jack).
    std::optional<QPoint> PlugAt(const KxCOMObject& wire, UINT plug, const KxCOMObject& device, int jack,
                                 int level = 0) const {
        const KxPoint3D middle = AboveJack(device, jack, kPlugHeight * (level + 0.5));
        return FindNear(wire, Names({plug}), Project(middle), 10);
    }
    // The plugs in a jack from the bottom up: each wire with the number of its plug there.
    static std::vector<std::pair<KxCOMObject, int>> StackIn(const KxCOMObject& panel, int jack) {
        std::vector<std::pair<KxCOMObject, int>> stack;
        KxCOMObject below = panel;
        int socket = jack;
        for (int level = 0; level < kMaxStack; ++level) {
            int plug = 0;
            const KxCOMObject wire = LinkAt(below, socket, &plug);
            if (!wire.GetUnknown()) break;
            stack.emplace_back(wire, plug);
            below = wire;
            socket = plug + 2;
        }
        return stack;
    }
    // The component and terminal at the bottom of the stack an end sits in.
    static KxCOMObject EndOf(const KxCOMObject& wire, int end, int* terminal = nullptr) {
        KxCOMObject asked = wire;
        KxCOMObject component;
        int recorded = -1;
        asked.GetEndConnection(end, component, recorded);
        if (terminal) *terminal = recorded;
        return component;
    }
    // The wire's colour dialog, once it is up, answered as a user does: the entry chosen in its list,
    // then OK or Cancel. answered tells whether a dialog with a colour list and the button came.
    void AnswerColorDialog(int entry, const char* button, bool& answered) {
        WhenModal([=, &answered](QWidget& dialog) {
            auto* list = dialog.findChild<QComboBox*>();
            QPushButton* push = Button(dialog, button);
            if (!list || !push) return dialog.close(), void();
            ChooseInList(*list, entry);
            answered = true;
            QTest::mouseClick(push, Qt::LeftButton);
        });
    }
};

class BenchRelayWires : public BenchWires {
protected:
    BenchRelayWires() : BenchWires({"KxH411.so", "KxH468.so", "KxWireMini.so"}) {}

    // A relay on a bench, wired from its first common to its third NC jack, seen from straight
    // above: the wire lies over jacks between them. The relay, or nothing when it did not come.
    KxCOMObject WiredRelayFromAbove() {
        constexpr int kNc3 = 10;
        LookAtFront(kRelaySpot, kRelayDistance);
        const KxCOMObject table = PlaceTable(kTableSpot);
        const KxCOMObject relay =
            table.GetUnknown() ? PlaceOnTable(kRelayCommand, table, kRelaySpot.x, kRelaySpot.y) : KxCOMObject();
        if (!relay.GetUnknown()) return {};
        AimAt(relay);
        Wire(relay, electrical::kCommon1, relay, kNc3);
        KxPoint3D at;
        KxCOMObject(relay).GetWorldPosition(at);
        Look(KxPoint3D(at.x, at.y - 1.0, at.z + 700.0, 1.0), KxPoint3D(at.x, at.y, at.z, 1.0), 2.5);
        return relay;
    }
    // The relay's jacks other than the wire's own that the wire lies over, seen from above: each with
    // its name and the points where the tip names it past the wire.
    struct Covered {
        int jack;
        std::string name;
        std::vector<QPoint> points;
    };
    std::vector<Covered> JacksUnder(const KxCOMObject& relay, const KxCOMObject& wire) {
        constexpr int kNc3 = 10;
        constexpr int kRelayJacks = 11;
        std::vector<Covered> covered;
        for (int jack = 1; jack <= kRelayJacks; ++jack) {
            if (jack == electrical::kCommon1 || jack == kNc3) continue;
            std::string name;
            KxCOMObject(relay).GetTerminalName(jack, name);
            auto named = NamedBehind(wire, relay, jack, QString::fromStdString(name), 10);
            if (!named.empty()) covered.push_back(Covered{jack, name, std::move(named)});
        }
        return covered;
    }
    // A click at the point starts a wire: the wire whose end the mouse then leads, or nothing.
    KxCOMObject StartWire(QPoint at) {
        Move(at);
        Click(at);
        EXPECT_EQ(Document().GetOperationFlags(), kOpLinkEndFollowing) << "no wire came out";
        if (Document().GetOperationFlags() != kOpLinkEndFollowing) return {};
        KxCOMObject led;
        KxCOMObject(Document().GetSelection()).GetActiveComponent(led);
        return led;
    }
};

TEST_F(BenchWires, WiresAreLedStackedMountedColouredSavedAndReopened) {
    LookAtDevices();
    KxCOMObject nearPanel = PlaceOnFloor(kPanelCommand, Project(kNearSpot));
    KxCOMObject farPanel = PlaceOnFloor(kPanelCommand, Project(kFarSpot));
    ASSERT_TRUE(nearPanel.GetUnknown() && farPanel.GetUnknown());
    pf::RegDeleteTree(HKEY_CURRENT_USER, kDefaultsKey);

    // A press on a free jack makes a wire whose free plug follows the mouse to another jack.
    KxCOMObject first = ConnectHose(nearPanel, 1, farPanel, 1, [&](QPoint start, QPoint end) {
        const QPoint over = (start + end) / 2 + QPoint(80, 0);
        LeadFreeEnd(start, over, over + QPoint(60, 40), end, 6, 5);
    });
    ASSERT_TRUE(first.GetUnknown());
    EXPECT_EQ(WireColor(first), kDefaultColor);
    ASSERT_TRUE(PlugAt(first, kPlug1, nearPanel, 1)) << "the plug shows in its jack";
    ASSERT_TRUE(PlugAt(first, kPlug2, farPanel, 1));
    Shoot("wires-first");

    // Its plug is dragged from one jack to another.
    const std::optional<QPoint> plug = PlugAt(first, kPlug2, farPanel, 1);
    const std::optional<QPoint> third = FindTerminal(farPanel, 3);
    ASSERT_TRUE(plug && third);
    Drag(*plug, *third);
    EXPECT_EQ(Document().GetOperationFlags(), 0);
    EXPECT_EQ(LinkAt(farPanel, 3), first);
    EXPECT_FALSE(LinkAt(farPanel, 1).GetUnknown());
    ASSERT_TRUE(PlugAt(first, kPlug2, farPanel, 3)) << "the plug shows in the new jack";

    // A click on that plug stacks a new wire on it, whose free plug follows the mouse to a jack.
    const std::optional<QPoint> moved = PlugAt(first, kPlug2, farPanel, 3);
    const std::optional<QPoint> black = FindTerminal(nearPanel, 2);
    ASSERT_TRUE(moved && black);
    Click(*moved);
    ASSERT_EQ(Document().GetOperationFlags(), kOpLinkEndFollowing) << "no wire came off the plug";
    Glide(*moved, *black, 12);
    Click(*black);
    EXPECT_EQ(Document().GetOperationFlags(), 0);
    KxCOMObject stacked = LinkAt(nearPanel, 2);
    ASSERT_TRUE(stacked.GetUnknown());
    EXPECT_NE(stacked, first);
    int terminal = 0;
    EXPECT_EQ(LinkAt(stacked, kPlug1, &terminal), first);
    EXPECT_EQ(terminal, kSocket2) << "it sits on the back of the first wire's plug";
    EXPECT_EQ(EndOf(stacked, kPlug1, &terminal), farPanel);
    EXPECT_EQ(terminal, 3);
    EXPECT_TRUE(PlugAt(stacked, kPlug1, farPanel, 3, 1)) << "its plug shows on the plug below";
    Shoot("wires-stacked");

    // Its other plug is dragged onto the first wire's plug in the near panel's jack: it mounts there.
    const std::optional<QPoint> loose = PlugAt(stacked, kPlug2, nearPanel, 2);
    const std::optional<QPoint> carrier = PlugAt(first, kPlug1, nearPanel, 1);
    ASSERT_TRUE(loose && carrier);
    Drag(*loose, *carrier);
    EXPECT_EQ(Document().GetOperationFlags(), 0);
    EXPECT_EQ(LinkAt(stacked, kPlug2, &terminal), first);
    EXPECT_EQ(terminal, kSocket1);
    EXPECT_EQ(EndOf(stacked, kPlug2, &terminal), nearPanel);
    EXPECT_EQ(terminal, 1);
    EXPECT_FALSE(LinkAt(nearPanel, 2).GetUnknown());
    EXPECT_TRUE(PlugAt(stacked, kPlug2, nearPanel, 1, 1)) << "the mounted plug shows on the plug below";
    Shoot("wires-mounted");

    // The first wire's colour from its context menu's properties dialog.
    const QPoint from = TerminalPoint(nearPanel, 1);
    const QPoint to = TerminalPoint(farPanel, 3);
    const auto tube = HoseMiddle(first, from, to);
    ASSERT_TRUE(tube) << "the tube shows";
    bool answered = false;
    AnswerColorDialog(0, "Cancel", answered);
    ASSERT_TRUE(ChooseFromContextMenu(*tube, kWireProperties));
    EXPECT_TRUE(answered);
    EXPECT_EQ(WireColor(first), kDefaultColor) << "Cancel changes nothing";
    const QImage plain = Grab();
    answered = false;
    AnswerColorDialog(kColorEntry, "OK", answered);
    ASSERT_TRUE(ChooseFromContextMenu(*tube, kWireProperties));
    EXPECT_TRUE(answered);
    EXPECT_EQ(WireColor(first), kFirstPaletteColor + kColorEntry);
    EXPECT_GT(ChangedPixels(plain, Grab(), Around(*tube, 4)), 3) << "the tube shows in its colour";
    EXPECT_EQ(WireColor(stacked), kDefaultColor);

    // The default colour of new wires, as the program's default properties edit it.
    answered = false;
    AnswerColorDialog(kDefaultEntry, "OK", answered);
    first.ShowProperties(0, 0);
    EXPECT_TRUE(answered);
    EXPECT_EQ(WireColor(first), kFirstPaletteColor + kColorEntry) << "the default leaves the wire alone";
    KxCOMObject last = ConnectHose(nearPanel, 5, farPanel, 6);
    ASSERT_TRUE(last.GetUnknown());
    EXPECT_EQ(WireColor(last), kFirstPaletteColor + kDefaultEntry);
    Shoot("wires");

    int state = 0;
    first.GetTerminalState(kxElectricalDomain, state, kPlug2);
    EXPECT_EQ(state, kPanelState) << "the far end of the wire sees the near panel";

    Save("wires.qrf");
    QuorDoc& reopened = Reopen();
    ASSERT_EQ(reopened.GetComponents().size(), 2u);
    const KxCOMObject nearAgain = reopened.GetComponents()[0];
    const KxCOMObject farAgain = reopened.GetComponents()[1];
    // A stored stack keeps which jack each plug is in, not which one lies at the bottom: the two
    // wires of the stacks are told by their colours.
    const auto nearStack = StackIn(nearAgain, 1);
    const auto farStack = StackIn(farAgain, 3);
    ASSERT_EQ(nearStack.size(), 2u);
    ASSERT_EQ(farStack.size(), 2u);
    for (const auto& [wire, plug] : nearStack) {
        SCOPED_TRACE(WireColor(wire));
        const int color = WireColor(wire);
        EXPECT_TRUE(color == kFirstPaletteColor + kColorEntry || color == kDefaultColor);
        const int other = plug == static_cast<int>(kPlug1) ? kPlug2 : kPlug1;
        EXPECT_TRUE(std::count(farStack.begin(), farStack.end(), std::pair(wire, other)) == 1)
            << "its other plug is in the far jack";
    }
    EXPECT_NE(WireColor(nearStack[0].first), WireColor(nearStack[1].first));
    for (const auto& [panel, jack, stack] :
         {std::tuple(nearAgain, 1, nearStack), std::tuple(farAgain, 3, farStack)})
        for (size_t level = 0; level < stack.size(); ++level)
            EXPECT_TRUE(PlugAt(stack[level].first, static_cast<UINT>(stack[level].second), panel, jack,
                               static_cast<int>(level)))
                << "the plug shows at its place in the stack";
    EXPECT_FALSE(LinkAt(nearAgain, 2).GetUnknown());
    const KxCOMObject lastAgain = LinkAt(nearAgain, 5);
    EXPECT_EQ(LinkAt(farAgain, 6), lastAgain);
    EXPECT_EQ(WireColor(lastAgain), kFirstPaletteColor + kDefaultEntry);
    EXPECT_TRUE(PlugAt(lastAgain, kPlug2, farAgain, 6));
    state = 0;
    KxCOMObject(farStack[0].first).GetTerminalState(kxElectricalDomain, state, farStack[0].second);
    EXPECT_EQ(state, kPanelState);
    Shoot("wires-reopened");
}

// From above, a jack's face shows round the plug in it. A second wire from the plug in one panel's
// jack, clicked on the face of the other panel's jack where the first wire ends, stacks on the plug
// in that jack, which stands on another of the document's components than the plug's own wire.
TEST_F(BenchWires, AWireClickedOnTheFaceOfAJackThatHoldsAPlugStacksOnThatPlug) {
    LookAtDevices();
    KxCOMObject nearPanel = PlaceOnFloor(kPanelCommand, Project(kNearSpot));
    KxCOMObject farPanel = PlaceOnFloor(kPanelCommand, Project(kFarSpot));
    ASSERT_TRUE(nearPanel.GetUnknown() && farPanel.GetUnknown());
    const KxCOMObject first = ConnectHose(nearPanel, 1, farPanel, 1);
    ASSERT_TRUE(first.GetUnknown());
    const QPoint jack = TerminalPoint(farPanel, 1);
    std::optional<QPoint> face;
    for (int dy = -kFaceRadius; dy <= kFaceRadius && !face; ++dy)
        for (int dx = -kFaceRadius; dx <= kFaceRadius && !face; ++dx)
            if (Shows(jack + QPoint(dx, dy), farPanel, Names({1}))) face = jack + QPoint(dx, dy);
    ASSERT_TRUE(face) << "the jack's face does not show round the plug";
    const std::optional<QPoint> plug = PlugAt(first, kPlug1, nearPanel, 1);
    ASSERT_TRUE(plug);

    ServerDrag(*plug, *plug);
    ASSERT_EQ(Document().GetOperationFlags(), kOpLinkEndFollowing) << "no wire came off the plug";
    KxCOMObject second;
    KxCOMObject(Document().GetSelection()).GetActiveComponent(second);
    ASSERT_TRUE(second.GetUnknown() && second != first);
    Glide(*plug, *face, 12);
    ServerDrag(*face, *face);
    EXPECT_EQ(Document().GetOperationFlags(), 0) << "the wire's end was not taken";
    const auto stack = StackIn(farPanel, 1);
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0], std::pair(first, static_cast<int>(kPlug2))) << "the jack keeps its plug";
    EXPECT_EQ(stack[1], std::pair(second, static_cast<int>(kPlug2))) << "the new plug sits on its back";
    int terminal = 0;
    EXPECT_EQ(EndOf(second, kPlug1, &terminal), nearPanel);
    EXPECT_EQ(terminal, 1);
    EXPECT_EQ(EndOf(second, kPlug2, &terminal), farPanel);
    EXPECT_EQ(terminal, 1);
    EXPECT_TRUE(PlugAt(second, kPlug2, farPanel, 1, 1)) << "its plug shows on the plug below";
    int state = 0;
    KxCOMObject(second).GetTerminalState(kxElectricalDomain, state, kPlug2);
    EXPECT_EQ(state, kPanelState) << "the far end of the new wire sees the near panel";
    EXPECT_EQ(Document().GetComponents().size(), 2u);
    Shoot("wires-on-a-taken-jack");
}

// A wire from the relay's first common to the NC jack of its third contact set rises from the common
// in front of the first set's NO jack. Looked at from the front, the pointer rests where the wire
// stands in front of the NO jack and the tip names the NO jack, and the hand shakes a pixel or two
// onto the wire as it clicks: the new wire starts in the NO jack. The press goes where the tip
// pointed, not onto the plug in front, on whose back the new wire would join the common to the NO
// jack.
TEST_F(BenchRelayWires, AClickWhereTheTipNamesTheNoJackBehindAPluggedCommonStartsTheWireThere) {
    using electrical::kCommon1;
    using electrical::kNo1;
    constexpr int kNc3 = 10;
    LookAtFront(kRelaySpot, kRelayDistance);
    const KxCOMObject table = PlaceTable(kTableSpot);
    ASSERT_TRUE(table.GetUnknown());
    const KxCOMObject relay = PlaceOnTable(kRelayCommand, table, kRelaySpot.x, kRelaySpot.y);
    ASSERT_TRUE(relay.GetUnknown());
    LookPast(relay, kCommon1, kNo1, 2.0);
    ASSERT_NO_FATAL_FAILURE(Wire(relay, kCommon1, relay, kNc3));
    const KxCOMObject first = LinkAt(relay, kCommon1);
    ASSERT_TRUE(first.GetUnknown());
    ASSERT_TRUE(ClickShakenBehind(first, relay, kNo1, kNo1Tip, "relay-no-jack-named"));
    ASSERT_EQ(Document().GetOperationFlags(), kOpLinkEndFollowing) << "no wire came out";
    KxCOMObject led;
    KxCOMObject(Document().GetSelection()).GetActiveComponent(led);
    ASSERT_TRUE(led.GetUnknown());
    EXPECT_NE(led, first) << "the press took the common's wire";
    int terminal = 0;
    EXPECT_EQ(EndOf(led, kPlug1, &terminal), relay);
    EXPECT_EQ(terminal, kNo1) << "the new wire starts in jack " << terminal
                              << ", not the NO jack the tip named";
    EXPECT_EQ(StackIn(relay, kCommon1).size(), 1u) << "the new wire stacks on the common's plug";
    Key(Qt::Key_Escape);
}

// Seen from straight above, the wire from the relay's first common to its third NC jack lies over
// jacks between them. Where the tip names such a jack past the wire, a press there starts a new wire
// in that jack, not on the wire's plug; led to another jack, a press where the tip names it ends the
// wire there.
TEST_F(BenchRelayWires, FromAboveAPressWhereTheTipNamesAJackUnderAWireStartsAndEndsTheWireThere) {
    using electrical::kCommon1;
    constexpr int kNc3 = 10;
    constexpr int kRelayJacks = 11;
    const KxCOMObject relay = WiredRelayFromAbove();
    ASSERT_TRUE(relay.GetUnknown());
    ASSERT_FALSE(HasFailure());
    const KxCOMObject first = LinkAt(relay, kCommon1);
    ASSERT_TRUE(first.GetUnknown());
    Shoot("relay-wire-from-above");
    // The jacks the wire lies over, each with a point where the tip names it past the wire.
    std::vector<std::pair<int, QPoint>> covered;
    for (const Covered& under : JacksUnder(relay, first))
        covered.emplace_back(under.jack, under.points[under.points.size() / 2]);
    ASSERT_FALSE(covered.empty()) << "the wire lies over no jack";
    const auto [from, start] = covered.front();
    // The end: another jack under the wire, else any other free one where the tip names it.
    std::optional<std::pair<int, QPoint>> other;
    if (covered.size() > 1) other = covered.back();
    for (int jack = 1; !other && jack <= kRelayJacks; ++jack)
        if (jack != kCommon1 && jack != kNc3 && jack != from)
            if (const auto shown = FindTerminal(relay, jack)) other = std::pair(jack, *shown);
    ASSERT_TRUE(other) << "no other jack shows";
    const auto [to, end] = *other;
    const KxCOMObject led = StartWire(start);
    ASSERT_TRUE(led.GetUnknown());
    ASSERT_NE(led, first) << "the press took the wire lying over jack " << from;
    int terminal = 0;
    EXPECT_EQ(EndOf(led, kPlug1, &terminal), relay);
    EXPECT_EQ(terminal, from) << "the new wire starts in jack " << terminal << ", not the one the tip named";
    Glide(start, end, 12);
    Click(end);
    ASSERT_EQ(Document().GetOperationFlags(), 0) << "the wire's end was not taken";
    EXPECT_EQ(EndOf(led, kPlug2, &terminal), relay);
    EXPECT_EQ(terminal, to) << "the wire ends in jack " << terminal << ", not the one the tip named";
}

// Seen from straight above, the wire from the relay's first common to its third NC jack lies over
// jacks between them, and one of them holds the plug of a wire of its own. Where that jack shows past
// the wire, the tip names it and a press starts a new wire stacked in it; Esc takes only that one
// away. (The wire in front took the tip and the press, and the new wire started at one of its ends.)
TEST_F(BenchRelayWires, FromAboveAPressWhereTheTipNamesAPluggedJackUnderAWireStartsTheWireThere) {
    using electrical::kCommon1;
    constexpr int kNc3 = 10;
    constexpr int kRelayJacks = 11;
    const KxCOMObject relay = WiredRelayFromAbove();
    ASSERT_TRUE(relay.GetUnknown());
    ASSERT_FALSE(HasFailure());
    const KxCOMObject first = LinkAt(relay, kCommon1);
    ASSERT_TRUE(first.GetUnknown());
    // A jack under the wire, with the points where the tip names it past the wire while it is free.
    const auto covered = JacksUnder(relay, first);
    ASSERT_FALSE(covered.empty()) << "the wire lies over no jack";
    const auto& [jack, name, points] = covered.front();
    std::optional<int> other;
    for (int candidate = 1; !other && candidate <= kRelayJacks; ++candidate)
        if (candidate != kCommon1 && candidate != kNc3 && candidate != jack && FindTerminal(relay, candidate))
            other = candidate;
    ASSERT_TRUE(other) << "no other jack shows";
    ASSERT_NO_FATAL_FAILURE(Wire(relay, jack, relay, *other));
    const KxCOMObject plugged = LinkAt(relay, jack);
    ASSERT_TRUE(plugged.GetUnknown());
    // Where the wire over it still stands in front of the jack, now that it holds a plug.
    std::optional<QPoint> start;
    for (const QPoint& at : points)
        if (!start && LineInFront(first, at)) start = at;
    ASSERT_TRUE(start) << "the wire no longer lies over jack " << jack;
    Shoot("relay-plugged-jack-under-a-wire");
    EXPECT_EQ(TipAt(*start).toStdString(), name) << "the tip does not name the jack under the wire";
    const KxCOMObject led = StartWire(*start);
    ASSERT_TRUE(led.GetUnknown());
    int terminal = 0;
    EXPECT_EQ(EndOf(led, kPlug1, &terminal), relay);
    EXPECT_EQ(terminal, jack) << "the new wire starts in jack " << terminal << ", not the one the tip named";
    const auto stack = StackIn(relay, jack);
    ASSERT_EQ(stack.size(), 2u) << "the new wire does not stack on the plug in the jack";
    EXPECT_EQ(stack.back(), std::pair(led, static_cast<int>(kPlug1)));
    Key(Qt::Key_Escape);
    EXPECT_EQ(Document().GetOperationFlags(), 0);
    EXPECT_EQ(StackIn(relay, jack), (std::vector{std::pair(plugged, static_cast<int>(kPlug1))}));
    EXPECT_EQ(LinkAt(relay, kCommon1), first);
    EXPECT_EQ(LinkAt(relay, kNc3), first);
}

// Seen from straight above, with the wire from the relay's first common to its third NC jack lying
// over jacks between them, a new wire is led from a free jack to another. The pointer rests where the
// tip names the other jack, and the button goes down beside it, within a click's shake, where the tip
// would name something else: the end goes into the jack the tip named, as a start's press does. (It
// went where the button went down: on the relay's body, which left the end led, so that the next
// press ended the wire wherever it landed.)
TEST_F(BenchRelayWires, FromAboveAnEndPressShakenOffWhereTheTipNamesAJackEndsTheWireThere) {
    using electrical::kCommon1;
    constexpr int kNc3 = 10;
    constexpr int kRelayJacks = 11;
    // How far round a jack's middle, in pixels, the scan looks for where its tip shows, and its step.
    constexpr int kJackSpan = 30;
    constexpr int kScanStep = 3;
    const KxCOMObject relay = WiredRelayFromAbove();
    ASSERT_TRUE(relay.GetUnknown());
    ASSERT_FALSE(HasFailure());
    std::vector<std::pair<int, QPoint>> free;
    for (int jack = 1; jack <= kRelayJacks; ++jack)
        if (jack != kCommon1 && jack != kNc3)
            if (const auto shown = FindTerminal(relay, jack)) free.emplace_back(jack, *shown);
    ASSERT_GE(free.size(), 2u);
    const auto [from, start] = free.front();
    const KxCOMObject led = StartWire(start);
    ASSERT_TRUE(led.GetUnknown());
    std::optional<std::pair<int, std::pair<QPoint, QPoint>>> shaken;
    for (size_t i = 1; !shaken && i < free.size(); ++i) {
        const auto [jack, centre] = free[i];
        std::string name;
        KxCOMObject(relay).GetTerminalName(jack, name);
        // Where the tip names the jack, its edge first: the hand shakes off a jack there.
        std::vector<QPoint> named;
        for (int dy = -kJackSpan; dy <= kJackSpan; dy += kScanStep)
            for (int dx = -kJackSpan; dx <= kJackSpan; dx += kScanStep)
                if (TipTextAt(centre + QPoint(dx, dy)) == name) named.push_back(centre + QPoint(dx, dy));
        std::stable_sort(named.begin(), named.end(), [&](QPoint a, QPoint b) {
            return (a - centre).manhattanLength() > (b - centre).manhattanLength();
        });
        if (const auto off = ShakenOff(named, QString::fromStdString(name))) shaken = std::pair(jack, *off);
    }
    ASSERT_TRUE(shaken) << "no jack is named beside something else";
    const auto [to, points] = *shaken;
    Shoot("relay-wire-end-shaken");
    Press(points.second);
    Release(points.second);
    EXPECT_EQ(Document().GetOperationFlags(), 0) << "the wire's end was not taken";
    int terminal = 0;
    EXPECT_EQ(EndOf(led, kPlug2, &terminal), relay);
    EXPECT_EQ(terminal, to) << "the wire ends in jack " << terminal << ", not the one the tip named";
}

// A device's part that a line, made at one of its terminals, stands in front of when the device is
// seen past that terminal.
struct PartBehindLine {
    const char* name;
    UINT command;
    // The terminal the line ends in, in front, and the part behind it.
    int front;
    UINT behind;
    // What a press on the part does: a wire comes out of the jack, or the control's setting dialog
    // comes up.
    enum class Press { startsWire, opensDialog } press;
    // The tip of the line's body: what it is and the terminals it joins.
    const char* lineTip;
};

void PrintTo(const PartBehindLine& part, std::ostream* out) {
    *out << part.name;
}

// The photoelectric switch's jacks, the relay's NC jack of its third contact set.
constexpr UINT kPhotoelectricCommand = 40027;
constexpr int kPhotoPlus = 2;
constexpr int kPhotoMinus = 5;
constexpr int kPhotoNo = 1;
constexpr int kRelayNc3 = 10;
using hydraulic::kReliefP;
using hydraulic::kReliefScrew;
using hydraulic::kReliefT;
// How far round the part behind the pointer looks, and the step.
constexpr int kBehindRadius = 30;
constexpr int kBehindStep = 2;

class BenchLinesInFront : public BenchWires, public testing::WithParamInterface<PartBehindLine> {
protected:
    BenchLinesInFront()
        : BenchWires({"KxH411.so", "KxH468.so", "KxH483.so", "KxH423.so", "KxH495Hose.so", "KxWireMini.so"}) {
    }

    // The line at the front terminal: a wire to another of the device's jacks, a hose from the
    // valve's T port.
    KxCOMObject MakeLine(const KxCOMObject& device) {
        const PartBehindLine& part = GetParam();
        if (part.press == PartBehindLine::Press::opensDialog)
            return ConnectHose(device, kReliefT, device, kReliefP);
        Wire(device, part.front, device, part.command == kRelayCommand ? kRelayNc3 : kPhotoMinus);
        return LinkAt(device, part.front);
    }

    // Where the line's body shows above its front end, from which it rises.
    // Straight up from the front terminal, where a line rises; a short wire between neighbouring
    // jacks arcs low between its ends instead.
    std::optional<QPoint> LineBody(const KxCOMObject& device, const KxCOMObject& line) const {
        const QPoint front = TerminalPoint(device, GetParam().front);
        if (const auto rising = FindAlong(line, {}, front, QPoint(front.x(), 0))) return rising;
        KxPoint3D end;
        KxCOMObject(line).GetTerminalWorldPosition(2, end);
        const QPoint middle = (front + Project(end)) / 2;
        const auto shown = PartsShown(line, QRect(middle - QPoint(40, 90), middle + QPoint(40, 10)), 2);
        const auto body = shown.find(KxUIntArray());
        return body == shown.end() ? std::nullopt : std::optional<QPoint>(body->second);
    }

    // Where the part behind stands in the world: a jack's link point, or where the pick meets the
    // control as the view shows it now.
    std::optional<KxPoint3D> BehindPoint(const KxCOMObject& device) const {
        const PartBehindLine& part = GetParam();
        KxPoint3D at;
        if (part.press == PartBehindLine::Press::startsWire) {
            KxCOMObject(device).GetTerminalWorldPosition(static_cast<int>(part.behind), at);
            return at;
        }
        const auto shown = PartsShown(device, ScreenBox(device, 90.0, 160.0), 3);
        const auto found = shown.find(Names({part.behind}));
        return found == shown.end() ? std::nullopt : WorldAt(found->second);
    }

    // The points round the part where the view shows it.
    std::vector<QPoint> ShownAround(const KxCOMObject& device, QPoint centre) const {
        std::vector<QPoint> shown;
        for (int dy = -kBehindRadius; dy <= kBehindRadius; dy += kBehindStep)
            for (int dx = -kBehindRadius; dx <= kBehindRadius; dx += kBehindStep)
                if (Shows(centre + QPoint(dx, dy), device, Names({GetParam().behind})))
                    shown.push_back(centre + QPoint(dx, dy));
        return shown;
    }

    // Among the points, those where the nearest thing under the pointer is no longer the part: the
    // line stands in front of it there.
    std::vector<QPoint> Covered(const KxCOMObject& device, const std::vector<QPoint>& points) {
        Frame().SetInteractionMode(KX_MODE_CAMERA);
        std::vector<QPoint> covered;
        for (const QPoint& at : points)
            if (!Shows(at, device, Names({GetParam().behind}))) covered.push_back(at);
        Frame().SetInteractionMode(KX_MODE_SELECT);
        return covered;
    }
};

// A trainee points at a jack or a control past a line just made in front of it: wherever any of the
// part shows under the pointer, the tip names it and a press goes to it, not to the line. The line's
// own body, where nothing of the kind lies behind it, names the line and what it joins.
TEST_P(BenchLinesInFront, APartBehindALineIsNamedAndPressedWhereverItShows) {
    const PartBehindLine& part = GetParam();
    LookAtFront(kRelaySpot, kRelayDistance);
    const KxCOMObject table = PlaceTable(kTableSpot);
    ASSERT_TRUE(table.GetUnknown());
    const KxCOMObject device = PlaceOnTable(part.command, table, kRelaySpot.x, kRelaySpot.y);
    ASSERT_TRUE(device.GetUnknown());
    const std::optional<KxPoint3D> behind = BehindPoint(device);
    ASSERT_TRUE(behind) << "the part does not show";
    KxPoint3D front;
    KxCOMObject(device).GetTerminalWorldPosition(part.front, front);
    const KxPoint3D away = KxPoint3D(front.x - behind->x, front.y - behind->y, 0.0, 0.0).Normalized();
    Look(front.Plus(away.Scaled(400.0)).Plus(KxPoint3D(0.0, 0.0, 220.0, 0.0)), *behind, 2.0);
    const std::vector<QPoint> shown = ShownAround(device, Project(*behind));
    ASSERT_FALSE(shown.empty()) << "the part does not show";
    const std::string tip = TipTextAt(shown.front());
    ASSERT_FALSE(tip.empty());

    const KxCOMObject line = MakeLine(device);
    ASSERT_TRUE(line.GetUnknown());
    Shoot(std::string("behind-") + part.name);
    const std::vector<QPoint> covered = Covered(device, shown);
    ASSERT_FALSE(covered.empty()) << "the line stands in front of none of the part";
    std::vector<std::string> misnamed;
    for (const QPoint& at : covered)
        if (const std::string named = TipTextAt(at); named != tip)
            misnamed.push_back(std::to_string(at.x()) + "," + std::to_string(at.y()) + ": '" + named + "'");
    EXPECT_TRUE(misnamed.empty()) << misnamed.size() << " of " << covered.size() << " points in front of "
                                  << tip << " name another, the first " << misnamed.front();
    const std::optional<QPoint> body = LineBody(device, line);
    ASSERT_TRUE(body) << "the line's body does not show";
    EXPECT_EQ(TipTextAt(*body), part.lineTip);

    const QPoint press = covered[covered.size() / 2];
    if (part.press == PartBehindLine::Press::opensDialog) {
        EXPECT_TRUE(KnobText(press)) << "no setting dialog came";
        return;
    }
    Click(press);
    ASSERT_EQ(Document().GetOperationFlags(), kOpLinkEndFollowing) << "no wire came out";
    KxCOMObject led;
    KxCOMObject(Document().GetSelection()).GetActiveComponent(led);
    ASSERT_TRUE(led.GetUnknown());
    EXPECT_NE(led, line) << "the press took the line in front";
    int terminal = 0;
    EXPECT_EQ(EndOf(led, kPlug1, &terminal), device);
    EXPECT_EQ(terminal, static_cast<int>(part.behind)) << "the new wire starts in another jack";
    Key(Qt::Key_Escape);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, BenchLinesInFront,
    testing::Values(PartBehindLine{"relay", kRelayCommand, electrical::kCommon1, electrical::kNo1,
                                   PartBehindLine::Press::startsWire,
                                   "Mini banana plug wire: Relay 1: Terminal (Common) 1 - Relay 1: Terminal (NC) 3"},
                    PartBehindLine{"photoelectric", kPhotoelectricCommand, kPhotoPlus, kPhotoNo,
                                   PartBehindLine::Press::startsWire,
                                   "Mini banana plug wire: Photoelectric Switch 1: Terminal (+) - "
                                   "Photoelectric Switch 1: Terminal (-)"},
                    PartBehindLine{"relief", kReliefValveCommand, kReliefP, kReliefScrew,
                                   PartBehindLine::Press::opensDialog,
                                   "Hydraulic hose: Pressure Relief Valve 1: Tank (T) Port - "
                                   "Pressure Relief Valve 1: Pressure (P) Port"}),
    [](const testing::TestParamInfo<PartBehindLine>& info) { return std::string(info.param.name); });

class BenchCloseUps : public BenchWires {
protected:
    BenchCloseUps() : BenchWires({"KxH411.so", "KxH468.so", "KxH474.so", "KxH483.so", "KxWireMini.so"}) {}
};

// A plug seen end on shows only its back, whose socket looks like an empty jack: each device's
// close-up looks at its jacks enough from aside that a plug's length shows, at least a third of what
// it would seen square. A wire plugged into the photoelectric switch shows in its close-up.
TEST_F(BenchCloseUps, EveryDevicesCloseUpShowsThePlugsInItsJacksFromTheSide) {
    constexpr double kPlugLength = 25.0;
    LookAtFront(kRelaySpot, kRelayDistance);
    const KxCOMObject table = PlaceTable(kTableSpot);
    ASSERT_TRUE(table.GetUnknown());
    const double top = TableTop(table);
    const struct {
        const char* name;
        UINT command;
        int jack;
    } devices[] = {
        {"relay", kRelayCommand, electrical::kCommon1},
        {"lamp station", kLampsCommand, electrical::kUpperA},
        {"photoelectric switch", kPhotoelectricCommand, kPhotoPlus},
    };
    std::vector<KxCOMObject> placed;
    for (size_t i = 0; i < std::size(devices); ++i) {
        placed.push_back(PlaceOnTable(devices[i].command, table, kRelaySpot.x - 200.0 + 200.0 * i, kRelaySpot.y));
        ASSERT_TRUE(placed.back().GetUnknown()) << devices[i].name;
    }
    for (size_t i = 0; i < std::size(devices); ++i) {
        SCOPED_TRACE(devices[i].name);
        KxCOMObject device = placed[i];
        AimAt(device);
        KxPoint3D jack, axis;
        device.GetTerminalWorldPosition(devices[i].jack, jack);
        device.GetTerminalWorldDirection(devices[i].jack, axis);
        const QLineF along(Project(jack), Project(jack.Plus(axis.Normalized().Scaled(kPlugLength))));
        // A plug's length seen square, beside the jack.
        const KxPoint3D across = World(device, KxPoint3D(kPlugLength, 0.0, 0.0, 0.0)).Minus(World(device, KxPoint3D()));
        const QLineF square(Project(jack), Project(jack.Plus(across)));
        ASSERT_GT(square.length(), 5.0) << "the jack does not show";
        EXPECT_GE(along.length() / square.length(), 1.0 / 3.0)
            << "a plug shows " << along.length() << " px of " << square.length();
    }
    Look(KxPoint3D(kRelaySpot.x, kRelaySpot.y - 450.0, top + 450.0, 1.0),
         KxPoint3D(kRelaySpot.x, kRelaySpot.y, top, 1.0), 1.0);
    ASSERT_NO_FATAL_FAILURE(Wire(placed[0], electrical::kCommon1, placed[2], kPhotoPlus));
    AimAt(placed[2]);
    const KxCOMObject wire = LinkAt(placed[2], kPhotoPlus);
    ASSERT_TRUE(wire.GetUnknown());
    KxPoint3D plug;
    KxCOMObject(wire).GetTerminalWorldPosition(kPlug2, plug);
    EXPECT_TRUE(FindNear(wire, Names({kPlug2}), Project(plug), 12)) << "the plug does not show in the close-up";
    Shoot("photoelectric-close-up-plugged");
}

class BenchWiredDevices : public BenchWires {
protected:
    BenchWiredDevices() : BenchWires({"KxH411.so", "KxH471.so", "KxH468.so", "KxWireMini.so"}) {}

    // The relay and beside it the time-delay relay at the front of a bench's top.
    void PlaceDevices() {
        LookAtFront(kRelaySpot, kRelayDistance);
        const KxCOMObject table = PlaceTable(kTableSpot);
        ASSERT_TRUE(table.GetUnknown());
        m_timer = PlaceOnTable(kTimerCommand, table, kRelaySpot.x + kTimerAside, kRelaySpot.y);
        m_relay = PlaceOnTable(kRelayCommand, table, kRelaySpot.x, kRelaySpot.y);
        ASSERT_TRUE(m_timer.GetUnknown() && m_relay.GetUnknown());
    }

    void TearDown() override {
        m_timer = m_relay = KxCOMObject();
        BenchWires::TearDown();
    }

    static KxPoint3D TerminalAt(const KxCOMObject& component, int terminal) {
        KxPoint3D at;
        KxCOMObject(component).GetTerminalWorldPosition(terminal, at);
        return at;
    }

    static double Apart(const KxPoint3D& a, const KxPoint3D& b) { return a.Minus(b).Length(); }

    static constexpr UINT kTimerCommand = 40024;
    static constexpr double kTimerAside = 200.0;
    KxCOMObject m_timer;
    KxCOMObject m_relay;
};

// Wires started with a click on the top plug of the stack in the time-delay relay's + jack, at whose
// bottom sits the second plug of a wire from the relay beside it: each new wire comes out of the
// stack, its free plug waits there until it is led away (not at the room's origin, behind the eye,
// which drew the wire up out of the room), and it ends in the jack it is led to, its first plug shown
// on top of the stack.
TEST_F(BenchWiredDevices, AWireStartedOnAStackedPlugComesOutOfTheStackAndEndsWhereItIsLed) {
    using electrical::kCommon1, electrical::kTimerPlus, electrical::kTimerReset, electrical::kTimerControl;
    ASSERT_NO_FATAL_FAILURE(PlaceDevices());
    ASSERT_NO_FATAL_FAILURE(Wire(m_relay, kCommon1, m_timer, kTimerPlus));
    AimAt(m_timer);
    const KxPoint3D jack = TerminalAt(m_timer, kTimerPlus);
    for (const int to : {kTimerReset, kTimerControl}) {
        SCOPED_TRACE(to);
        const auto below = StackIn(m_timer, kTimerPlus);
        ASSERT_FALSE(below.empty());
        const auto& [top, plug] = below.back();
        const auto start =
            FindNear(top, Names({static_cast<UINT>(plug)}), TerminalPoint(m_timer, kTimerPlus), 25);
        const auto end = FindTerminal(m_timer, to);
        ASSERT_TRUE(start) << "the top plug does not show";
        ASSERT_TRUE(end) << "the jack does not show";
        Click(*start);
        ASSERT_EQ(Document().GetOperationFlags(), kOpLinkEndFollowing) << "no wire came off the plug";
        KxCOMObject led;
        KxCOMObject(Document().GetSelection()).GetActiveComponent(led);
        ASSERT_TRUE(led.GetUnknown());
        const double waits = Apart(TerminalAt(led, kPlug2), jack);
        EXPECT_LT(waits, kMaxStack * kPlugHeight) << "the free plug waits " << waits << " from the stack";
        Glide(*start, *end, 12);
        Click(*end);
        ASSERT_EQ(Document().GetOperationFlags(), 0) << "the wire's end was not taken";
        const auto stack = StackIn(m_timer, kTimerPlus);
        ASSERT_EQ(stack.size(), below.size() + 1);
        EXPECT_EQ(stack.back(), std::pair(led, static_cast<int>(kPlug1))) << "the new plug sits on the stack";
        EXPECT_EQ(LinkAt(m_timer, to), led);
        EXPECT_TRUE(FindNear(led, Names({kPlug1}), Project(TerminalAt(led, kPlug1)), 12))
            << "its plug shows on the stack";
    }
    Shoot("wires-from-a-stack");
}

// The relay, wired to the time-delay relay beside it, dragged off the bench over the floor (shown
// red, as it may not be put down there): its wires follow it, their plugs in its jacks, and hang
// between the two devices in loops that stay in the view instead of rising out of it. Led back, it is
// put down where it stood.
TEST_F(BenchWiredDevices, TheWiresOfARelayDraggedOffTheBenchFollowItInTheView) {
    using electrical::kCommon1, electrical::kNo1, electrical::kTimerMinus, electrical::kTimerPlus;
    ASSERT_NO_FATAL_FAILURE(PlaceDevices());
    ASSERT_NO_FATAL_FAILURE(Wire(m_relay, kCommon1, m_timer, kTimerPlus));
    ASSERT_NO_FATAL_FAILURE(Wire(m_timer, kTimerMinus, m_relay, kNo1));
    const KxCOMObject ownWire = LinkAt(m_relay, kCommon1);
    const KxCOMObject timersWire = LinkAt(m_relay, kNo1);
    KxPoint3D place;
    KxCOMObject(m_relay).GetWorldPosition(place);
    const auto body = FindNear(m_relay, {}, Project(place.Plus(KxPoint3D(0.0, -30.0, 60.0, 0.0))), 40);
    ASSERT_TRUE(body) << "the relay's body does not show";
    // Above the bench, a wire's loop between the devices reaches half a metre above their jacks at most.
    const QPoint ceiling = Project(TerminalAt(m_timer, kTimerPlus).Plus(KxPoint3D(0.0, 0.0, 500.0, 0.0)));
    const QRect above(0, 0, ViewWidget().width(), ceiling.y());
    const auto wirePixels = [&] {
        const QImage shown = Grab();
        int count = 0;
        for (int y = above.top(); y <= above.bottom(); ++y)
            for (int x = above.left(); x <= above.right(); ++x) {
                const QRgb pixel = shown.pixel(x, y);
                count += qRed(pixel) > 150 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
            }
        return count;
    };
    ASSERT_EQ(wirePixels(), 0) << "the wires rise out of the view on the bench";

    const QPoint floor = Project(KxPoint3D(place.x - 600.0, place.y - 500.0, 0.0, 1.0));
    Move(*body);
    Press(*body);
    Glide(*body, floor, 12);
    Shoot("wires-dragged-off");
    for (const auto& [wire, plug, jack] :
         {std::tuple(ownWire, kPlug1, kCommon1), std::tuple(timersWire, kPlug2, kNo1)})
        EXPECT_LT(Apart(TerminalAt(wire, static_cast<int>(plug)), TerminalAt(m_relay, jack)), kPlugHeight)
            << "the plug in jack " << jack << " stays in it";
    EXPECT_EQ(wirePixels(), 0) << "the wires rise out of the view";
    Glide(floor, *body, 12);
    Release(*body);
    EXPECT_EQ(Document().GetOperationFlags(), 0);
    KxPoint3D back;
    KxCOMObject(m_relay).GetWorldPosition(back);
    EXPECT_LT(Apart(back, place), 1.0) << "put down where it stood";
}

// The relay and the time-delay relay wired as a trainee does from the help alone: wires ended on jacks
// that already hold a plug, and clicks that miss, which the status bar reports.
class BenchWiringTrainee : public BenchWiredDevices {
protected:
    // The wire whose end the mouse leads; empty when none.
    KxCOMObject Led() {
        if (Document().GetOperationFlags() != kOpLinkEndFollowing) return {};
        KxCOMObject led;
        KxCOMObject(Document().GetSelection()).GetActiveComponent(led);
        return led;
    }

    // Whether the wire's end is in the device's jack, at the bottom of its stack.
    static bool EndsIn(const KxCOMObject& wire, int end, const KxCOMObject& device, int jack) {
        int terminal = -1;
        return EndOf(wire, end, &terminal) == device && terminal == jack;
    }

    KxCOMObject Table() const {
        KxCOMObject table;
        KxCOMObject(m_relay).GetParent(table);
        return table;
    }

    std::string Status() const { return Frame().statusBar()->currentMessage().toStdString(); }

    static inline const QString kPlusTip = "Terminal (+)";
    static inline const std::string kPending = ": click where it ends, or press Esc to take it away.";
};

// Seen from above the bench, the wire from the relay's first common rises out of the back of its plug
// in the time-delay relay's + jack. A wire led from a free jack of the relay is clicked where that
// wire stands in front, round the plug: where the tip names "+" the wire ends there, stacked on the
// plug; elsewhere it still waits and the status bar names what the tip named. (Every such click was
// ignored in silence: the wire in front took it, and the next click ended the wire wherever it
// landed.)
TEST_F(BenchWiringTrainee, AClickOnTheWireOverAPluggedJackEndsTheLedWireThereOrSaysWhatItFellOn) {
    using electrical::kCommon1, electrical::kTimerPlus;
    constexpr int kRadius = 10;
    // Each click taken stacks a plug more; the stack stays within what StackIn follows.
    constexpr size_t kClicks = kMaxStack - 1;
    const int froms[] = {electrical::kNo1, electrical::kNc1, electrical::kNc2, 2, 3, 6, 8};
    ASSERT_NO_FATAL_FAILURE(PlaceDevices());
    ASSERT_NO_FATAL_FAILURE(Wire(m_relay, kCommon1, m_timer, kTimerPlus));
    const KxCOMObject first = LinkAt(m_timer, kTimerPlus);
    LookFromAbove();
    std::vector<QPoint> inFront;
    const QPoint plus = TerminalPoint(m_timer, kTimerPlus);
    for (int dy = -kRadius; dy <= kRadius; ++dy)
        for (int dx = -kRadius; dx <= kRadius; ++dx)
            if (LineInFront(first, plus + QPoint(dx, dy))) inFront.push_back(plus + QPoint(dx, dy));
    ASSERT_FALSE(inFront.empty()) << "the wire stands in front of nothing round the plug";
    Shoot("wire-over-plugged-plus");
    size_t next = 0, taken = 0;
    const std::string pendingEnd = " still waits: click where it ends, or press Esc to take it away.";
    for (size_t i = 0; i < inFront.size() && i < kClicks; ++i) {
        const QPoint at = inFront[i * inFront.size() / std::min(inFront.size(), kClicks)];
        SCOPED_TRACE(std::to_string(at.x()) + "," + std::to_string(at.y()));
        if (!Led().GetUnknown()) {
            ASSERT_LT(next, std::size(froms)) << "no free jack of the relay left";
            const std::optional<QPoint> start = FindTerminal(m_relay, froms[next++]);
            ASSERT_TRUE(start);
            Click(*start);
            ASSERT_TRUE(Led().GetUnknown()) << "no wire came out of the relay";
        }
        const KxCOMObject led = Led();
        GlideInto(at);
        const std::string tip = TipTextAt(at);
        const size_t before = StackIn(m_timer, kTimerPlus).size();
        Click(at);
        if (tip == kPlusTip.toStdString()) {
            EXPECT_FALSE(Led().GetUnknown()) << "the end press was ignored: " << Status();
            EXPECT_TRUE(EndsIn(led, kPlug2, m_timer, kTimerPlus)) << "the wire ends elsewhere";
            EXPECT_EQ(StackIn(m_timer, kTimerPlus).size(), before + 1) << "it does not stack on the plug";
            ++taken;
        } else {
            ASSERT_TRUE(Led().GetUnknown()) << "the wire ended where the tip named " << tip;
            const std::string status = Status();
            EXPECT_EQ(status.rfind("The click on " + tip + " took no end.", 0), 0u) << status;
            EXPECT_NE(status.find(pendingEnd), std::string::npos) << status;
        }
    }
    EXPECT_GT(taken, 0u) << "the tip names + nowhere on the wire over the plug";
    if (Led().GetUnknown()) Key(Qt::Key_Escape);
}

// Seen from the front, the wire from the relay's first common rises out of its plug in the time-delay
// relay's + jack. A wire led from a free jack of the relay is clicked on that wire where it rises, some
// 35 pixels above the plug: the tip names + there, as on the plug, and the click ends the led wire on
// the plug, stacked. (The tip named the wire, and the click said it took no end.)
TEST_F(BenchWiringTrainee, AClickWhereAWireRisesOutOfAPlugEndsTheLedWireOnThatPlug) {
    using electrical::kCommon1, electrical::kNo1, electrical::kTimerPlus;
    ASSERT_NO_FATAL_FAILURE(PlaceDevices());
    ASSERT_NO_FATAL_FAILURE(Wire(m_relay, kCommon1, m_timer, kTimerPlus));
    const KxCOMObject first = LinkAt(m_timer, kTimerPlus);
    ASSERT_TRUE(first.GetUnknown());
    // From the front and a little above, close enough for the jacks to show a dozen pixels wide.
    const KxPoint3D jack = TerminalAt(m_timer, kTimerPlus);
    Look(jack.Plus(KxPoint3D(0.0, -260.0, 160.0, 0.0)), jack.Plus(KxPoint3D(0.0, 0.0, 30.0, 0.0)), 1.0);
    // The wire's tube above its plug, nearest to 35 pixels up, where nothing else stands in front.
    const QPoint plug = TerminalPoint(m_timer, kTimerPlus);
    ASSERT_TRUE(ViewWidget().rect().contains(plug)) << "the plug does not show";
    std::optional<QPoint> rising;
    for (const int up : {35, 32, 38, 29, 41, 26, 44, 23, 20})
        for (int dx = -6; dx <= 6 && !rising; ++dx) {
            const QPoint at = plug + QPoint(dx, -up);
            if (ViewWidget().rect().contains(at) && LineInFront(first, at) &&
                TipTextAt(at) != kPlusTip.toStdString())
                rising = at;
        }
    Shoot("wire-rising-out-of-a-plug");
    ASSERT_TRUE(rising) << "the wire does not show rising above its plug at (" << plug.x() << ", " << plug.y() << ")";
    const std::optional<QPoint> start = FindTerminal(m_relay, kNo1);
    ASSERT_TRUE(start);
    Click(*start);
    const KxCOMObject led = Led();
    ASSERT_TRUE(led.GetUnknown()) << "no wire came out of the relay";
    const size_t before = StackIn(m_timer, kTimerPlus).size();
    GlideInto(*rising);
    EXPECT_EQ(TipTextAt(*rising), kPlusTip.toStdString()) << "the tip does not name the plug's jack";
    Click(*rising);
    EXPECT_FALSE(Led().GetUnknown()) << "the led wire still waits: " << Status();
    EXPECT_TRUE(EndsIn(led, kPlug2, m_timer, kTimerPlus)) << "the wire ends elsewhere";
    EXPECT_EQ(StackIn(m_timer, kTimerPlus).size(), before + 1) << "it does not stack on the plug";
    if (Led().GetUnknown()) Key(Qt::Key_Escape);
}

// Round the plug in a jack, on the jack's rim, the tip names the jack: a press there starts a wire
// stacked on the plug, as a press on the plug does, and Esc then takes only that wire away. At the
// relay's first common, whose wire hangs on the relay, and at the time-delay relay's +, where the same
// wire ends. (The press started nothing.)
TEST_F(BenchWiringTrainee, APressWhereTheTipNamesAPluggedJackStartsAWireThereThatEscTakesAway) {
    using electrical::kCommon1, electrical::kTimerPlus;
    constexpr int kRadius = 16;
    ASSERT_NO_FATAL_FAILURE(PlaceDevices());
    ASSERT_NO_FATAL_FAILURE(Wire(m_relay, kCommon1, m_timer, kTimerPlus));
    const KxCOMObject first = LinkAt(m_relay, kCommon1);
    ASSERT_TRUE(first.GetUnknown());
    const KxCOMObject table = Table();
    const size_t components = Document().GetComponents().size();
    const struct {
        const char* name;
        KxCOMObject device;
        int jack;
        QString tip;
    } jacks[] = {
        {"relay's common", m_relay, kCommon1, "Terminal (Common) 1"},
        {"time-delay relay's +", m_timer, kTimerPlus, kPlusTip},
    };
    for (const auto& [name, device, jack, tip] : jacks) {
        SCOPED_TRACE(name);
        AimAt(device);
        // The nearest point to the jack's middle where the pick names the jack itself, not the plug
        // in it (whose tip names the jack too), and the tip names the jack.
        const QPoint middle = TerminalPoint(device, jack);
        std::optional<QPoint> rim;
        for (int r = 1; r <= kRadius && !rim; ++r)
            for (int dy = -r; dy <= r && !rim; ++dy)
                for (int dx = -r; dx <= r && !rim; ++dx) {
                    const QPoint at = middle + QPoint(dx, dy);
                    if (std::max(std::abs(dx), std::abs(dy)) == r &&
                        Shows(at, device, Names({static_cast<UINT>(jack)})) &&
                        TipTextAt(at) == tip.toStdString())
                        rim = at;
                }
        ASSERT_TRUE(rim) << "the tip names the jack nowhere round its plug";
        const auto before = StackIn(device, jack);
        ASSERT_FALSE(before.empty());
        ASSERT_EQ(TipAt(*rim), tip);
        Click(*rim);
        const KxCOMObject led = Led();
        ASSERT_TRUE(led.GetUnknown()) << "the press where the tip names the jack started no wire";
        EXPECT_NE(led, first);
        EXPECT_TRUE(EndsIn(led, kPlug1, device, jack)) << "the wire starts elsewhere";
        const auto stack = StackIn(device, jack);
        ASSERT_EQ(stack.size(), before.size() + 1) << "the wire does not stack on the plug";
        EXPECT_EQ(stack.back(), std::pair(led, static_cast<int>(kPlug1)));
        Key(Qt::Key_Escape);
        EXPECT_EQ(Document().GetOperationFlags(), 0) << "the wire still waits";
        for (const KxCOMObject& piece : {m_relay, m_timer}) {
            KxCOMObject parent;
            KxCOMObject(piece).GetParent(parent);
            EXPECT_EQ(parent, table) << "Esc took a device away";
        }
        EXPECT_EQ(Document().GetComponents().size(), components);
        EXPECT_EQ(StackIn(device, jack), before) << "Esc left another stack";
        EXPECT_EQ(LinkAt(m_relay, kCommon1), first);
        EXPECT_EQ(LinkAt(m_timer, kTimerPlus), first);
    }
}

// A wire led from the relay's NO jack, clicked on the bench's top, on the floor and on the
// time-delay relay's face beside its + jack: the wire still waits each time, and the status bar says
// what the click fell on and that the wire waits, until the next press; a click on the jack then
// ends it and the status bar clears.
TEST_F(BenchWiringTrainee, AClickThatMissesSaysWhatItFellOnAndThatTheWireStillWaits) {
    using electrical::kNo1, electrical::kTimerPlus;
    ASSERT_NO_FATAL_FAILURE(PlaceDevices());
    AimAt(m_timer);
    const QPoint plus = TerminalPoint(m_timer, kTimerPlus);
    // The face beside +: the first point out from the jack's middle where the eye sees the body.
    std::optional<QPoint> face;
    for (int dx = 0; dx <= 60 && !face; ++dx)
        if (Shows(plus + QPoint(dx, 0), m_timer, {})) face = plus + QPoint(dx, 0);
    ASSERT_TRUE(face) << "the time-delay relay's face does not show beside +";
    LookAtFront(kRelaySpot, kRelayDistance);
    const std::optional<QPoint> start = FindTerminal(m_relay, kNo1);
    ASSERT_TRUE(start);
    Click(*start);
    ASSERT_TRUE(Led().GetUnknown()) << "no wire came out";
    const std::string wire = "Mini banana plug wire from Relay 1: Terminal (NO) 1";
    ASSERT_EQ(Status(), wire + kPending);

    const QPoint top = Project(KxPoint3D(kTableSpot.x - 300.0, kTableSpot.y + 150.0, TableTop(Table()), 1.0));
    const QPoint floor = Project(KxPoint3D(kRelaySpot.x, kRelaySpot.y - 700.0, 0.0, 1.0));
    ASSERT_TRUE(Shows(top, Table(), {})) << "the bench's top does not show there";
    ASSERT_FALSE(WorldAt(floor)) << "something stands on the floor there";
    const struct {
        const char* name;
        bool aimed;
        QPoint at;
        std::string place;
    } misses[] = {
        {"bench", false, top, "Work Bench 1"},
        {"floor", false, floor, "the floor"},
        {"face", true, *face, "Time-Delay Relay/Counter 1, beside Terminal (+)"},
    };
    for (const auto& miss : misses) {
        SCOPED_TRACE(miss.name);
        if (miss.aimed)
            AimAt(m_timer);
        else
            LookAtFront(kRelaySpot, kRelayDistance);
        GlideInto(miss.at);
        Click(miss.at);
        ASSERT_TRUE(Led().GetUnknown()) << "the wire's end was taken";
        const std::string missed = "The click on " + miss.place + " took no end. " + wire +
                                   " still waits: click where it ends, or press Esc to take it away.";
        EXPECT_EQ(Status(), missed);
        Glide(miss.at, miss.at + QPoint(30, 20), 4);
        EXPECT_EQ(Status(), missed) << "the next move took the message away";
        Shoot(std::string("missed-") + miss.name);
    }
    const std::optional<QPoint> end = FindTerminal(m_timer, kTimerPlus);
    ASSERT_TRUE(end);
    GlideInto(*end);
    Click(*end);
    EXPECT_EQ(Document().GetOperationFlags(), 0) << "the wire's end was not taken";
    EXPECT_EQ(Status(), "");
}

} // namespace
} // namespace benchtest::bench_wires
