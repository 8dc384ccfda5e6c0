// The choice among the records of a pick where wires, their plugs and jacks lie one behind the other:
// a jack panel with real banana-plug wires plugged into it, and the records a selection pass gives at
// a point laid out by hand, nearest first, as the pass over such a scene gives them. Which record the
// pick names is what the tip shows and the press acts on.
#include "workbench/views/QuorPicking.h"
#include "framework/core/KxProtocol.h"
#include "testsupport/CircuitTestSupport.h"
#include "testsupport/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace {

using circuittest::Path;
using quorui::ChooseHit;
using quorui::HitRecord;

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    quortest::AddEnvironment(quortest::EnvironmentOptions("workbench_picking_test").WithRegistry());

// A record of the pass: the depth of its nearest point (0 to 1) and its names.
struct Hit {
    double depth;
    KxUIntArray names;
};

class PickingChoiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const char* module : {"KxWireMini.so", "KxTestJackPanel.so"})
            ASSERT_EQ(circuittest::Register(module), 0) << module;
    }
    void SetUp() override {
        m_panel = &circuittest::AddComponent(m_components, "KxTestJackPanel");
        ASSERT_TRUE(m_panel->GetUnknown());
        // Jacks 1 and 8 wired over the middle of the row, jack 3 to jack 6 under it; 2, 4 and 7 free.
        m_over = circuittest::Wire(*m_panel, 1, *m_panel, 8);
        m_under = circuittest::Wire(*m_panel, 3, *m_panel, 6);
        ASSERT_TRUE(m_over.GetUnknown() && m_under.GetUnknown());
    }
    void TearDown() override { circuittest::DeleteComponents(m_components); }

    // A new wire out of jack 5, its other end following the mouse, as a press on the jack leaves it.
    KxCOMObject LeadNewWire() {
        std::string action;
        m_panel->OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, 5}), action, 0);
        EXPECT_EQ(action, kxLinkCreated);
        KxCOMObject led = circuittest::LastChild(*m_panel);
        led.OnMouseMove(0, POINT{0, 0}, KxPoint3D(60.0, 120.0, 60.0, 1.0));
        return led;
    }

    // The names of the parts the pass hits: the panel's body, a jack's face, a wire's tube and plug.
    static KxUIntArray Body() { return Path({0}); }
    static KxUIntArray Jack(UINT jack) { return Path({0, jack}); }
    KxUIntArray Tube(const KxCOMObject& wire) const {
        KxUIntArray names = Plug(wire, 1);
        names.pop_back();
        return names;
    }
    KxUIntArray Plug(const KxCOMObject& wire, int end) const {
        KxSelection named;
        EXPECT_TRUE(quorui::NamePlug(Components(), wire, end, named));
        return named.path;
    }

    // The names of the record the pick chooses among these, with that line led (or none), in the
    // select mode with nothing going on when selecting; empty when it chooses none.
    KxUIntArray Chosen(const std::vector<Hit>& hits, const KxCOMObject& led, bool selecting) const {
        std::vector<GLuint> buffer;
        for (const Hit& hit : hits) {
            const auto depth = static_cast<GLuint>(std::lround(hit.depth * 4294967295.0));
            buffer.insert(buffer.end(), {static_cast<GLuint>(hit.names.size()), depth, depth});
            buffer.insert(buffer.end(), hit.names.begin(), hit.names.end());
        }
        HitRecord chosen;
        if (!ChooseHit(Components(), buffer.data(), buffer.size(), static_cast<GLint>(hits.size()), led,
                       selecting, chosen))
            return {};
        KxUIntArray names;
        names.assign(chosen.names, chosen.names + chosen.nameCount);
        return names;
    }

    std::vector<KxCOMObject> Components() const { return {m_components.begin(), m_components.end()}; }

    std::deque<KxCOMObject> m_components;
    KxCOMObject* m_panel = nullptr;
    KxCOMObject m_over;
    KxCOMObject m_under;
};

