// The hydraulic motor as a model: its identity, its rows (free and braked, with a port left open),
// the speed and the flywheel's turn after a step, the flywheel held with the mouse, a coupling
// dropped on it, the line states it passes on and its state record.
#include "KxFlyWheel.h"
#include "KxH450Ids.h"
#include "MotorTestSupport.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/parts/KxTerminalMec.h"
#include "platform/exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace motortest {
namespace {

using junctiontest::InProcess;
using junctiontest::Make;
using junctiontest::TestLine;

constexpr int kPortA = 1;
constexpr int kPortB = 2;
constexpr UINT kFlywheel = 4;
// Speed for 1 L/min through the motor.
constexpr double kSpeedAtOneLitre = 471.291;

const pf::MenuItem* FindItem(const std::vector<pf::MenuItem>& items, UINT id) {
    for (const pf::MenuItem& item : items) {
        if (item.id == id) return &item;
        if (const pf::MenuItem* found = FindItem(item.items, id)) return found;
    }
    return nullptr;
}

TEST(KxH450Identity, NamesItsPortsAndFlywheelAndOffersItsMenus) {
    Motor motor;
    std::string name;
    motor.component.GetComponentName(name);
    EXPECT_EQ(name, "KxH450");
    for (const auto& [terminal, text] :
         {std::pair{kPortA, "Motor Port A"}, {kPortB, "Motor Port B"}, {4, "Fly Wheel"}}) {
        std::string terminalName;
        motor.component.GetTerminalName(terminal, terminalName);
        EXPECT_EQ(terminalName, text) << terminal;
        if (terminal == 4) continue;
        std::string portTip;
        motor.component.GetToolTipText(Path({0, static_cast<UINT>(terminal)}), portTip);
        EXPECT_EQ(portTip, text) << "the port's tip";
    }
    motor.component.SetName("M1");
    std::string tip;
    motor.component.GetToolTipText(Path({0}), tip);
    EXPECT_EQ(tip, "Hydraulic Motor - H450\nM1");
    int base = 0;
    motor.component.GetCommandBase(base);
    EXPECT_EQ(base, ID_HYDRAULIC_MOTOR);

    std::unique_ptr<pf::Menu> menu;
    motor.component.GetMenu(kxEquipmentMenu, menu);
    ASSERT_TRUE(menu);
    const pf::MenuItem* entry = FindItem(menu->items, ID_HYDRAULIC_MOTOR);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text, "&Hydraulic Motor - H450");
    motor.component.GetMenu(kxContextMenu, menu);
    ASSERT_TRUE(menu && menu->items.size() == 1);
    std::vector<UINT> ids;
    for (const pf::MenuItem& item : menu->items.front().items)
        ids.push_back(item.id);
    EXPECT_EQ(ids, (std::vector<UINT>{ID_DELETE, ID_ROTATE, 0, ID_CLOSE_UP_VIEW, ID_CUTAWAY_VIEW}));

    RECT4 footprint{};
    motor.component.GetFootprint(footprint);
    EXPECT_EQ(std::vector<LONG>({footprint.left, footprint.top, footprint.right, footprint.bottom}),
              std::vector<LONG>({-57, 52, 63, -68}));
    KxBitmap bitmap;
    motor.model->GetBitmap(bitmap);
    EXPECT_EQ(bitmap.GetWidth(), 24);
    EXPECT_EQ(bitmap.GetHeight(), 24);
    KxPoint3D eye;
    KxPoint3D target;
    double factor = 0.0;
    int width = 0;
    int height = 0;
    motor.component.GetCloseUpViewByKind(kxCloseUpViewKind, eye, target, factor, width, height);
    EXPECT_NEAR(target.z, 43.0, 1e-9);
    EXPECT_EQ(factor, 1.0);
    EXPECT_EQ(width, 250);
    EXPECT_EQ(height, 250);
}

// The motor between two line ends that number before it: line A's pressure is variable 0 and its
// flow 1, line B's 2 and 3. Both lines count their flow into the motor, so the motor's flow signs are
// -1: q_A = -x[1], q_B = -x[3].
class MotorInCircuit : public testing::Test {
protected:
    MotorInCircuit() : m_lineA(Make<TestLine>()), m_lineB(Make<TestLine>()) {
        for (TestLine* line : {m_lineA.model, m_lineB.model}) {
            line->source = true;
            line->state = kxFedState;
        }
    }
    // The motor and its lines hold each other until the links end.
    void TearDown() override { m_motor.component.DisconnectAll(); }

