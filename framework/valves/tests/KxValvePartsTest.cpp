// The fixed valve parts' tables and the line queries the valve models share.
#include "ValveTestSupport.h"

#include "testsupport/FakeComponent.h"

#include "framework/graphics/KxBox.h"
#include "framework/graphics/KxCyl.h"
#include "framework/hydraulics/KxHydraulics.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/valves/KxP8444.h"
#include "framework/valves/KxP8605.h"
#include "framework/valves/KxP8609.h"
#include "framework/valves/KxValveBodyParts.h"

#include <functional>
#include <memory>

namespace {

using valvetest::InProcess;
using valvetest::TestLine;

// GetPrimitives is reached through each concrete part class, so the case carries functions that
// hide the type and let one loop check all parts.
struct PartCase {
    const char* name;
    std::function<std::unique_ptr<KxGraphicObject>(int drawFlags)> make;
    std::function<const KxPrimitives&(const KxGraphicObject&)> primitives;
    int boxes;
    // Cap flags of the cylinders, in order.
    std::vector<int> capFlags;
};

// The static_cast is unchecked: the primitives function may only be given an object that the make
// function of the same case built.
template <class Part> PartCase Case(const char* name, int boxes, std::vector<int> capFlags) {
    return PartCase{name, [](int flags) { return std::make_unique<Part>(nullptr, flags); },
                    [](const KxGraphicObject& part) -> const KxPrimitives& {
                        // The lambda spells out its reference return type. Without it the return
                        // would be a copy, and the std::function's reference would refer to a
                        // temporary.
                        return static_cast<const Part&>(part).GetPrimitives();
                    },
                    boxes, std::move(capFlags)};
}

constexpr int kNoTop = KxCyl::noTopCap;
constexpr int kNoBottom = KxCyl::noBottomCap;
// Also serves as the mask that picks the two cap bits out of a cylinder's flags.
constexpr int kNoCaps = kNoTop | kNoBottom;

// Boxes come first in every table except the port fitting, which has none; the draw flags reach
// every primitive.
TEST(ValveParts, EachPartHasItsPrimitivesWithTheirCapsAndTheOwnersDrawFlags) {
    const PartCase cases[] = {
        Case<KxP8444>("KxP8444", 1, {kNoCaps, 0}),
        Case<KxP8605>("KxP8605", 5, {}),
        Case<KxP8609>("KxP8609", 5, {}),
        Case<KxP8185>("KxP8185", 1, {}),
        Case<KxP8220>("KxP8220", 1, {kNoTop}),
        Case<KxP8602>("KxP8602", 1, {kNoTop}),
        Case<KxP8290>("KxP8290", 0, {kNoBottom, kNoCaps}),
        Case<KxPlate0>("KxPlate0", 5, {}),
        Case<KxDirectionalValve4>("KxDirectionalValve4", 4, {0, 0, 0, 0}),
        Case<KxDirectionalValve5>("KxDirectionalValve5", 5, {0}),
    };
    for (const PartCase& c : cases) {
        const auto part = c.make(5);
        const KxPrimitives& primitives = c.primitives(*part);
        // Stops the test on a wrong count, because the loop below indexes capFlags by it. KxP8444,
        // for example, has 1 box and 2 cylinders, so 3 primitives.
        ASSERT_EQ(primitives.GetCount(), static_cast<size_t>(c.boxes) + c.capFlags.size()) << c.name;
        for (size_t i = 0; i < primitives.GetCount(); ++i) {
            KxGraphicObject& primitive = primitives.Get(i);
            EXPECT_EQ(primitive.GetDrawFlags(), 5) << c.name << " " << i;
            if (i < static_cast<size_t>(c.boxes)) {
                EXPECT_NE(dynamic_cast<KxBox*>(&primitive), nullptr) << c.name << " " << i;
                continue;
            }
            auto* cyl = dynamic_cast<KxCyl*>(&primitive);
            ASSERT_NE(cyl, nullptr) << c.name << " " << i;
            // Cylinder entries are counted from the end of the boxes: for KxP8444, primitive 1
            // takes entry 0 and primitive 2 takes entry 1. Flag bits other than the caps are
            // masked out.
            EXPECT_EQ(cyl->GetFlags() & kNoCaps, c.capFlags[i - c.boxes]) << c.name << " " << i;
        }
    }
}

// The part is tilted and turned first, so the upright direction and zero angle can only come from
// BuildGeometry resetting them.
TEST(ValveParts, TheBodyPieceGoesBackUprightAndKeepsItsPiecesWhenBuiltAgain) {
    KxP8444 part(nullptr, 1);
    part.SetDirectionXYZ(1.0, 0.0, 0.0);
    part.SetAngle(90.0);
    part.BuildGeometry();
    EXPECT_EQ(part.GetDirection().z, 1.0);
    EXPECT_EQ(part.GetAngle(), 0.0);
    // Index 2 is the second cylinder, after one box and the first cylinder. Its position at y 8.75
    // is half its height of 17.5, and its axis points along -y.
    const auto& socket = static_cast<const KxCyl&>(part.GetPrimitives().Get(2));
    EXPECT_EQ(socket.GetPosition().y, 8.75);
    EXPECT_EQ(socket.GetHeight(), 17.5);
    EXPECT_EQ(socket.GetRadius0(), 7.25);
    EXPECT_EQ(socket.GetDirection().y, -1.0);
}

// A query that returns without an answer (as one that came back round a loop does) reads as a closed
// line, through the framework port as well as through the valves' own helper.
TEST(LineState, APartnerThatDoesNotAnswerLeavesTheLineClosed) {
    FakeComponent silent("Silent", FakeComponent::kModule);
    silent.failing = true;
    KxTerminalHydM port(nullptr, 1);
    port.SetLink(KxCOMObject(silent.Identity()), 1);
    EXPECT_EQ(kxhyd::LinkState(port), kxClosedState);
    // Preset to a different state, so that a closed result shows the call wrote it and did not
    // just leave the variable alone.
    int state = kxFedState;
    port.GetLinkState(state);
    EXPECT_EQ(state, kxClosedState);
    // Drops the link while the silent component, a local object, still exists.
    port.SetLink(KxCOMObject(), 0);
}

TEST(LineState, ALinkedPortReportsWhatTheLineAnswers) {
    KxTerminalHydM port(nullptr, 1);
    InProcess<TestLine> line = valvetest::Make<TestLine>();
    valvetest::Link(port, line);
    // Three different answers in turn show that the port asks the line each time and keeps no
    // earlier answer.
    for (int answer : {kxFedState, kxOpenState, kxClosedState}) {
        line.model->state = answer;
        EXPECT_EQ(kxhyd::LinkState(port), answer);
    }
}

// With no link there is no line to ask, so the port's own flag decides: a new port reads as open,
// and flag 1 makes it closed.
TEST(LineState, AFreePortReportsItsClosedFlag) {
    KxTerminalHydM port(nullptr, 1);
    EXPECT_EQ(kxhyd::LinkState(port), kxOpenState);
    port.SetClosed(1);
    EXPECT_EQ(kxhyd::LinkState(port), kxClosedState);
}

// Node -1 means there is no flow variable, either because the port is free or because the linked
// line has none. Otherwise the node is passed on and the sign turned round, since what leaves the
// line enters the valve: 1 becomes -1.
TEST(LineFlow, TheFlowOfTheLineIsCountedLeavingTheValve) {
    KxTerminalHydM port(nullptr, 1);
    EXPECT_EQ(kxhyd::PartnerFlow(port).node, -1);
    InProcess<TestLine> line = valvetest::Make<TestLine>();
    valvetest::Link(port, line);
    EXPECT_EQ(kxhyd::PartnerFlow(port).node, -1) << "a line without a flow variable";
    line.model->flowNode = 4;
    line.model->sign = 1.0;
    const kxhyd::LineFlow flow = kxhyd::PartnerFlow(port);
    EXPECT_EQ(flow.node, 4);
    EXPECT_EQ(flow.sign, -1.0);
}

} // namespace
