// The example benches as they ship: each file opened by the document file's own loader into a
// document whose site hands its components to the real calculator on the test's clock, as the
// program's site hands them to the calculator, with
// the built modules registered by the real quor-regsvr into a private registry and loaded by ProgID;
// then worked as its help page says, through the parts a user clicks, until it does what the page
// promises.
#include "ExampleBenches.h"
#include "ExampleParts.h"
#include "KxH411Grid.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/equipment/KxTravelRoom.h"
#include "platform/com.h"
#include "platform/taskmem.h"
#include "testsupport/RunningCircuit.h"
#include "testsupport/SolutionProbe.h"
#include "testsupport/valves/SpoolRecord.h"
#include "workbench/document/QuorDocFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace examples {
namespace {

using circuittest::CalculatorRun;
using circuittest::Path;

testing::Environment* const g_environment =
    quortest::AddEnvironment(quortest::EnvironmentOptions("examples_circuit_test").WithRegistry());

// The shipped examples and help pages of the build tree, beside its bin folder.
std::string ExamplesFolder() {
    return std::filesystem::path(circuittest::BinFile("../share/quor/examples")).lexically_normal().string();
}
std::string HelpFolder() {
    return std::filesystem::path(circuittest::BinFile("../share/quor/help")).lexically_normal().string();
}

class ExampleBench : public circuittest::RunningCircuit, public ExampleSite {
protected:
    // The document hands its whole list to the calculator after every change, as in the program; the
    // probe that keeps the solution comes last.
    void SetComponents(const std::vector<KxCOMObject>& components) override {
        if (m_stopped) return;
        std::vector<IUnknown*> list;
        for (const KxCOMObject& component : components)
            list.push_back(component.GetUnknown());
        list.push_back(&m_probe);
        m_run.Start(list);
    }

    void TearDown() override {
        m_run.Stop();
        m_stopped = true;
        m_objects.clear();
        if (m_document) m_document->DeleteContents();
        m_document.reset();
        CoFreeUnusedLibraries();
    }

    // The shipped file opened as File > Open opens it; every component on the bench is listed.
    void Open(const char* file) {
        ASSERT_NO_THROW(RegisterModules(ExampleNamed(file).modules));
        m_document = std::make_unique<QuorDoc>(*this);
        const std::string path = ExamplesFolder() + "/" + file;
        ASSERT_TRUE(QuorDocFile(*m_document).Open(path)) << (errors.empty() ? path : errors.back());
        EXPECT_TRUE(errors.empty()) << errors.front();
        for (KxCOMObject& component : m_document->GetComponents())
            component.CollectObjects(nullptr, m_objects);
    }

    // The nth component of the class on the bench, lines included; fails the test when there is none.
    KxCOMObject& Find(const char* progId, int nth = 0) {
        for (KxCOMObject& object : m_objects)
            if (object.GetName() == progId && nth-- == 0) return object;
        ADD_FAILURE() << "no " << progId << " on the bench";
        static KxCOMObject none;
        return none;
    }
    int Count(const char* progId) const {
        int count = 0;
        for (const KxCOMObject& object : m_objects)
            count += object.GetName() == progId ? 1 : 0;
        return count;
    }
    // The component another one stands on.
    static KxCOMObject ParentOf(KxCOMObject component) {
        KxCOMObject parent;
        component.GetParent(parent);
        return parent;
    }

    // A click on a power switch: the press turns it over; the view hands the release on only to a part
    // that is held down, as a pushbutton is.
    static void Toggle(KxCOMObject& component, UINT part) { Press(component, part); }

    // A lever valve's lever set as restoring an undo snapshot sets it: the position after the
    // record's version and cut-away window flag.
    static void SetLever(KxCOMObject& valve, double position) {
        BYTE* saved = nullptr;
        ASSERT_EQ(valve.SaveState(kxSnapshotStateAndPlacement, &saved), S_OK);
        int32_t header[4];
        std::memcpy(header, saved, sizeof header);
        constexpr size_t kPositionAt = KxMemoryArchive::kHeaderSize + 2 * sizeof(int32_t);
        ASSERT_GE(static_cast<size_t>(header[2]), 2 * sizeof(int32_t) + sizeof position);
        int32_t window = 0;
        std::memcpy(&window, saved + KxMemoryArchive::kHeaderSize + sizeof(int32_t), sizeof window);
        ASSERT_EQ(window, 0) << "no cut-away window is open";
        std::memcpy(saved + kPositionAt, &position, sizeof position);
        std::memcpy(saved, &header[2], sizeof header[2]);
        valve.RestoreState(kxSnapshotStateAndPlacement, saved);
        CoTaskMemFree(saved);
    }