    // Links the lines asked for and renumbers; the number of variables.
    int Connect(bool atA, bool atB) {
        std::vector<KxCOMObject> components;
        if (atA) LinkLine(m_lineA, KxH450::portA, components);
        if (atB) LinkLine(m_lineB, KxH450::portB, components);
        components.push_back(m_motor.component);
        return junctiontest::Rebuild(components);
    }

    junctiontest::Rows Rows(const KxVector& x) { return junctiontest::EvaluateAt(m_motor.component, x); }

    // One step of the given length at the solution x; the flags and the change report.
    std::pair<int, bool> Step(const KxVector& x, double dt) {
        int flags = 0;
        bool changed = false;
        m_motor.component.Integrate(kxFluidDomain, x, dt, flags, changed);
        return {flags, changed};
    }

    void Press() {
        std::string action;
        m_motor.component.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, kFlywheel}), action, 0);
        EXPECT_EQ(action, kxCautionPart);
    }

    Motor m_motor;
    InProcess<TestLine> m_lineA;
    InProcess<TestLine> m_lineB;

private:
    void LinkLine(InProcess<TestLine>& line, KxH450::Terminal port, std::vector<KxCOMObject>& components) {
        m_motor.model->GetPort(port).SetLink(line.component, 1);
        line.model->Port(1).SetLink(m_motor.component, port + 1);
        components.push_back(line.component);
    }
};

struct RowCase {
    const char* name;
    bool held;
    std::vector<double> x;
    // The motor's relation, then the continuity of the two line flows.
    double value;
    std::vector<double> gradient;
    double continuity;
};

const RowCase kRowCases[] = {
    // q_B = 2.5 leaves by B: p_A - p_B = 25.641 q_B - 2.5627 q_B².
    {"FreeOutOfB", false, {150, 2.0, 80, -2.5}, 21.914375, {1, 0, -1, 12.8275}, 0.5},
    // q_A = 1.2 leaves by A: p_B - p_A = 25.641 q_A - 2.5627 q_A².
    {"FreeOutOfA", false, {60, -1.2, 90, 1.0}, 2.921088, {-1, 19.49052, 1, 0}, 0.2},
    // Held: 5000 psi for every L/min that gets through.
    {"HeldOutOfB", true, {150, 2.0, 80, -2.5}, -12430.0, {1, 0, -1, 5000}, 0.5},
    {"HeldStandingStill", true, {100, 0, 100, 0}, 0.0, {-1, 5000, 1, 0}, 0.0},
};

class MotorRows : public MotorInCircuit, public testing::WithParamInterface<RowCase> {};

TEST_P(MotorRows, TheRelationThenTheContinuityOfBothLines) {
    const RowCase& c = GetParam();
    ASSERT_EQ(Connect(true, true), 4);
    if (c.held) Press();
    const junctiontest::Rows rows = Rows(X(c.x));
    ASSERT_EQ(rows.residual.size(), 2u);
    EXPECT_NEAR(rows.residual[0], c.value, 1e-9);
    for (size_t i = 0; i < c.gradient.size(); ++i)
        EXPECT_NEAR(rows.jacobian[0][i], c.gradient[i], 1e-9) << i;
    EXPECT_NEAR(rows.residual[1], c.continuity, 1e-12);
    EXPECT_EQ(rows.jacobian[1], (std::vector<double>{0, -1, 0, -1}));
}

INSTANTIATE_TEST_SUITE_P(Relations, MotorRows, testing::ValuesIn(kRowCases),
                         [](const testing::TestParamInfo<RowCase>& info) {
                             return std::string(info.param.name);
                         });