// With nothing led, a press where a wire lies in front goes past it: to a free jack behind before a
// plug behind, though the plug (the one a wire rises from, standing in front of its neighbours'
// jacks) is nearer; to the plug, or the jack that holds one, where no free jack or control lies
// behind; and to the wire itself where nothing lies behind it but the panel.
TEST_F(PickingChoiceTest, WithNothingLedAFreeJackBehindAWireGoesBeforeAPlug) {
    const struct {
        const char* where;
        std::vector<Hit> hits;
        KxUIntArray chosen;
    } cases[] = {
        {"a plug, then a free jack, behind the wire",
         {{0.20, Tube(m_over)}, {0.30, Plug(m_under, 1)}, {0.40, Jack(2)}, {0.60, Body()}},
         Jack(2)},
        {"a free jack, then a plug, behind the wire",
         {{0.20, Tube(m_over)}, {0.30, Jack(4)}, {0.40, Plug(m_under, 1)}, {0.60, Body()}},
         Jack(4)},
        {"a plug, then the free jack beside it, the records in the other order",
         {{0.60, Body()}, {0.40, Jack(2)}, {0.30, Plug(m_under, 1)}, {0.20, Tube(m_over)}},
         Jack(2)},
        {"only a plug behind the wire",
         {{0.20, Tube(m_over)}, {0.30, Plug(m_under, 1)}, {0.60, Body()}},
         Plug(m_under, 1)},
        {"the jack that holds the plug behind the wire",
         {{0.20, Tube(m_over)}, {0.35, Jack(3)}, {0.60, Body()}},
         Jack(3)},
        {"the plug in its jack behind the wire",
         {{0.20, Tube(m_over)}, {0.31, Plug(m_under, 1)}, {0.32, Jack(3)}, {0.60, Body()}},
         Plug(m_under, 1)},
        {"only the panel behind the wire", {{0.20, Tube(m_over)}, {0.60, Body()}}, Tube(m_over)},
        {"the panel's body in front of a free jack", {{0.10, Body()}, {0.30, Jack(2)}}, Body()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(Chosen(c.hits, {}, true), c.chosen);
    }
}

// While a new wire's end is led, a free jack it fits goes before whatever lies in front of it; with
// none within reach, the plug, or the jack that holds one, behind a wire in front takes the end,
// which stacks there; but never a plug of the led wire itself, nor with nothing in front but a
// plug or a jack.
TEST_F(PickingChoiceTest, WhileAWireIsLedItStacksOnAPlugBehindAnotherWire) {
    const KxCOMObject led = LeadNewWire();
    ASSERT_TRUE(led.GetUnknown());
    const struct {
        const char* where;
        std::vector<Hit> hits;
        KxUIntArray chosen;
    } cases[] = {
        {"a plug behind another wire",
         {{0.20, Tube(m_over)}, {0.30, Plug(m_under, 1)}, {0.60, Body()}},
         Plug(m_under, 1)},
        {"the jack that holds a plug behind another wire",
         {{0.20, Tube(m_over)}, {0.35, Jack(6)}, {0.60, Body()}},
         Jack(6)},
        {"a free jack behind the plug behind another wire",
         {{0.20, Tube(m_over)}, {0.30, Plug(m_under, 1)}, {0.40, Jack(2)}, {0.60, Body()}},
         Jack(2)},
        {"the led wire's own plug behind another wire",
         {{0.20, Tube(m_over)}, {0.30, Plug(led, 1)}, {0.60, Body()}},
         Tube(m_over)},
        {"the led wire's own jack behind another wire",
         {{0.20, Tube(m_over)}, {0.35, Jack(5)}, {0.60, Body()}},
         Tube(m_over)},
        {"nothing but the panel behind another wire", {{0.20, Tube(m_over)}, {0.60, Body()}}, Tube(m_over)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(Chosen(c.hits, led, false), c.chosen);
    }
}

} // namespace