    // Waits for a state, then runs the calculator on; false when it did not come. A busy machine runs
    // the calculator slower than the test polls: the wait is bounded by rounds of the run's polls.
    template <class Done> bool Reaches(Done done, int rounds = 6) {
        bool reached = false;
        for (int round = 0; round < rounds && !reached; ++round) {
            reached = m_run.PauseWhen(done);
            m_run.Resume();
        }
        return reached;
    }
    static double Value(KxCOMObject& component, int quantity, int terminal) {
        double value = std::nan("");
        component.GetTerminalValue(quantity, terminal, value);
        return value;
    }
    static double Rod(KxCOMObject& cylinder) { return Value(cylinder, kxRodPositionValue, kRod); }
    static double Pressure(KxCOMObject& component, int port) {
        return Value(component, kxPressureValue, port);
    }

    // The pressure the last solution gives a port; not a number when it has none.
    double Solved(KxCOMObject& component, int port) {
        const std::optional<KxVector> x = m_probe.Last();
        int node = -1;
        component.GetTerminalNode(kxPressureNode, port, node);
        if (!x || node < 0 || static_cast<size_t>(node) >= x->size()) return std::nan("");
        return (*x)[static_cast<size_t>(node)];
    }

    circuittest::SolutionProbe m_probe;
    std::unique_ptr<QuorDoc> m_document;
    std::vector<KxCOMObject> m_objects;
    bool m_stopped = false;
};

// The unit's relief setting, psi, that a new unit starts with.
constexpr double kUnitSetting = 700.0;
// The motor's speed on the pump's whole flow, r/min.
constexpr double kFullSpeed = 1933.0;
// How long a bench is watched for a move that should not come, simulated ms: a rod that moves at all
// moves within the first steps.
constexpr uint64_t kWatchedSpan = 800;
// A rise of a trapped line's pressure beyond the solver's own tolerance, psi.
constexpr double kRise = 0.5;
// The sequence valve's setting with its knob as the bench ships it, psi.
constexpr double kSequenceOpening = 515.0;

// The lever shifted one way extends the rod to its stop, where the gauge reads the unit's setting;
// centred, the rod stays; shifted the other way, it retracts.
TEST_F(ExampleBench, TheLeverValveExtendsStopsAndRetractsTheCylinder) {
    ASSERT_NO_FATAL_FAILURE(Open("lever-valve-cylinder.qrf"));
    ASSERT_EQ(m_document->GetComponents().size(), 2u) << "the unit and the work bench";
    KxCOMObject& unit = Find("KxH414");
    KxCOMObject& valve = Find("KxH417");
    KxCOMObject& cylinder = Find("KxH444");
    KxCOMObject& gauge = Find("KxH453");
    EXPECT_EQ(Count("KxH495Hose"), 5);
    EXPECT_EQ(ParentOf(valve), Find("KxH411")) << "the valve stands on the bench";
    Toggle(unit, kUnitSwitch);
    ASSERT_TRUE(Reaches([&] { return std::fabs(Pressure(gauge, kGaugePort1) - kUnitSetting) < 1.0; }))
        << "centred, the valve holds the line at the setting: " << Pressure(gauge, kGaugePort1);

    SetLever(valve, kLeverPA);
    ASSERT_TRUE(Reaches([&] {
        return Rod(cylinder) == kStroke && std::fabs(Pressure(gauge, kGaugePort1) - kUnitSetting) < 1.0;
    })) << "out to its stop: "
        << Rod(cylinder) << " mm, " << Pressure(gauge, kGaugePort1) << " psi";

    SetLever(valve, kLeverPB);
    ASSERT_TRUE(Reaches([&] { return Rod(cylinder) < 0.5 * kStroke; })) << "retracting: " << Rod(cylinder);
    SetLever(valve, kLeverCentre);
    double stopped = 0.0;
    ASSERT_TRUE(Reaches([&] {
        stopped = Rod(cylinder);
        return std::fabs(Pressure(gauge, kGaugePort1) - kUnitSetting) < 1.0;
    }));
    EXPECT_GT(stopped, 0.0) << "stopped on the way";
    EXPECT_TRUE(Keeps([&] { return Rod(cylinder) == stopped; })) << "centred, the rod stays";
}

// Each solenoid's button held in turn: the first extends the rod to its stop, the second retracts
// it; let go, the rod stays where it is.
TEST_F(ExampleBench, ThePushbuttonsDriveTheSolenoidValveEachWay) {
    ASSERT_NO_FATAL_FAILURE(Open("solenoid-valve-pushbuttons.qrf"));
    KxCOMObject& unit = Find("KxH414");
    KxCOMObject& supply = Find("KxH459");
    KxCOMObject& extend = Find("KxH462", 0);
    KxCOMObject& retract = Find("KxH462", 1);
    KxCOMObject& valve = Find("KxH429");
    KxCOMObject& cylinder = Find("KxH444");
    EXPECT_EQ(Count("KxH495Hose"), 4);
    EXPECT_EQ(Count("KxWireMini"), 6);
    Toggle(unit, kUnitSwitch);
    Toggle(supply, kPowerSwitch);
    EXPECT_TRUE(Keeps([&] { return Rod(cylinder) == 0.0; })) << "no button, no move";

    EXPECT_EQ(Press(extend, kNoButton), kxPushingPart);
    ASSERT_TRUE(Reaches([&] { return Rod(cylinder) == kStroke; })) << "extending: " << Rod(cylinder);
    Release(extend);
    ASSERT_TRUE(Reaches([&] { return valvetest::SpoolPosition(valve) == 1; })) << "let go, the spool centres";
    EXPECT_TRUE(Keeps([&] { return Rod(cylinder) == kStroke; })) << "and the rod stays out";

    Press(retract, kNoButton);
    ASSERT_TRUE(Reaches([&] { return Rod(cylinder) < 0.5 * kStroke; })) << "retracting: " << Rod(cylinder);
    Release(retract);
    ASSERT_TRUE(Reaches([&] { return valvetest::SpoolPosition(valve) == 1; })) << "let go, the spool centres";
    const double stopped = Rod(cylinder);
    EXPECT_GT(stopped, 0.0) << "stopped on the way";
    EXPECT_TRUE(Keeps([&] { return Rod(cylinder) == stopped; }));
    Press(retract, kNoButton);
    EXPECT_TRUE(Reaches([&] { return Rod(cylinder) == 0.0; })) << "all the way in: " << Rod(cylinder);
    Release(retract);
}

// A short press of the NO button pulls the relay in and it stays in, its lamp lit, until the NC
// button is pressed.
TEST_F(ExampleBench, TheRelayHoldsItselfInAfterAShortPressUntilTheNcButton) {
    ASSERT_NO_FATAL_FAILURE(Open("self-holding-relay.qrf"));
    KxCOMObject& supply = Find("KxH459");
    KxCOMObject& station = Find("KxH462");
    KxCOMObject& relay = Find("KxH468");
    KxCOMObject& lamps = Find("KxH474");
    const auto energised = [&] { return circuittest::RecordValue(relay, 0) == 1; };
    const auto lit = [&] { return circuittest::RecordValue(lamps, kUpperLamp) == 1; };
    Toggle(supply, kPowerSwitch);
    EXPECT_TRUE(Keeps([&] { return !energised() && !lit(); })) << "nothing pulls it in before the button";

    EXPECT_EQ(Press(station, kNoButton), kxPushingPart);
    ASSERT_TRUE(Reaches([&] { return energised() && lit(); })) << "the button pulls it in";
    Release(station);
    EXPECT_TRUE(Keeps([&] { return energised() && lit(); })) << "held in after the button is let go";

    Press(station, kNcButton);
    ASSERT_TRUE(Reaches([&] { return !energised() && !lit(); })) << "the NC button cuts it off";
    Release(station);
    EXPECT_TRUE(Keeps([&] { return !energised() && !lit(); })) << "and it stays out";
}

// Switched on, the rod runs out and in on its own, turned each way by the switch its cam reaches.
TEST_F(ExampleBench, TheLimitSwitchesMakeTheCylinderReciprocate) {
    ASSERT_NO_FATAL_FAILURE(Open("limit-switch-reciprocation.qrf"));
    KxCOMObject& unit = Find("KxH414");
    KxCOMObject& supply = Find("KxH459");
    KxCOMObject& cylinder = Find("KxH447");
    Toggle(unit, kUnitSwitch);
    Toggle(supply, kPowerSwitch);
    for (int stroke = 0; stroke < 2; ++stroke) {
        double far = Rod(cylinder);
        ASSERT_TRUE(Reaches([&] {
            far = std::max(far, Rod(cylinder));
            return far > 0.5 * kStroke && Rod(cylinder) < far - 2.0;
        })) << "stroke "
            << stroke << ": the rod did not turn back, at " << Rod(cylinder);
        EXPECT_LT(far, kStroke) << "the right switch turns it back before its stop";
        double near = Rod(cylinder);
        ASSERT_TRUE(Reaches([&] {
            near = std::min(near, Rod(cylinder));
            return near < 0.5 * kStroke && Rod(cylinder) > near + 2.0;
        })) << "stroke "
            << stroke << ": the rod did not turn out, at " << Rod(cylinder);
    }
}

// The lever shifted, the motor turns at the speed the flow control valve lets through, and the
// tachometer on its flywheel reads it; centred, the motor stops.
TEST_F(ExampleBench, TheMotorTurnsAtTheSpeedTheNeedleSetsAndTheTachometerReadsIt) {
    ASSERT_NO_FATAL_FAILURE(Open("motor-tachometer.qrf"));
    KxCOMObject& unit = Find("KxH414");
    KxCOMObject& valve = Find("KxH417");
    KxCOMObject& motor = Find("KxH450");
    KxCOMObject& tachometer = Find("KxTachometer");
    int coupled = 0;
    tachometer.SelectMountingTerminal(kxParentLink, coupled, motor);
    EXPECT_EQ(coupled, kFlywheel) << "the tachometer sits on the flywheel";
    const auto speed = [&] { return Value(motor, kxShaftSpeedValue, kFlywheel); };
    Toggle(unit, kUnitSwitch);
    EXPECT_TRUE(Keeps([&] { return speed() == 0.0; })) << "centred, the valve holds the motor";

    SetLever(valve, kLeverPA);
    double previous = -1.0;
    ASSERT_TRUE(Reaches([&] {
        const double now = speed();
        const bool steady = now > 0.0 && std::fabs(now - previous) < 1e-6;
        previous = now;
        return steady;
    })) << "turning: "
        << speed();
    const double metered = speed();
    EXPECT_GT(metered, 300.0);
    EXPECT_LT(metered, 0.6 * kFullSpeed) << "well below the pump's whole flow";

    SetLever(valve, kLeverCentre);
    EXPECT_TRUE(Reaches([&] { return speed() == 0.0; })) << "centred, it stops: " << speed();
}

// The needle meters the rod end's oil: the rod goes out slowly and comes back at full speed.
TEST_F(ExampleBench, TheMeterOutNeedleSlowsTheExtensionButNotTheRetraction) {
    ASSERT_NO_FATAL_FAILURE(Open("meter-out-flow-control.qrf"));
    KxCOMObject& unit = Find("KxH414");
    KxCOMObject& valve = Find("KxH417");
    KxCOMObject& cylinder = Find("KxH447");
    Toggle(unit, kUnitSwitch);
    const auto stroke = [&](double position, double end) {
        const uint64_t start = m_run.SimulatedTime();
        SetLever(valve, position);
        EXPECT_TRUE(Reaches([&] { return Rod(cylinder) == end; })) << "to " << end << ": " << Rod(cylinder);
        return static_cast<double>(m_run.SimulatedTime() - start);
    };
    const double out = stroke(kLeverPA, kStroke);
    const double in = stroke(kLeverPB, 0.0);
    EXPECT_GT(out, 1.5 * in) << "out in " << out << " ms, in in " << in << " ms";
}

// What the flow control valve's and the pressure switch's pages say of meter-out: the needle holds the
// rod end's oil back, so the unit's relief valve passes what the rod does not take and the cap end
// stands near the relief setting from early in the stroke, rising only the last few tens of psi when
// the rod stops; the rod end's pressure, held up while the rod moves, falls to nothing then.
TEST_F(ExampleBench, InMeterOutTheCapEndStandsNearTheReliefSettingAndTheRodEndFallsAtTheStop) {
    ASSERT_NO_FATAL_FAILURE(Open("meter-out-flow-control.qrf"));
    KxCOMObject& unit = Find("KxH414");
    KxCOMObject& valve = Find("KxH417");
    KxCOMObject& cylinder = Find("KxH447");
    // The unit's relief setting as the bench ships, psi; the page's "near" it and "about 165".
    constexpr double kRelief = 200.0;
    constexpr double kNearRelief = 160.0;
    constexpr double kBelowRelief = 170.0;
    constexpr double kNothing = 5.0;
    Toggle(unit, kUnitSwitch);
    SetLever(valve, kLeverPA);
    // Early in the stroke, the rod a tenth of the way out.
    constexpr double kEarly = 10.0;
    double capEarly = 0.0;
    double rodEndEarly = 0.0;
    ASSERT_TRUE(Reaches([&] {
        capEarly = Solved(cylinder, kCapEndPort);
        rodEndEarly = Solved(cylinder, kRodEndPort);
        return Rod(cylinder) > kEarly;
    })) << "the rod goes out";
    EXPECT_GT(capEarly, kNearRelief) << "the cap end near the relief setting early in the stroke";
    EXPECT_LT(capEarly, kBelowRelief) << "and short of it while the rod moves";
    EXPECT_GT(rodEndEarly, kRelief / 2.0) << "the rod end held up by the needle";
    ASSERT_TRUE(Reaches([&] { return Rod(cylinder) == kStroke; })) << Rod(cylinder);
    EXPECT_TRUE(Reaches([&] { return Solved(cylinder, kRodEndPort) < kNothing; }))
        << "the rod end's pressure falls at the stop: " << Solved(cylinder, kRodEndPort);
    EXPECT_NEAR(Solved(cylinder, kCapEndPort), kRelief, kNothing) << "the cap end rises to the setting";
}

// The lever shifted: the first rod reaches its stop before the second starts, then the second goes
// out too; shifted back, both come in, the second's oil passing the check valve round the sequence
// valve.
TEST_F(ExampleBench, TheSequenceValveLetsTheSecondCylinderMoveOnlyOnceTheFirstHasStopped) {
    ASSERT_NO_FATAL_FAILURE(Open("sequence-valve.qrf"));
    KxCOMObject& unit = Find("KxH414");
    KxCOMObject& valve = Find("KxH417");
    KxCOMObject& first = Find("KxH447");
    KxCOMObject& second = Find("KxH444");
    EXPECT_EQ(Count("KxH492"), 3) << "the manifolds on the cylinders' ports";
    Toggle(unit, kUnitSwitch);
    SetLever(valve, kLeverPA);
    bool early = false;
    ASSERT_TRUE(Reaches([&] {
        if (Rod(first) < kStroke && Rod(second) > 0.0) early = true;
        return Rod(second) == kStroke;
    })) << "the second extends: "
        << Rod(first) << ", " << Rod(second);
    EXPECT_FALSE(early) << "the second moved before the first had stopped";
    EXPECT_EQ(Rod(first), kStroke);

    SetLever(valve, kLeverPB);
    EXPECT_TRUE(Reaches([&] { return Rod(first) == 0.0 && Rod(second) == 0.0; }))
        << "both come back: " << Rod(first) << ", " << Rod(second);
}

// The valve turned up out of the unit's reach, the first rod driven out and the lever let go: the oil
// at P is trapped above 515 psi. Turning the valve down to 515 then moves nothing: no oil comes from
// the trapped first cylinder to drive the second, no trapped line gains pressure, and P is not drawn
// below the valve's setting.
TEST_F(ExampleBench, TurningTheSequenceValveDownBehindACentredLeverMovesNothing) {
    ASSERT_NO_FATAL_FAILURE(Open("sequence-valve.qrf"));
    KxCOMObject& unit = Find("KxH414");
    KxCOMObject& valve = Find("KxH417");
    KxCOMObject& sequence = Find("KxH435");
    KxCOMObject& first = Find("KxH447");
    KxCOMObject& second = Find("KxH444");
    ASSERT_NO_THROW(BenchBuilder::SetKnob(sequence, kSequenceKnob, 0));
    Toggle(unit, kUnitSwitch);
    SetLever(valve, kLeverPA);
    ASSERT_TRUE(Reaches([&] { return Rod(first) == kStroke && Solved(sequence, kSequenceP) > 690.0; }))
        << "the first out to its stop: " << Rod(first) << ", P at " << Solved(sequence, kSequenceP);
    SetLever(valve, kLeverCentre);
    EXPECT_TRUE(Keeps([&] { return Rod(second) == 0.0; })) << "above the unit's pressure";

    const std::array<double, 2> trapped{Solved(sequence, kSequenceP), Solved(sequence, kSequenceS)};
    ASSERT_NO_THROW(BenchBuilder::SetKnob(sequence, kSequenceKnob, kSequenceSetting));
    EXPECT_TRUE(Keeps(
        [&] {
            return Rod(first) == kStroke && Rod(second) == 0.0 &&
                   !(Solved(sequence, kSequenceP) > trapped[0] + kRise) &&
                   !(Solved(sequence, kSequenceP) < kSequenceOpening - kRise) &&
                   !(Solved(sequence, kSequenceS) > trapped[1] + kRise);
        },
        kWatchedSpan))
        << "first at " << Rod(first) << ", second at " << Rod(second) << "; P "
        << Solved(sequence, kSequenceP) << " from " << trapped[0] << ", S " << Solved(sequence, kSequenceS)
        << " from " << trapped[1];
}

// Every example as it ships leaves each equipment on a work bench its own place, by the rule the bench
// refuses a drop with: no two footprints on the top overlap, nor the body of one stands where another's
// rod runs out.
TEST_F(ExampleBench, NothingOnAnExampleBenchStandsOnAnother) {
    m_stopped = true; // where things stand, not how they run: the calculator stays off
    for (const Example& example : Examples()) {
        SCOPED_TRACE(example.file);
        ASSERT_NO_FATAL_FAILURE(Open(example.file));
        for (KxCOMObject& table : m_objects) {
            if (table.GetName() != "KxH411") continue;
            std::vector<std::pair<std::string, kxbench::StandingRoom>> standing;
            for (int i = 0;; ++i) {
                KxCOMObject child;
                table.GetChild(i, child);
                if (!child.GetUnknown()) break;
                const auto asked = [&child](int code) {
                    RECT4 rect{0, 0, 0, 0};
                    child.GetBoundingRect(code, rect, 0);
                    return RECT{rect.left, rect.top, rect.right, rect.bottom};
                };
                RECT4 footprint{0, 0, 0, 0};
                child.GetFootprint(footprint);
                kxbench::StandingRoom at{
                    {},
                    {{footprint.left, footprint.top, footprint.right, footprint.bottom}, asked(kxTravelCode),
                     asked(kxSweepCode), asked(kxBodyCode)},
                    child.GetAngle()};
                child.GetPosition(at.position);
                standing.emplace_back(child.GetName(), at);
            }
            EXPECT_GE(standing.size(), 3u) << "the equipment on the bench";
            for (size_t a = 0; a < standing.size(); ++a)
                for (size_t b = a + 1; b < standing.size(); ++b)
                    EXPECT_FALSE(kxbench::RoomsMeet(standing[a].second, standing[b].second))
                        << standing[a].first << " and " << standing[b].first;
        }
        m_objects.clear();
        m_document->DeleteContents();
        m_document.reset();
    }
}

// Every example is linked from the help page that suggests its circuit, by its place beside the help.
TEST(ExampleLinks, EveryExampleIsLinkedFromTheHelpAndEveryLinkFindsItsFile) {
    std::string pages;
    for (const char* page : {"Hydraulics0.html", "RIDodoVuzezez0.html", "ZEDodo0.html"}) {
        std::ifstream in(HelpFolder() + "/" + page);
        ASSERT_TRUE(in) << page;
        pages.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (const Example& example : Examples()) {
        EXPECT_NE(pages.find(std::string("href=\"../examples/") + example.file + "\""), std::string::npos)
            << example.file << " is linked from no help page";
        EXPECT_TRUE(std::filesystem::is_regular_file(HelpFolder() + "/../examples/" + example.file))
            << example.file << " is not beside the help";
    }
    const std::string link = "href=\"../examples/";
    for (size_t at = pages.find(link); at != std::string::npos; at = pages.find(link, at + 1)) {
        const size_t start = at + link.size();
        const std::string file = pages.substr(start, pages.find('"', start) - start);
        EXPECT_NO_THROW(ExampleNamed(file)) << "the help links to " << file;
    }
}

// Where each number of an equipment's placement stands in a bench file: the stream begins with its
// version, the graphic part's version, the direction and the position (each an int32 and four
// doubles), the angle and the colour; the state block (version, capacity, mode, length, data,
// trailer) and then the stored rotation follow.
struct PlacementNumber {
    const char* name;
    size_t offset;
};
std::vector<PlacementNumber> PlacementNumbers(const std::vector<char>& bytes, size_t stream) {
    constexpr size_t kDirection = 4 + 4 + 4;
    constexpr size_t kPosition = kDirection + 32 + 4;
    constexpr size_t kAngle = kPosition + 32;
    constexpr size_t kState = kAngle + 8 + 4;
    int32_t stateLength = 0;
    std::memcpy(&stateLength, bytes.data() + stream + kState + 12, sizeof stateLength);
    return {{"direction x", stream + kDirection},
            {"direction y", stream + kDirection + 8},
            {"direction z", stream + kDirection + 16},
            {"position x", stream + kPosition},
            {"position y", stream + kPosition + 8},
            {"position z", stream + kPosition + 16},
            {"angle", stream + kAngle},
            {"rotation", stream + kState + 16 + static_cast<size_t>(stateLength) + 4}};
}

// Eight bytes of 0xFF (a NaN), an infinity or an absurd magnitude over any number of an equipment's
// placement in the self-holding relay bench make it a damaged file: it is refused with one message
// naming it, as a cut one is, and nothing of it stays open; the bench as shipped opens.
TEST(DamagedExampleBench, ANumberThatIsNoPlacementIsRefusedAsDamage) {
    const char* file = "self-holding-relay.qrf";
    ASSERT_NO_THROW(RegisterModules(ExampleNamed(file).modules));
    std::ifstream in(ExamplesFolder() + "/" + file, std::ios::binary);
    const std::vector<char> shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(shipped.empty());
    const std::filesystem::path folder = quortest::MakeTempFolder("quor-damaged-example");
    const std::string path = (folder / file).string();
    // How many components the bytes open with; none when the file is refused, which leaves nothing.
    const auto open = [&](const std::vector<char>& bytes, ExampleSite& site) -> std::optional<size_t> {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        QuorDoc document(site);
        const bool opened = QuorDocFile(document).Open(path);
        const size_t count = document.GetComponents().size();
        document.DeleteContents();
        if (opened) return count;
        EXPECT_EQ(count, 0u);
        return std::nullopt;
    };
    ExampleSite intact;
    EXPECT_NE(open(shipped, intact), std::nullopt) << ::testing::PrintToString(intact.errors);

    const double infinity = std::numeric_limits<double>::infinity();
    for (const char* progId : {"KxH411", "KxH459", "KxH462", "KxH468", "KxH474"}) {
        // The type name as the archive writes it, its length byte first; a child's terminal follows.
        const std::string name = std::string(1, static_cast<char>(std::strlen(progId))) + progId;
        const auto found = std::search(shipped.begin(), shipped.end(), name.begin(), name.end());
        ASSERT_NE(found, shipped.end()) << progId;
        const bool topLevel = std::string(progId) == "KxH411";
        const size_t stream = static_cast<size_t>(found - shipped.begin()) + name.size() + (topLevel ? 0 : 4);
        for (const PlacementNumber& number : PlacementNumbers(shipped, stream)) {
            for (const std::array<char, 8>& bad :
                 {std::array<char, 8>{-1, -1, -1, -1, -1, -1, -1, -1},
                  std::bit_cast<std::array<char, 8>>(infinity), std::bit_cast<std::array<char, 8>>(-1e300)}) {
                SCOPED_TRACE(testing::Message()
                             << progId << " " << number.name << " " << std::bit_cast<double>(bad));
                std::vector<char> damaged = shipped;
                std::copy(bad.begin(), bad.end(),
                          damaged.begin() + static_cast<std::ptrdiff_t>(number.offset));
                ExampleSite site;
                EXPECT_EQ(open(damaged, site), std::nullopt);
                EXPECT_EQ(site.errors, std::vector<std::string>{path + ": the file is damaged"});
            }
        }
    }
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace examples