// A port left open shares the other's flow. It is sealed while the line at the other port is live,
// and holds its last pressure while that line is a dead end; there is then one flow and no
// continuity row.
TEST_F(MotorInCircuit, AnOpenPortIsSealedOrHeldByWhatLiesBeyondTheOtherPort) {
    // A record gives port B a last pressure of 33.5 psi.
    KxMemoryArchive record(16);
    record.WriteInt(2).WriteInt(0).WriteInt(0).WriteDouble(0.0).WriteDouble(33.5);
    record.WriteDouble(0.0).WriteDouble(0.0).WriteDouble(0.0);
    record.SetMode(KxMemoryArchive::loading);
    m_motor.model->SerializeState(record, false);
    ASSERT_EQ(Connect(true, false), 3) << "port B has its own pressure, not its own flow";
    // q_A = 1 leaves by A, q_B = -1.
    const KxVector x = X({120, -1, 40});
    const std::vector<double> relation{-1, 20.5156, 1};
    for (int beyondA : {kxClosedState, kxFedState}) {
        SCOPED_TRACE(beyondA);
        m_lineA.model->state = beyondA;
        const junctiontest::Rows rows = Rows(x);
        ASSERT_EQ(rows.residual.size(), 2u);
        const bool held = beyondA == kxClosedState;
        EXPECT_NEAR(rows.residual[0], held ? 40 - 33.5 : -1.0, 1e-12);
        EXPECT_EQ(rows.jacobian[0], held ? (std::vector<double>{0, 0, 1}) : (std::vector<double>{0, 1, 0}));
        EXPECT_EQ(m_motor.model->GetPort(KxH450::portB).IsClosed(), held ? 0 : 1);
        EXPECT_NEAR(rows.residual[1], -103.0783, 1e-9);
        for (size_t i = 0; i < relation.size(); ++i)
            EXPECT_NEAR(rows.jacobian[1][i], relation[i], 1e-9) << i;
    }
}

TEST_F(MotorInCircuit, WithPortAOpenItsRowComesFirst) {
    ASSERT_EQ(Connect(false, true), 3);
    // Variables: line B's pressure 0 and flow 1, port A's pressure 2. Port A takes the flow with the
    // sign opposite to port B's: q_A = x[1].
    const junctiontest::Rows rows = Rows(X({40, 0.5, 10}));
    ASSERT_EQ(rows.residual.size(), 2u);
    EXPECT_EQ(rows.jacobian[0], (std::vector<double>{0, 1, 0})) << "port A's flow, sealed";
    EXPECT_EQ(m_motor.model->GetPort(KxH450::portA).IsClosed(), 1);
}

TEST_F(MotorInCircuit, NoLineNoVariablesNoRows) {
    ASSERT_EQ(Connect(false, false), 0);
    EXPECT_TRUE(Rows(KxVector()).residual.empty());
    Step(KxVector(), 50.0);
    EXPECT_EQ(m_motor.model->GetSpeed(), 0.0);
}

struct SpeedCase {
    const char* name;
    double variable; // x[1]; q_A is its negative
    double speed;
};

const SpeedCase kSpeeds[] = {
    {"OneLitre", -1.0, kSpeedAtOneLitre},        {"OneLitreBackwards", 1.0, -kSpeedAtOneLitre},
    {"BelowTheThreshold", -0.19, 0.0},           {"AtTheThreshold", -0.2, 87.77324},
    {"AtTheThresholdBackwards", 0.2, -87.77324}, {"PumpFlow", -3.4, 1933.12236},
};

class MotorSpeed : public MotorInCircuit, public testing::WithParamInterface<SpeedCase> {};

// The speed is read from port A's flow variable, and the flywheel and a coupled tachometer read it.
TEST_P(MotorSpeed, FollowsTheFlowThroughPortA) {
    ASSERT_EQ(Connect(true, true), 4);
    const double u = GetParam().variable;
    Step(X({100, u, 40, u}), 50.0);
    EXPECT_NEAR(m_motor.model->GetSpeed(), GetParam().speed, 1e-9);
    double coupled = -1.0;
    m_motor.component.GetTerminalValue(kxShaftSpeedValue, kFlywheel, coupled);
    EXPECT_EQ(coupled, m_motor.model->GetSpeed());
    double revolutions = -1.0;
    m_motor.component.GetTerminalValue(kxRevolutionsValue, kPortB, revolutions);
    EXPECT_NEAR(revolutions, std::fabs(GetParam().speed) * 50.0 / 60000.0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Flows, MotorSpeed, testing::ValuesIn(kSpeeds),
                         [](const testing::TestParamInfo<SpeedCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(MotorInCircuit, TheFlywheelTurnsBySpeedAndTimeWithinOneTurnEitherWay) {
    ASSERT_EQ(Connect(true, true), 4);
    const KxVector forwards = X({100, -1, 40, -1});
    const KxVector backwards = X({40, 1, 100, 1});
    Step(forwards, 50.0);
    EXPECT_NEAR(m_motor.model->GetFlywheelAngle(), 141.3873, 1e-9);
    EXPECT_EQ(m_motor.model->GetFlyWheel().GetRotation(), m_motor.model->GetFlywheelAngle());
    // Three more such steps pass a full turn; the angle keeps within it.
    for (int i = 0; i < 3; ++i)
        Step(forwards, 50.0);
    EXPECT_NEAR(m_motor.model->GetFlywheelAngle(), 4 * 141.3873 - 360.0, 1e-9);
    // Backwards by one whole turn: where it was, and -350 from 10.
    const double turn = 60000.0 / kSpeedAtOneLitre;
    const double before = m_motor.model->GetFlywheelAngle();
    Step(backwards, turn);
    EXPECT_NEAR(m_motor.model->GetFlywheelAngle(), before - 360.0, 1e-9);
    EXPECT_NEAR(m_motor.model->GetStepRevolutions(), 1.0, 1e-12);
}

TEST_F(MotorInCircuit, TheChangeIsReportedWhileItTurnsAndOnceMoreWhenItStops) {
    ASSERT_EQ(Connect(true, true), 4);
    const KxVector turning = X({100, -1, 40, -1});
    const KxVector still = X({40, 0, 40, 0});
    EXPECT_TRUE(Step(turning, 50.0).second);
    EXPECT_TRUE(Step(turning, 50.0).second);
    EXPECT_TRUE(Step(still, 50.0).second) << "the first step at rest";
    EXPECT_FALSE(Step(still, 50.0).second);
}

TEST_F(MotorInCircuit, ANegativePressureAsksForARebuildAndMovesNothing) {
    ASSERT_EQ(Connect(true, true), 4);
    Step(X({100, -1, 40, -1}), 50.0);
    const double angle = m_motor.model->GetFlywheelAngle();
    const auto [flags, changed] = Step(X({-0.002, -3, 40, -3}), 50.0);
    EXPECT_EQ(flags & kxRebuild, kxRebuild);
    EXPECT_NEAR(m_motor.model->GetSpeed(), kSpeedAtOneLitre, 1e-9);
    EXPECT_EQ(m_motor.model->GetFlywheelAngle(), angle);
    EXPECT_EQ(m_motor.model->GetStoredPressure(KxH450::portA), -0.002);
    EXPECT_EQ(Step(X({-0.001, -3, 40, -3}), 50.0).first & kxRebuild, 0) << "-0.001 psi is still allowed";
}

// Held by the mouse the motor brakes from the next Evaluate; let go it asks for a new solution.
TEST_F(MotorInCircuit, TheHeldFlywheelBrakesUntilItIsLetGo) {
    ASSERT_EQ(Connect(true, true), 4);
    const KxVector x = X({150, 2.0, 80, -2.5});
    EXPECT_EQ(m_motor.component.GetCursorKind(Path({0, kFlywheel})), 2);
    Press();
    EXPECT_TRUE(m_motor.model->GetFlyWheel().IsHeld());
    EXPECT_NEAR(Rows(x).residual[0], -12430.0, 1e-9);
    EXPECT_EQ(Step(x, 10.0).first & kxSolve, kxSolve) << "the press asks for a new solution";
    std::string action = "unanswered";
    m_motor.component.OnButtonUp(0, KxPoint3D(), action);
    EXPECT_EQ(action, "") << "the motor takes the values-modified word";
    EXPECT_FALSE(m_motor.model->GetFlyWheel().IsHeld());
    EXPECT_NEAR(Rows(x).residual[0], 21.914375, 1e-9);
    EXPECT_EQ(Step(x, 10.0).first & kxSolve, kxSolve);
}

// Asked about one port the motor answers what lies beyond the other; about any other terminal, what
// lies beyond port B. A question that comes back round a loop is left unanswered.
TEST_F(MotorInCircuit, PassesOnTheStateBeyondTheOtherPort) {
    ASSERT_EQ(Connect(true, true), 4);
    m_lineA.model->state = kxClosedState;
    m_lineB.model->state = kxOpenState;
    for (const auto& [asked, expected] :
         {std::pair{kPortA, kxOpenState}, {kPortB, kxClosedState}, {3, kxOpenState}, {4, kxOpenState}}) {
        int state = -1;
        m_motor.component.GetTerminalState(kxFluidDomain, state, asked);
        EXPECT_EQ(state, expected) << asked;
    }
    int inner = -7;
    m_lineB.model->onState = [&] { m_motor.component.GetTerminalState(kxFluidDomain, inner, kPortB); };
    int state = -1;
    m_motor.component.GetTerminalState(kxFluidDomain, state, kPortA);
    EXPECT_EQ(inner, -7);
    EXPECT_EQ(state, kxOpenState);
    int other = -5;
    m_motor.component.GetTerminalState(kxElectricalDomain, other, kPortA);
    EXPECT_EQ(other, -5) << "the motor has no electrical states";
}

// A coupling that takes the flywheel's type, such as a tachometer's, links itself when it is told.
class Coupling : public KxEquipment {
public:
    explicit Coupling(int accepts) : KxEquipment(nullptr), m_accepts(accepts), m_end(this, accepts) {
        m_typeName = "KxTestCoupling";
        SetTerminal(0, &m_end);
    }
    int AcceptsTerminalType(int type) override { return type == m_accepts; }
    void Notify(int code, KxCOMObject& other) override {
        if (code != kxFlywheelType) return KxEquipment::Notify(code, other);
        int terminal = 0;
        other.GetActivePart(terminal);
        m_end.SetLink(other, terminal);
        other.SetTerminalLink(Self(), 1);
    }

private:
    class End : public KxTerminalMec {
    public:
        End(KxGraphicObject* owner, int type) : KxTerminalMec(owner), m_type(type) {}
        int GetConnectorType() const override { return m_type; }
        int GetTerminalType() const override { return m_type; }
        void DrawGeometry(int) override {}

    private:
        int m_type;
    };

    int m_accepts;
    End m_end;
};

TEST(KxH450Coupling, ACouplingDroppedOnTheBodyGoesOntoTheFlywheelWhichTakesNoOther) {
    Motor motor;
    InProcess<Coupling> tachometer = Make<Coupling>(kxFlywheelType);
    InProcess<Coupling> second = Make<Coupling>(kxFlywheelType);
    InProcess<Coupling> other = Make<Coupling>(kxRodCouplingType);
    int accepted = -1;
    motor.component.CanConnect(other.component, Path({0, 0}), accepted);
    EXPECT_EQ(accepted, 0) << "a coupling of another kind";
    motor.component.CanConnect(tachometer.component, Path({0, 0}), accepted);
    EXPECT_EQ(accepted, kxFlywheelType);

    std::string result;
    motor.component.AttachTo(tachometer.component, KxPoint3D(), Path({0, 0}), result);
    KxCOMObject partner;
    int partnerTerminal = 0;
    motor.model->GetFlyWheel().GetPartner(partner, &partnerTerminal);
    EXPECT_EQ(partner, tachometer.component);
    EXPECT_EQ(partnerTerminal, 1);
    motor.component.CanConnect(second.component, Path({0, 0}), accepted);
    EXPECT_EQ(accepted, 0) << "the flywheel is coupled already";
    motor.component.CanConnect(tachometer.component, Path({0, 0}), accepted);
    EXPECT_EQ(accepted, kxFlywheelType) << "its own coupling comes back";
    motor.component.DisconnectAll();
    motor.component.DetachFromParent();
    tachometer.model->DetachChildren();
}

// The state record: version, window flag, a reserved word, the stored pressures, speed, angle and
// the revolutions of the last step.
struct Record {
    int32_t version = 2;
    int32_t window = 0;
    double pressureA = 310.5;
    double pressureB = 12.25;
    double speed = 1933.1;
    double angle = -120.5;
    double revolutions = 1.61;
};

void Write(KxMemoryArchive& archive, const Record& record) {
    archive.WriteInt(record.version).WriteInt(record.window);
    if (record.window == 1) {
        archive.WriteInt(1).WriteInt(1).WriteInt(0).WriteInt(1);
        archive.WritePoint(POINT{-1, -1}).WritePoint(POINT{-1, -1}).WriteRect(RECT{20, 30, 420, 380});
        archive.WriteString("Motor 1");
    }
    archive.WriteInt(0).WriteDouble(record.pressureA).WriteDouble(record.pressureB);
    archive.WriteDouble(record.speed).WriteDouble(record.angle).WriteDouble(record.revolutions);
}

// What loading the record threw; empty when it loaded.
std::string Load(KxH450& motor, const Record& record) {
    KxMemoryArchive archive(16);
    Write(archive, record);
    archive.SetMode(KxMemoryArchive::loading);
    try {
        motor.SerializeState(archive, false);
    } catch (const char* text) {
        return text;
    }
    return "";
}

void ExpectHolds(const Motor& motor, const Record& record) {
    EXPECT_EQ(motor.model->GetStoredPressure(KxH450::portA), record.pressureA);
    EXPECT_EQ(motor.model->GetStoredPressure(KxH450::portB), record.pressureB);
    EXPECT_EQ(motor.model->GetSpeed(), record.speed);
    EXPECT_EQ(motor.model->GetFlywheelAngle(), record.angle);
    EXPECT_EQ(motor.model->GetStepRevolutions(), record.revolutions);
}

TEST(KxH450State, WritesWhatItReadsAndTheFlywheelTakesSpeedAndAngleAtOnce) {
    Motor motor;
    const Record saved;
    ASSERT_EQ(Load(*motor.model, saved), "");
    ExpectHolds(motor, saved);
    EXPECT_EQ(motor.model->GetFlyWheel().GetValue(kxShaftSpeedValue), saved.speed);
    EXPECT_EQ(motor.model->GetFlyWheel().GetRotation(), saved.angle);

    KxMemoryArchive written(16);
    motor.model->SerializeState(written, true);
    written.SetMode(KxMemoryArchive::loading);
    Record read;
    int32_t reserved = -1;
    written.ReadInt(read.version).ReadInt(read.window).ReadInt(reserved);
    written.ReadDouble(read.pressureA).ReadDouble(read.pressureB);
    written.ReadDouble(read.speed).ReadDouble(read.angle).ReadDouble(read.revolutions);
    EXPECT_EQ(read.version, 2);
    EXPECT_EQ(read.window, 0) << "no window until the motor has its cut-away view";
    EXPECT_EQ(reserved, 0);
    Motor reopened;
    ASSERT_EQ(Load(*reopened.model, read), "");
    ExpectHolds(reopened, saved);
    int32_t beyond = 0;
    EXPECT_THROW(written.ReadInt(beyond), pf::ArchiveException) << "nothing more";
}

struct BadRecord {
    const char* name;
    std::function<void(Record&)> change;
};

const BadRecord kBadRecords[] = {
    {"AnOlderVersion", [](Record& r) { r.version = 1; }},
    {"ANewerVersion", [](Record& r) { r.version = 3; }},
    {"AWindowFlagOfTwo", [](Record& r) { r.window = 2; }},
    {"ASpeedThatIsNoNumber", [](Record& r) { r.speed = std::numeric_limits<double>::quiet_NaN(); }},
    {"AnEndlessPressure", [](Record& r) { r.pressureB = std::numeric_limits<double>::infinity(); }},
    {"AFullTurn", [](Record& r) { r.angle = 360.0; }},
    {"ANegativeCountOfTurns", [](Record& r) { r.revolutions = -0.5; }},
};

class KxH450BadState : public testing::TestWithParam<BadRecord> {};

TEST_P(KxH450BadState, IsRefusedAndChangesNothing) {
    Motor motor;
    const Record saved;
    ASSERT_EQ(Load(*motor.model, saved), "");
    Record bad;
    GetParam().change(bad);
    bad.pressureA = 1.0;
    EXPECT_EQ(Load(*motor.model, bad), "Unknown file format!");
    ExpectHolds(motor, saved);
}

INSTANTIATE_TEST_SUITE_P(Records, KxH450BadState, testing::ValuesIn(kBadRecords),
                         [](const testing::TestParamInfo<BadRecord>& info) {
                             return std::string(info.param.name);
                         });

TEST(KxH450State, AnOpenWindowsRecordMakesTheViewAndAShortRecordChangesNothing) {
    Motor motor;
    Record withWindow;
    withWindow.window = 1;
    ASSERT_EQ(Load(*motor.model, withWindow), "");
    ExpectHolds(motor, withWindow);
    const KxCutView* view = motor.model->GetCutAway().Get<KxCutView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetInstanceName(), "Motor 1");

    KxMemoryArchive cut(16);
    cut.WriteInt(2).WriteInt(0).WriteInt(0).WriteDouble(5.0);
    cut.SetMode(KxMemoryArchive::loading);
    EXPECT_THROW(motor.model->SerializeState(cut, false), pf::ArchiveException);
    ExpectHolds(motor, withWindow);
}

} // namespace
} // namespace motortest
